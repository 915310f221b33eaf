/* A GTK program that makes the faults the suppression file must never
 * hide, next to the toolkit's own font noise: a block and a string lost by
 * our own code, a Pango layout (full of fontconfig data) never released, and
 * a read past the end of a block. valgrind_supresiones_test.sh expects
 * memcheck to report each of them. */
#include <gtk/gtk.h>
#include <stdlib.h>

#include "../soporte/ventana_con_texto.h"

static volatile char destino;

int main(int argc, char** argv) {
  GtkWidget* etiqueta = etiqueta_mostrada(&argc, &argv);
  GtkWidget* ventana = gtk_widget_get_toplevel(etiqueta);

  char* bloque = malloc(100);
  bloque = NULL;
  char* texto = g_strdup("perdido");
  texto = NULL;
  PangoLayout* disposicion = gtk_widget_create_pango_layout(etiqueta, "sin liberar");
  disposicion = NULL;
  char* corto = malloc(4);
  destino = corto[4];
  free(corto);

  gtk_widget_destroy(ventana);
  return bloque == NULL && texto == NULL && disposicion == NULL ? 0 : 1;
}
