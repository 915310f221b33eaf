/* A GTK program whose own code loses three blocks next to the toolkit's
 * own font noise: a block, a string and a file name built by
 * g_build_filename (which a suppression once named wherever it was in a
 * stack). With the suite's suppressions LeakSanitizer must still report
 * each of them from this file, and set aside only the fontconfig caches
 * (supresiones_lsan_test.sh). GObjects come from GLib's slices, which
 * LeakSanitizer does not see, so no widget or layout is lost here. */
#include <gtk/gtk.h>
#include <stdlib.h>

#include "../soporte/ventana_con_texto.h"

/* Each loss happens in a frame of its own that returns, so that no pointer
 * to the block is left where LeakSanitizer would take it for a use. */
static void __attribute__((noinline)) perder_bloque(void) {
  char* volatile bloque = malloc(100);
  bloque[0] = 1;
}

static void __attribute__((noinline)) perder_texto(void) {
  char* volatile texto = g_strdup("perdido");
  (void)texto;
}

static void __attribute__((noinline)) perder_nombre(void) {
  char* volatile nombre = g_build_filename(g_get_tmp_dir(), "gtk-2.0", "perdido.ini", NULL);
  (void)nombre;
}

/* Overwrites the stack the losses used. */
static void __attribute__((noinline)) pisar_pila(void) {
  volatile char relleno[16384];
  for (size_t i = 0; i < sizeof relleno; ++i) relleno[i] = 0;
}

int main(int argc, char** argv) {
  GtkWidget* ventana = gtk_widget_get_toplevel(etiqueta_mostrada(&argc, &argv));
  perder_bloque();
  perder_texto();
  perder_nombre();
  pisar_pila();

  gtk_widget_destroy(ventana);
  return 0;
}
