/*
 * Turns the design table's entries into placed and styled GTK 2 widgets, and wraps pictures, file
 * choosing, text conversion and event processing. `NuevoBoton` joins most of the widget helpers:
 * it picks a glyph, fills the button, styles the caption and places the result. An unreadable
 * colour or unknown stock item throws, while a picture that cannot be loaded comes back empty.
 * GLib and Pango results are held by owners that release them on return.
 */
#include "gtk_util.h"

#include <stdexcept>
#include <vector>

// Generated from recursos.gresource.xml at build time.
extern "C" GResource* recursos_get_resource(void);

namespace kova::gui {

namespace {

// Keeps empty parts and returns at least one: "a||b" split at '|' gives "a", "" and "b", and ""
// gives a single "". For the last part `fin` is `npos`, so the count is larger than what is left
// and `substr` stops at the end.
std::vector<std::string> Partir(const std::string& texto, char separador) {
  std::vector<std::string> partes;
  std::string::size_type inicio = 0;
  for (;;) {
    auto fin = texto.find(separador, inicio);
    partes.push_back(texto.substr(inicio, fin - inicio));
    if (fin == std::string::npos) return partes;
    inicio = fin + 1;
  }
}

void AgregarFiltros(GtkFileChooser* selector, const std::string& filtro) {
  if (filtro.empty()) return;
  const std::vector<std::string> partes = Partir(filtro, '|');
  // Takes the parts two by two, a name and its patterns, so "Text|*.txt;*.md|All|*" makes two
  // filters, from parts 0 and 2. A last name without patterns is left out.
  for (std::size_t i = 0; i + 1 < partes.size(); i += 2) {
    GtkFileFilter* filtroGtk = gtk_file_filter_new();
    gtk_file_filter_set_name(filtroGtk, partes[i].c_str());
    for (const std::string& patron : Partir(partes[i + 1], ';')) {
      if (!patron.empty()) gtk_file_filter_add_pattern(filtroGtk, patron.c_str());
    }
    gtk_file_chooser_add_filter(selector, filtroGtk);  // the chooser sinks it
  }
}

}  // namespace

FuentePtr Fuente(const char* familia, int pixeles, bool cursiva) {
  FuentePtr fuente(pango_font_description_new());
  pango_font_description_set_family(fuente.get(), familia);
  // Pango counts in units of 1/1024, so 12 pixels become 12288.
  pango_font_description_set_absolute_size(fuente.get(), pixeles * PANGO_SCALE);
  pango_font_description_set_style(fuente.get(), cursiva ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  return fuente;
}

void PonerFuente(GtkWidget* widget, const char* familia, int pixeles, bool cursiva) {
  // GTK copies the description, so the temporary may be freed when the statement ends.
  gtk_widget_modify_font(widget, Fuente(familia, pixeles, cursiva).get());
}

// Each component is widened to 16 bits: 80 in hex becomes 8080. `pixel` stays 0, as the style code
// that receives the colour allocates it itself.
GdkColor Color(const char* hex) {
  GdkColor color{};
  if (!gdk_color_parse(hex, &color)) throw std::invalid_argument(std::string("bad colour ") + hex);
  return color;
}

void PonerColorTexto(GtkWidget* widget, const char* hex) {
  const GdkColor color = Color(hex);
  gtk_widget_modify_fg(widget, GTK_STATE_NORMAL, &color);
  // Without the prelight state the text would fall back to the theme's colour under the pointer.
  gtk_widget_modify_fg(widget, GTK_STATE_PRELIGHT, &color);
}

void Colocar(GtkFixed* fijo, GtkWidget* widget, int x, int y, int ancho, int alto) {
  // `GtkFixed` gives a child the size it requests, so this request replaces the widget's natural
  // size.
  gtk_widget_set_size_request(widget, ancho, alto);
  gtk_fixed_put(fijo, widget, x, y);
}

GtkWidget* NuevaEtiqueta(const char* texto) {
  GtkWidget* etiqueta = gtk_label_new(texto);
  // GTK centres a label by default, which would shift the text once `Colocar` gives it a larger
  // area.
  gtk_misc_set_alignment(GTK_MISC(etiqueta), 0.0f, 0.0f);
  return etiqueta;
}

namespace {

const char* FamiliaGtk(diseno::Familia familia) {
  return familia == diseno::Familia::Ventana ? "DejaVu Sans" : "Sans";
}

// The result is a floating widget that the caller must put in a container. Null means no glyph; a
// missing "flecha.png" still gives an image widget, only an empty one.
GtkWidget* NuevoGlifo(diseno::Glifo glifo) {
  switch (glifo) {
    case diseno::Glifo::Flecha: return gtk_image_new_from_pixbuf(Imagen("flecha.png").get());
    case diseno::Glifo::Cancelar: return gtk_image_new_from_stock(GTK_STOCK_CANCEL, GTK_ICON_SIZE_BUTTON);
    case diseno::Glifo::Cerrar: return gtk_image_new_from_stock(GTK_STOCK_CLOSE, GTK_ICON_SIZE_BUTTON);
    case diseno::Glifo::Reintentar: return gtk_image_new_from_stock(GTK_STOCK_REFRESH, GTK_ICON_SIZE_BUTTON);
    case diseno::Glifo::Ninguno: break;
  }
  return nullptr;
}

}  // namespace

void Colocar(GtkFixed* fijo, GtkWidget* widget, const diseno::Control& control) {
  Colocar(fijo, widget, control.lugar.x, control.lugar.y, control.lugar.ancho, control.lugar.alto);
}

// A `fuente` of 0 or a null `color` leaves the theme's own. The same widget is returned so that
// calls can be nested.
GtkWidget* Disenar(GtkWidget* widget, const diseno::Control& control, diseno::Familia familia) {
  if (control.fuente > 0) PonerFuente(widget, FamiliaGtk(familia), control.fuente, control.cursiva);
  if (control.color != nullptr) PonerColorTexto(widget, control.color);
  return widget;
}

GtkWidget* NuevoBoton(GtkFixed* fijo, const diseno::Control& control, const std::string& texto,
                      diseno::Familia familia) {
  GtkWidget* boton = gtk_button_new();
  gtk_widget_set_name(boton, control.nombre);
  GtkWidget* glifo = NuevoGlifo(control.glifo);
  if (glifo == nullptr) {
    gtk_button_set_label(GTK_BUTTON(boton), texto.c_str());
  } else {
    // The font and colour go to the caption's label, because a GTK 2 button does not pass its own
    // on to its child.
    Disenar(LlenarBoton(GTK_BUTTON(boton), texto.c_str(), glifo, control.espacioGlifo, control.glifoDespues),
            control, familia);
  }
  Colocar(fijo, boton, control);
  return boton;
}

void PonerOrdenTab(GtkFixed* fijo, std::span<const char* const> orden,
                   const std::map<std::string, GtkWidget*>& widgets) {
  GList* cadena = nullptr;
  // `at` throws for a name missing from `widgets`; entries that `orden` does not name are ignored.
  for (const char* nombre : orden) cadena = g_list_append(cadena, widgets.at(nombre));
  gtk_container_set_focus_chain(GTK_CONTAINER(fijo), cadena);
  // GTK keeps its own copy of the chain, so only the list is freed, not the widgets.
  g_list_free(cadena);
}

// `boton` must be empty, since a button holds a single child. The underscore in `texto` marks the
// Alt key, which activates the button.
GtkWidget* LlenarBoton(GtkButton* boton, const char* texto, GtkWidget* glifo, int espacio,
                       bool glifoDespues) {
  GtkWidget* caja = gtk_hbox_new(FALSE, espacio);
  GtkWidget* etiqueta = gtk_label_new_with_mnemonic(texto);
  gtk_label_set_mnemonic_widget(GTK_LABEL(etiqueta), GTK_WIDGET(boton));
  if (glifoDespues) {
    gtk_box_pack_start(GTK_BOX(caja), etiqueta, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(caja), glifo, FALSE, FALSE, 0);
  } else {
    gtk_box_pack_start(GTK_BOX(caja), glifo, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(caja), etiqueta, FALSE, FALSE, 0);
  }
  // Zero scales keep glyph and caption at their natural size, centred, however large the button
  // is.
  GtkWidget* centro = gtk_alignment_new(0.5f, 0.5f, 0.0f, 0.0f);
  gtk_container_add(GTK_CONTAINER(centro), caja);
  gtk_container_add(GTK_CONTAINER(boton), centro);
  return etiqueta;
}

std::string TextoStock(const char* stock) {
  GtkStockItem item{};
  if (!gtk_stock_lookup(stock, &item)) throw std::invalid_argument(std::string("no stock ") + stock);
  return item.translation_domain != nullptr ? g_dgettext(item.translation_domain, item.label)
                                            : item.label;
}

GObjectPtr<GdkPixbuf> Imagen(const char* nombre) {
  // Asking for the bundle links it in, and with it the code that
  // registers it when the program starts.
  if (recursos_get_resource() == nullptr) return nullptr;
  const std::string ruta = std::string("/org/kova/installer/") + nombre;
  Propio<GBytes, g_bytes_unref> datos(
      g_resources_lookup_data(ruta.c_str(), G_RESOURCE_LOOKUP_FLAGS_NONE, nullptr));
  GdkPixbufLoader* crudo = gdk_pixbuf_loader_new_with_type("png", nullptr);
  if (datos == nullptr || crudo == nullptr) return nullptr;
  GObjectPtr<GdkPixbufLoader> cargador(crudo);
  gsize tam = 0;
  // The bytes belong to `datos`, which must live until they have been written to the loader.
  const auto* bytes = static_cast<const guchar*>(g_bytes_get_data(datos.get(), &tam));
  // A failed write closes the loader itself.
  if (!gdk_pixbuf_loader_write(cargador.get(), bytes, tam, nullptr)) return nullptr;
  // Closing tells the loader that the data has ended, so a truncated picture fails here.
  if (!gdk_pixbuf_loader_close(cargador.get(), nullptr)) return nullptr;
  GdkPixbuf* imagen = gdk_pixbuf_loader_get_pixbuf(cargador.get());
  if (imagen == nullptr) return nullptr;
  g_object_ref(imagen);  // the loader owns the one it hands out
  return GObjectPtr<GdkPixbuf>(imagen);
}

std::optional<std::string> ElegirArchivo(GtkWindow* padre, const std::string& filtro) {
  GtkWidget* dialogo = gtk_file_chooser_dialog_new(
      "Abrir archivo", padre, GTK_FILE_CHOOSER_ACTION_OPEN, GTK_STOCK_CANCEL, GTK_RESPONSE_CANCEL,
      GTK_STOCK_OPEN, GTK_RESPONSE_ACCEPT, nullptr);
  // Keeps the pointer valid even if the dialog is destroyed while it runs. The destroy below is
  // still needed, because GTK holds its own reference to a top-level window.
  auto dueno = Retener(dialogo);
  AgregarFiltros(GTK_FILE_CHOOSER(dialogo), filtro);
  std::optional<std::string> elegido;
  if (gtk_dialog_run(GTK_DIALOG(dialogo)) == GTK_RESPONSE_ACCEPT) {
    GCadena nombre(gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialogo)));
    // The name is null when the choice has no local path; the result is then nothing, as after a
    // cancel.
    if (nombre) elegido = nombre.get();
  }
  gtk_widget_destroy(dialogo);
  return elegido;
}

std::string TextoMostrable(const std::string& texto) {
  if (g_utf8_validate(texto.data(), static_cast<gssize>(texto.size()), nullptr)) return texto;
  // GLib works on C strings: a NUL byte ends the text to show.
  GCadena mostrable(g_filename_display_name(texto.c_str()));
  return mostrable.get();
}

// Asks before each iteration because `gtk_main_iteration` blocks when no event is waiting.
void ProcesarPendientes() {
  while (gtk_events_pending()) gtk_main_iteration();
}

}  // namespace kova::gui
