/* For the leak checkers' counter-tests (C programs): a window with one
 * label, shown and drawn, so that Pango and fontconfig fill the caches that
 * the suppression files set aside. Returns the label; its window is
 * gtk_widget_get_toplevel's. */
#pragma once

#include <gtk/gtk.h>

static inline GtkWidget* etiqueta_mostrada(int* argc, char*** argv) {
  gtk_init(argc, argv);
  GtkWidget* ventana = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWidget* etiqueta = gtk_label_new("Instalación terminada OK.");
  gtk_container_add(GTK_CONTAINER(ventana), etiqueta);
  gtk_widget_show_all(ventana);
  while (gtk_events_pending()) gtk_main_iteration();
  return etiqueta;
}
