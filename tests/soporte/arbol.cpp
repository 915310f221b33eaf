/*
 * Builds snapshots through the platform's ListarArbol and picks from their paths the extractor's
 * leftovers.
 */
#include "arbol.h"

namespace kova::prueba {

Arbol Instantanea(const std::string& raiz) {
  Arbol out;
  ListarArbol(raiz, "", out);
  return out;
}

std::vector<std::string> Temporales(const std::string& carpeta) {
  std::vector<std::string> restos;
  for (const auto& [rel, desc] : Instantanea(carpeta)) {
    // The slash ties the match to the start of a name, so entries below such a folder are returned
    // as well.
    if (rel.find("/.kova-") != std::string::npos) restos.push_back(rel);
  }
  return restos;
}

}  // namespace kova::prueba
