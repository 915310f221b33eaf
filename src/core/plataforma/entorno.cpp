#include "entorno.h"

#include "entorno_plataforma.h"

namespace kova::plataforma {

namespace {
std::optional<bool> simulado;
}

bool BajoWine() {
  if (simulado) return *simulado;
  static const bool detectado = WineDetectado();
  return detectado;
}

void SimularWine(std::optional<bool> respuesta) { simulado = respuesta; }

}  // namespace kova::plataforma
