/*
 * Asks the user, through the shared message box, whether to go on after an error.
 */
#include "informe_error.h"

#include "cajas.h"
#include "textos_ventanas.h"

namespace kova::win32 {

DecisionError MostrarInformeError(HWND padre, const std::string& mensaje) {
  const int respuesta = MostrarCaja(padre, textos::kTituloError, mensaje, IconoCaja::Error,
                                    {{std::string("&") + textos::kTerminar, kIdInformeTerminar},
                                     {std::string("&") + textos::kContinuar, kIdInformeContinuar}},
                                    kIdInformeContinuar);
  // Only the identifier of the first button ends the program; any other answer goes on.
  return respuesta == kIdInformeTerminar ? DecisionError::Terminar : DecisionError::Continuar;
}

}  // namespace kova::win32
