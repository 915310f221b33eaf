/*
 * Chooses the registry that readers get: the substitute, not owned here and so to outlive its use,
 * or after null the platform's.
 */
#include "registro.h"

#include "simulacion.h"

namespace kova::plataforma {

namespace {
const Registro* instalado = nullptr;
}

const Registro& RegistroActual() {
  return instalado != nullptr ? *instalado : RegistroDeLaPlataforma();
}

void SimularRegistro(const Registro* registro) { instalado = registro; }

}  // namespace kova::plataforma
