// The parts of the file layer that are the same on every platform.
#include "archivos.h"

namespace kova::plataforma {

std::string CarpetaDe(const std::string& camino) {
  auto corte = camino.find_last_of("/\\");
  return corte == std::string::npos ? std::string() : camino.substr(0, corte + 1);
}

std::string ExtensionDe(const std::string& camino) {
  auto corte = camino.find_last_of("/\\.");
  if (corte == std::string::npos || camino[corte] != '.') return "";
  return camino.substr(corte);
}

}  // namespace kova::plataforma
