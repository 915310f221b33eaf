// The main window's shared scenarios (tests/ventanas/escenarios_formmain.h)
// run on the GTK window, through this driver.
#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "escenarios_formmain.h"
#include "farduide.h"
#include "fmain.h"
#include "informe_error.h"
#include "interfaz_gtk.h"
#include "prueba_gui.h"
#include "sondas.h"

namespace kova::prueba {

// Drives the shared scenarios on real GTK widgets. It holds no data: each function is static and
// is handed the form, box or dialog it acts on.
struct ConductorGtk {
  using Forma = gui::TFormMain;
  using Dialogo = gui::TFormArduIdeDiferido;  // as the program holds it
  using Interfaz = gui::InterfazGtk;
  using Manija = GtkWindow*;
  using Contestador = prueba::Contestador;

  // Controls are told apart by address, so callers must pass the diseno::formmain objects
  // themselves and not copies. Whatever is not one of the three buttons gives Memo1.
  static GtkWidget* Widget(Forma& forma, const diseno::Control& control) {
    if (&control == &diseno::formmain::kBotonInstalar) return Sonda(forma).BotonInstalar;
    if (&control == &diseno::formmain::kBotonCancelar) return Sonda(forma).BotonCancelar;
    if (&control == &diseno::formmain::kBotonCerrar) return Sonda(forma).BotonCerrar;
    return Sonda(forma).Memo1;
  }

  static void Mostrar(Forma& forma) {
    forma.Mostrar();
    Asentar();
  }
  static void Ocultar(Forma& forma) { gtk_widget_hide(GTK_WIDGET(forma.Ventana())); }
  static void Pulsar(Forma& forma, const diseno::Control& boton) {
    gtk_button_clicked(GTK_BUTTON(Widget(forma, boton)));
    Asentar();
  }
  // Runs the click handler directly, without a signal from the button. Any control other than
  // kBotonInstalar reaches the Cancelar handler.
  static void Manejar(Forma& forma, const diseno::Control& boton) {
    if (&boton == &diseno::formmain::kBotonInstalar) {
      Sonda(forma).BotonInstalarClick();
    } else {
      Sonda(forma).BotonCancelarClick();
    }
  }
  static void Enfocar(Forma& forma, const diseno::Control& control) {
    gtk_widget_grab_focus(Widget(forma, control));
  }
  // A close request as the desktop sends one: refused when the window is
  // still there afterwards.
  static bool PedirCierre(Forma& forma) {
    GdkEvent* evento = gdk_event_new(GDK_DELETE);
    // gdk_event_free releases the event's window, so the event needs a reference of its own;
    // without it the free would drop the one the widget holds. The form must have been shown, or
    // there is no GDK window yet.
    evento->any.window = GDK_WINDOW(g_object_ref(GTK_WIDGET(forma.Ventana())->window));
    gtk_main_do_event(evento);
    gdk_event_free(evento);
    return !forma.Destruida();
  }
  // A button activated by the keyboard is drawn pressed for a moment
  // before it reports the click.
  static void PulsarReturn(Forma& forma) {
    if (!gtk_window_activate_default(forma.Ventana())) return;
    // The clock counts microseconds, so this is 600 ms. The loop waits all of it unless the click
    // destroys the form, which is tested before each further use.
    const gint64 hasta = g_get_monotonic_time() + 600 * 1000;
    while (!forma.Destruida() && g_get_monotonic_time() < hasta) {
      while (gtk_events_pending()) gtk_main_iteration();
      g_usleep(10 * 1000);
    }
  }
  static std::vector<std::string> Log(Forma& forma) { return gui::LineasDelLog(GTK_TEXT_VIEW(Sonda(forma).Memo1)); }
  static std::string Foco(Forma& forma) {
    GtkWidget* foco = gtk_window_get_focus(forma.Ventana());
    for (const diseno::Control* c : {&diseno::formmain::kMemo1, &diseno::formmain::kBotonInstalar,
                                     &diseno::formmain::kBotonCancelar, &diseno::formmain::kBotonCerrar}) {
      // With the focus nowhere, or on a widget outside these four, the answer is an empty name.
      if (foco != nullptr && foco == Widget(forma, *c)) return c->nombre;
    }
    return "";
  }
  static diseno::EstadoBoton Boton(Forma& forma, const diseno::Control& boton) {
    GtkWidget* w = Widget(forma, boton);
    // These are the button's own flags: one inside a hidden window still counts as visible.
    return {GTK_WIDGET_VISIBLE(w) != FALSE, GTK_WIDGET_SENSITIVE(w) != FALSE};
  }

  static CajaVista LeerCaja(Manija caja) {
    CajaVista vista{gtk_window_get_title(caja), TextoCaja(caja), TipoCaja(caja) == GTK_MESSAGE_ERROR, {}};
    for (GtkWidget* b : BotonesDe(caja)) {
      std::string texto = TextoBoton(b);
      // Underscores mark the mnemonic letter, so "_Continuar" is compared as "Continuar".
      std::erase(texto, '_');
      vista.botones.push_back(texto);
    }
    return vista;
  }
  static void Responder(Manija caja, ventana::DecisionError decision) {
    gtk_dialog_response(GTK_DIALOG(caja), decision == ventana::DecisionError::Terminar ? gui::kRespuestaTerminar
                                                                                       : gui::kRespuestaContinuar);
  }
  // The response a GtkDialog gives when its window is closed without choosing a button.
  static void CerrarCaja(Manija caja) { gtk_dialog_response(GTK_DIALOG(caja), GTK_RESPONSE_DELETE_EVENT); }

  static std::unique_ptr<Dialogo> NuevoDialogo(Forma& forma,
                                               std::function<std::optional<std::string>()> selector = {}) {
    if (!selector) return std::make_unique<Dialogo>(forma.Ventana());
    // The lambda copies the selector, because the dialog outlives this call. Here links open
    // nothing; without a selector the dialog keeps its own defaults.
    return std::make_unique<Dialogo>(forma.Ventana(), [](const std::string&) {},
                                     [selector](GtkWindow*) { return selector(); });
  }
  static void BuscarEnDialogo(Dialogo& dialogo) {
    gtk_button_clicked(GTK_BUTTON(Sonda(dialogo.Dialogo()).BotonBuscar));
  }

  static void Capturar(GtkWindow* ventana, const std::string& nombre) { Captura(ventana, "gui-" + nombre); }
};

// Builds each registered scenario with this driver, so a function that they use and it lacks stops
// the build.
INSTANTIATE_TYPED_TEST_SUITE_P(Gtk, EscenariosFormMain, ConductorGtk);

}  // namespace kova::prueba
