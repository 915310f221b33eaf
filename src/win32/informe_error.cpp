#include "informe_error.h"

#include "cajas.h"

namespace kova::win32 {

DecisionError MostrarInformeError(HWND padre, const std::string& mensaje) {
  const int respuesta = MostrarCaja(padre, "Error", mensaje, IconoCaja::Error,
                                    {{"&Terminar", kIdInformeTerminar}, {"&Continuar", kIdInformeContinuar}},
                                    kIdInformeContinuar);
  return respuesta == kIdInformeTerminar ? DecisionError::Terminar : DecisionError::Continuar;
}

}  // namespace kova::win32
