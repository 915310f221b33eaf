/* The floor for start-up: a GTK 2 program that maps one empty window. */
#include <gtk/gtk.h>

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  GtkWidget* ventana = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  g_signal_connect(ventana, "destroy", G_CALLBACK(gtk_main_quit), NULL);
  gtk_widget_show(ventana);
  gtk_main();
  return 0;
}
