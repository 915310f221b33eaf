// The Windows build has no extractor yet: every archive is refused
// cleanly, with nothing written.
#include "zip.h"

namespace kova::plataforma {

std::vector<Reemplazada> ExtraerZip(const std::string& archivo, const std::string&) {
  throw ErrorZip("No se puede extraer \"" + archivo + "\": esta versión para Windows aún no extrae archivos ZIP");
}

}  // namespace kova::plataforma
