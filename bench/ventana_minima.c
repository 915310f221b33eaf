/* The floor for start-up: a GTK 2 program that maps one empty window. With
 * "--texto" the window holds one label, so that fonts are loaded as in any
 * window with text; that second floor tells the toolkit's cost of text from
 * the installer's own. */
#include <gtk/gtk.h>
#include <string.h>

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  GtkWidget* ventana = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  g_signal_connect(ventana, "destroy", G_CALLBACK(gtk_main_quit), NULL);
  if (argc > 1 && strcmp(argv[1], "--texto") == 0) {
    gtk_container_add(GTK_CONTAINER(ventana), gtk_label_new("Instalar"));
  }
  gtk_widget_show_all(ventana);
  gtk_main();
  return 0;
}
