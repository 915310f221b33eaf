#include <cstdlib>

#include "entorno.h"
#include "entorno_plataforma.h"

namespace kova::plataforma {

std::string LeerVariable(const std::string& nombre) {
  const char* valor = std::getenv(nombre.c_str());
  return valor ? std::string(valor) : std::string();
}

bool WineDetectado() { return false; }

}  // namespace kova::plataforma
