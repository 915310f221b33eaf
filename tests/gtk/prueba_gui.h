// Helpers of the GUI tests: answering modal boxes from a timer, reading
// placements, fonts and colours back, moving the real pointer and saving
// screenshots into the build folder.
#pragma once

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <unistd.h>

#include <chrono>
#include <algorithm>
#include <functional>
#include <initializer_list>
#include <string>
#include <thread>
#include <vector>

#include "diseno_ventanas.h"
#include "entorno_prueba.h"
#include "gtk_util.h"

namespace kova::diseno {

inline std::ostream& operator<<(std::ostream& os, const Rect& r) {
  return os << r.x << "," << r.y << " " << r.ancho << "x" << r.alto;
}

}  // namespace kova::diseno

namespace kova::prueba {

using diseno::Rect;

// Where `widget` lies inside its toplevel, in pixels.
inline Rect Lugar(GtkWidget* widget) {
  gint x = 0, y = 0;
  gtk_widget_translate_coordinates(widget, gtk_widget_get_toplevel(widget), 0, 0, &x, &y);
  return {x, y, widget->allocation.width, widget->allocation.height};
}

// Each widget where the windows' table puts its control.
struct LugarEsperado {
  GtkWidget* widget;
  const diseno::Control& control;
};

inline void ComprobarLugares(std::initializer_list<LugarEsperado> lugares) {
  for (const LugarEsperado& l : lugares) EXPECT_EQ(Lugar(l.widget), l.control.lugar) << l.control.nombre;
}

// The order that Tab follows through the content of `ventana`, as set.
inline std::vector<GtkWidget*> CadenaDeFoco(GtkWindow* ventana) {
  GList* cadena = nullptr;
  std::vector<GtkWidget*> orden;
  if (!gtk_container_get_focus_chain(GTK_CONTAINER(gtk_bin_get_child(GTK_BIN(ventana))), &cadena)) {
    return orden;
  }
  for (GList* c = cadena; c; c = c->next) orden.push_back(GTK_WIDGET(c->data));
  g_list_free(cadena);
  return orden;
}

// How a text that held bytes of another encoding between `inicio` and `fin`
// (a file name in Latin-1) must be shown: valid UTF-8, the rest unchanged.
inline ::testing::AssertionResult MostradoComo(const std::string& visto, const std::string& inicio,
                                               const std::string& fin) {
  if (g_utf8_validate(visto.c_str(), static_cast<gssize>(visto.size()), nullptr) &&
      visto.starts_with(inicio) && visto.ends_with(fin) && visto.size() > inicio.size() + fin.size()) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "shown as \"" << visto << "\"";
}

struct FuenteVista {
  std::string familia;
  int pixeles;
  bool cursiva;
  bool operator==(const FuenteVista&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const FuenteVista& f) {
  return os << f.familia << " " << f.pixeles << "px" << (f.cursiva ? " italic" : "");
}

inline FuenteVista Fuente(GtkWidget* widget) {
  gtk_widget_ensure_style(widget);  // hidden widgets get theirs only now
  const PangoFontDescription* d = widget->style->font_desc;
  return {pango_font_description_get_family(d), pango_font_description_get_size(d) / PANGO_SCALE,
          pango_font_description_get_style(d) == PANGO_STYLE_ITALIC};
}

// The text colour set on `widget`, "#RRGGBB"; "" when none was set.
inline std::string ColorTexto(GtkWidget* widget) {
  GtkRcStyle* rc = gtk_widget_get_modifier_style(widget);
  if (!(rc->color_flags[GTK_STATE_NORMAL] & GTK_RC_FG)) return "";
  const GdkColor& c = rc->fg[GTK_STATE_NORMAL];
  char texto[8];
  std::snprintf(texto, sizeof texto, "#%02X%02X%02X", c.red >> 8, c.green >> 8, c.blue >> 8);
  return texto;
}

inline std::string TextoEtiqueta(GtkWidget* etiqueta) { return gtk_label_get_text(GTK_LABEL(etiqueta)); }

// The texts of all labels inside `contenedor`, in order.
inline std::vector<std::string> TextosDentro(GtkWidget* contenedor) {
  std::vector<std::string> textos;
  std::function<void(GtkWidget*)> recorrer = [&](GtkWidget* w) {
    if (GTK_IS_LABEL(w)) textos.push_back(gtk_label_get_text(GTK_LABEL(w)));
    if (GTK_IS_CONTAINER(w)) {
      GList* hijos = gtk_container_get_children(GTK_CONTAINER(w));
      for (GList* h = hijos; h; h = h->next) recorrer(GTK_WIDGET(h->data));
      g_list_free(hijos);
    }
  };
  recorrer(contenedor);
  return textos;
}

// The first widget of type `tipo` inside `contenedor` (depth first).
inline GtkWidget* Buscar(GtkWidget* contenedor, GType tipo) {
  if (G_TYPE_CHECK_INSTANCE_TYPE(contenedor, tipo)) return contenedor;
  if (!GTK_IS_CONTAINER(contenedor)) return nullptr;
  GList* hijos = gtk_container_get_children(GTK_CONTAINER(contenedor));
  GtkWidget* hallado = nullptr;
  for (GList* h = hijos; h && !hallado; h = h->next) hallado = Buscar(GTK_WIDGET(h->data), tipo);
  g_list_free(hijos);
  return hallado;
}

// Lets the X server and GTK settle: events, then a short wait, a few times.
inline void Asentar(int vueltas = 5) {
  for (int i = 0; i < vueltas; ++i) {
    gdk_flush();
    gui::ProcesarPendientes();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    gui::ProcesarPendientes();
  }
}

// Answers the next modal window that appears: `accion` runs on it from a
// timer inside the modal loop. Gives up after a few seconds, so that a box
// that never comes fails the test instead of hanging it.
class Contestador {
public:
  explicit Contestador(std::function<void(GtkWindow*)> accion) : accion_(std::move(accion)) {
    fuente_ = g_timeout_add(30, &Contestador::Mirar, this);
  }
  ~Contestador() {
    if (fuente_ != 0) g_source_remove(fuente_);
  }
  bool Contesto() const { return contesto_; }

private:
  static gboolean Mirar(gpointer datos) {
    auto* yo = static_cast<Contestador*>(datos);
    if (++yo->vueltas_ > 200) {
      yo->fuente_ = 0;
      return FALSE;
    }
    GtkWindow* modal = nullptr;
    GList* ventanas = gtk_window_list_toplevels();
    for (GList* v = ventanas; v; v = v->next) {
      GtkWindow* w = GTK_WINDOW(v->data);
      if (gtk_window_get_modal(w) && GTK_WIDGET_VISIBLE(w)) modal = w;
    }
    g_list_free(ventanas);
    if (modal == nullptr) return TRUE;
    yo->fuente_ = 0;
    yo->contesto_ = true;
    yo->accion_(modal);
    return FALSE;
  }

  std::function<void(GtkWindow*)> accion_;
  guint fuente_ = 0;
  int vueltas_ = 0;
  bool contesto_ = false;
};

// The buttons of a dialog's action area, first to last.
// A dialog's buttons as the user sees them, left to right: the container's
// own list follows the packing, not the screen.
inline std::vector<GtkWidget*> BotonesDe(GtkWindow* dialogo) {
  while (gtk_events_pending()) gtk_main_iteration();
  std::vector<GtkWidget*> botones;
  GList* hijos = gtk_container_get_children(GTK_CONTAINER(GTK_DIALOG(dialogo)->action_area));
  for (GList* h = hijos; h; h = h->next) botones.push_back(GTK_WIDGET(h->data));
  g_list_free(hijos);
  std::stable_sort(botones.begin(), botones.end(), [](GtkWidget* a, GtkWidget* b) {
    return a->allocation.x < b->allocation.x;
  });
  return botones;
}

inline std::string TextoBoton(GtkWidget* boton) {
  const char* texto = gtk_button_get_label(GTK_BUTTON(boton));
  return texto ? texto : "";
}

// The primary text of a message box.
inline std::string TextoCaja(GtkWindow* caja) {
  gchar* texto = nullptr;
  g_object_get(caja, "text", &texto, nullptr);
  gui::GCadena dueno(texto);
  return texto ? texto : "";
}

inline GtkMessageType TipoCaja(GtkWindow* caja) {
  GtkMessageType tipo = GTK_MESSAGE_OTHER;
  g_object_get(caja, "message-type", &tipo, nullptr);
  return tipo;
}

// Moves the real pointer to (x, y) inside `widget` and lets the crossing
// events arrive.
inline void PunteroA(GtkWidget* widget, int x, int y) {
  gint ox = 0, oy = 0;
  gdk_window_get_origin(gtk_widget_get_toplevel(widget)->window, &ox, &oy);
  const Rect r = Lugar(widget);
  gdk_display_warp_pointer(gdk_display_get_default(), gdk_screen_get_default(), ox + r.x + x,
                           oy + r.y + y);
  Asentar();
}

// The build folder: the parent of the folder that holds this test program.
inline std::string CarpetaBuild() {
  char ruta[4096];
  const ssize_t n = readlink("/proc/self/exe", ruta, sizeof ruta - 1);
  if (n <= 0) return ".";
  std::string exe(ruta, static_cast<std::size_t>(n));
  exe = exe.substr(0, exe.rfind('/'));
  return exe.substr(0, exe.rfind('/'));
}

// Saves what `ventana` shows as a PNG in the build folder.
inline void Captura(GtkWindow* ventana, const std::string& nombre) {
  Asentar();
  GtkWidget* w = GTK_WIDGET(ventana);
  GdkPixbuf* imagen =
      gdk_pixbuf_get_from_drawable(nullptr, w->window, nullptr, 0, 0, 0, 0, w->allocation.width,
                                   w->allocation.height);
  ASSERT_NE(imagen, nullptr);
  gui::GObjectPtr<GdkPixbuf> dueno(imagen);
  const std::string archivo = CarpetaBuild() + "/" + nombre;
  EXPECT_TRUE(gdk_pixbuf_save(imagen, archivo.c_str(), "png", nullptr, nullptr)) << archivo;
}

}  // namespace kova::prueba
