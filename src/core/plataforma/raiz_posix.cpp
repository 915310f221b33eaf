/*
 * Moves absolute paths under the simulated root by putting the root in front.
 */
#include "raiz.h"

namespace kova::plataforma {

std::string RutaEnRaiz(const std::string& camino) {
  const std::string& raiz = RaizActual();
  if (raiz.empty() || camino.empty() || camino.front() != '/') return camino;
  // With root "/tmp/r", "/tmp/r/a" stays, but "/tmp/rx" only shares the letters and becomes
  // "/tmp/r/tmp/rx".
  if (camino.starts_with(raiz) &&
      (camino.size() == raiz.size() || camino[raiz.size()] == '/')) {
    return camino;
  }
  return raiz + camino;
}

}  // namespace kova::plataforma
