/*
 * Reads the environment and copies it for started programs, using one flag to remember whether TZ
 * was set here so that the copy can leave it out.
 */
#include <cstdlib>

#include "entorno.h"

extern char** environ;

namespace kova::plataforma {

namespace {

constexpr const char* kZonaPropia = ":/etc/localtime";
bool zonaPropia = false;

}  // namespace

void LeerZonaHorariaUnaVez() {
  if (std::getenv("TZ") != nullptr) return;
  zonaPropia = setenv("TZ", kZonaPropia, 0) == 0;
}

bool ZonaHorariaPropia() { return zonaPropia; }

std::vector<std::string> EntornoDeLosHijos() {
  const std::string propia = std::string("TZ=") + kZonaPropia;
  std::vector<std::string> entorno;
  for (char** v = environ; v != nullptr && *v != nullptr; ++v) {
    // The whole entry is compared, so a TZ later changed to another value is still passed on.
    if (zonaPropia && propia == *v) continue;
    entorno.emplace_back(*v);
  }
  return entorno;
}

std::string LeerVariable(const std::string& nombre) {
  const char* valor = std::getenv(nombre.c_str());
  return valor ? std::string(valor) : std::string();
}

bool WineDeLaPlataforma() { return false; }

}  // namespace kova::plataforma
