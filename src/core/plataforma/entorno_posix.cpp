#include <cstdlib>

#include "entorno.h"

namespace kova::plataforma {

std::string LeerVariable(const std::string& nombre) {
  const char* valor = std::getenv(nombre.c_str());
  return valor ? std::string(valor) : std::string();
}

bool WineDeLaPlataforma() { return false; }

}  // namespace kova::plataforma
