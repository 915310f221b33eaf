#include "registro.h"

#include "registro_plataforma.h"

namespace kova::plataforma {

namespace {
const Registro* instalado = nullptr;
}

const Registro& RegistroActual() {
  return instalado != nullptr ? *instalado : RegistroDePlataforma();
}

void InstalarRegistro(const Registro* registro) { instalado = registro; }

}  // namespace kova::plataforma
