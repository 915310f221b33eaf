/*
 * Chains the sisop, arduinoide and instalacion resets, in that order, into one call.
 */
#include "modulos.h"

#include "arduinoide.h"
#include "instalacion.h"
#include "sisop.h"

namespace kova {

void ReiniciarModulos() {
  sisop::Reiniciar();
  arduinoide::Reiniciar();
  instalacion::Reiniciar();
}

}  // namespace kova
