/*
 * Answers the Wine question from a simulated value when one is set, otherwise from the platform's
 * answer, cached after its first use.
 */
#include "entorno.h"

#include "simulacion.h"

namespace kova::plataforma {

namespace {
std::optional<bool> simulado;
}

bool BajoWine() {
  if (simulado) return *simulado;
  static const bool detectado = WineDeLaPlataforma();
  return detectado;
}

void SimularWine(std::optional<bool> respuesta) { simulado = respuesta; }

}  // namespace kova::plataforma
