// Our own small layer over GTK 2's C API: owners for GLib resources, fonts
// and colours given in pixels and hex, widgets placed at exact positions,
// pictures from the embedded resources, and the modal loop our dialogs use.
#pragma once

#include <gtk/gtk.h>

#include <map>
#include <optional>
#include <span>
#include <string>

#include "diseno_ventanas.h"
#include "liberador.h"

namespace kova::gui {

template <typename T>
using GObjectPtr = Propio<T, g_object_unref>;

// Takes a reference of its own on `objeto` (sinking a floating one).
template <typename T>
GObjectPtr<T> Retener(T* objeto) {
  g_object_ref_sink(objeto);
  return GObjectPtr<T>(objeto);
}

using GCadena = Propio<gchar, g_free>;
using GErrorPtr = Propio<GError, g_error_free>;
using FuentePtr = Propio<PangoFontDescription, pango_font_description_free>;
using CursorPtr = Propio<GdkCursor, gdk_cursor_unref>;
using BuclePtr = Propio<GMainLoop, g_main_loop_unref>;

// `familia` at `pixeles` character height, independent of the screen's DPI.
FuentePtr Fuente(const char* familia, int pixeles, bool cursiva = false);
void PonerFuente(GtkWidget* widget, const char* familia, int pixeles, bool cursiva = false);

// `hex` in "#RRGGBB" form.
GdkColor Color(const char* hex);
void PonerColorTexto(GtkWidget* widget, const char* hex);

// Puts `widget` into `fijo` at (x, y) with exactly `ancho` × `alto` pixels.
void Colocar(GtkFixed* fijo, GtkWidget* widget, int x, int y, int ancho, int alto);

// A label aligned to its top-left corner, as a form designer places one.
GtkWidget* NuevaEtiqueta(const char* texto);

// The windows' table (diseno_ventanas.h) in GTK: a control at its place;
// its font (in the window's `familia`) and colour, when the table gives
// them; a button with its caption and glyph, named as the table names it;
// the tab order among `widgets`, by the table's names.
void Colocar(GtkFixed* fijo, GtkWidget* widget, const diseno::Control& control);
GtkWidget* Disenar(GtkWidget* widget, const diseno::Control& control, diseno::Familia familia);
GtkWidget* NuevoBoton(GtkFixed* fijo, const diseno::Control& control, const std::string& texto,
                      diseno::Familia familia);
void PonerOrdenTab(GtkFixed* fijo, std::span<const char* const> orden,
                   const std::map<std::string, GtkWidget*>& widgets);

// The content of a bitmap button: `glifo` and the caption side by side with
// `espacio` pixels between them, the glyph first or after the caption.
// Returns the caption's label so callers can set its font.
GtkWidget* LlenarBoton(GtkButton* boton, const char* texto, GtkWidget* glifo, int espacio,
                       bool glifoDespues = false);

// The caption of a stock item in the toolkit's own words ("_Cancel", ...).
std::string TextoStock(const char* stock);

// A PNG picture of the embedded resources ("logo.png", "icono.png",
// "flecha.png"), decoded by the PNG loader directly: guessing the type from
// the data needs the desktop's MIME database, which minimal systems lack.
// Empty when the picture cannot be loaded; its place then stays empty and
// the installer works all the same.
GObjectPtr<GdkPixbuf> Imagen(const char* nombre);

// Runs a file-open dialog over `padre`. `filtro` uses the "Name|*.ext" form,
// several pairs joined by '|' and several patterns joined by ';'; "" lists
// all files. Returns the full name of the chosen file, or nothing when the
// dialog was cancelled.
std::optional<std::string> ElegirArchivo(GtkWindow* padre, const std::string& filtro);

// A text of the installer in the UTF-8 the toolkit needs. Texts that are not
// valid UTF-8 hold a file name in the file system's own bytes (a folder
// named in Latin-1); they are converted as GLib converts file names for
// display. The installer itself keeps the raw bytes for the file system.
std::string TextoMostrable(const std::string& texto);

// Processes the window events that are waiting, then returns.
void ProcesarPendientes();

}  // namespace kova::gui
