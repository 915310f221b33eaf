// The standard error report: an error that escapes an event handler is
// caught at the handler's boundary and shown in a modal box that lets the
// user go on or end the program.
#pragma once

#include <windows.h>

#include <string>

#include "ventana.h"

namespace kova::win32 {

using ventana::DecisionError;

// Identifiers of the report's two buttons.
inline constexpr int kIdInformeTerminar = 201;
inline constexpr int kIdInformeContinuar = 202;

// Shows the report for `mensaje` over `padre`. A box closed without a
// button counts as "Continuar".
DecisionError MostrarInformeError(HWND padre, const std::string& mensaje);

// Runs `manejador`; when an exception escapes it, shows the report and
// returns the user's decision. Never lets an exception reach the window
// procedures of Windows.
template <typename Manejador>
DecisionError ProtegerManejador(HWND padre, Manejador&& manejador) noexcept {
  return ventana::Proteger(manejador, [padre](const std::string& mensaje) {
    return MostrarInformeError(padre, mensaje);
  });
}

}  // namespace kova::win32
