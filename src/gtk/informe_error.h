// The standard error report: an error that escapes an event handler is
// caught at the handler's boundary and shown in a modal box that lets the
// user go on or end the program.
#pragma once

#include <gtk/gtk.h>

#include <string>

#include "ventana.h"

namespace kova::gui {

using ventana::DecisionError;

// Response ids of the report's two buttons.
inline constexpr gint kRespuestaContinuar = 1;
inline constexpr gint kRespuestaTerminar = 2;

// Shows the report for `mensaje` over `padre`. A box closed without a
// button counts as "Continuar".
DecisionError MostrarInformeError(GtkWindow* padre, const std::string& mensaje);

// Runs `manejador`; when an exception escapes it, shows the report and
// returns the user's decision. Never lets an exception reach GTK's C code.
template <typename Manejador>
DecisionError ProtegerManejador(GtkWindow* padre, Manejador&& manejador) noexcept {
  return ventana::Proteger(manejador, [padre](const std::string& mensaje) {
    return MostrarInformeError(padre, mensaje);
  });
}

}  // namespace kova::gui
