#include "modulos.h"

#include "arduinoide.h"
#include "configuracion.h"
#include "instalacion.h"
#include "sisop.h"

namespace kova {

void ReiniciarModulos() {
  sisop::Reiniciar();
  arduinoide::Reiniciar();
  configuracion::Reiniciar();
  instalacion::Reiniciar();
}

}  // namespace kova
