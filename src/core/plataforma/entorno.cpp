#include "entorno.h"

#include <cstdlib>

namespace kova::plataforma {

std::string LeerVariable(const std::string& nombre) {
  const char* valor = std::getenv(nombre.c_str());
  return valor ? std::string(valor) : std::string();
}

}  // namespace kova::plataforma
