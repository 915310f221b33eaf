/*
 * Cleans member names and tracks staged paths without touching the disk: the caller makes the
 * folders returned and removes what Liberar forgets. Names go through RutaRelativa first, because
 * the table compares paths as plain strings.
 */
#include "zip_nombres.h"

namespace kova::plataforma::zip {

std::string RutaRelativa(const std::string& nombre) {
  if (!nombre.empty() && nombre.front() == '/') throw Rechazo{"ruta absoluta"};
  std::string rel;
  std::size_t i = 0;
  while (i <= nombre.size()) {
    std::size_t j = nombre.find('/', i);
    if (j == std::string::npos) j = nombre.size();
    std::string parte = nombre.substr(i, j - i);
    // Refused even where the path would stay inside, as in "a/../b".
    if (parte == "..") throw Rechazo{"la ruta sale de la carpeta de destino (\"..\")"};
    if (!parte.empty() && parte != ".") {
      if (!rel.empty()) rel += '/';
      rel += parte;
    }
    i = j + 1;
  }
  return rel;
}

std::string Superior(const std::string& rel) { return rel.substr(0, rel.find('/')); }

std::vector<std::string> TablaStaging::CarpetasPorCrear(const std::string& rel, bool incluida) {
  std::vector<std::string> faltan;
  const std::size_t corte = rel.find_last_of('/');
  // Without `incluida`, "a/b/c" gives "a/b", and "c" gives "", which needs no folder.
  const std::string hasta = incluida ? rel : rel.substr(0, corte == std::string::npos ? 0 : corte);
  if (hasta.empty()) return faltan;
  auto it = entradas_.find(hasta);
  if (it != entradas_.end() && it->second == Tipo::Carpeta) return faltan;
  for (std::size_t i = 0;;) {
    const std::size_t j = hasta.find('/', i);
    // For "a/b" this is "a", then "a/b": at the last part j is npos and substr takes the whole
    // string.
    const std::string prefijo = hasta.substr(0, j);
    auto e = entradas_.find(prefijo);
    if (e == entradas_.end()) {
      faltan.push_back(prefijo);
      // Entered before the caller makes it, so later calls will not return it again.
      entradas_.emplace(prefijo, Tipo::Carpeta);
    } else if (e->second == Tipo::Enlace) {
      throw Rechazo{"se escribiría a través del enlace simbólico \"" + prefijo + "\""};
    } else if (e->second == Tipo::Archivo) {
      throw Rechazo{"\"" + prefijo + "\" es un archivo, no una carpeta"};
    }
    if (j == std::string::npos) return faltan;
    i = j + 1;
  }
}

bool TablaStaging::Liberar(const std::string& rel) {
  auto e = entradas_.find(rel);
  if (e == entradas_.end()) return false;
  // Replacing a folder would orphan the entries recorded beneath it.
  if (e->second == Tipo::Carpeta) throw Rechazo{"el archivo contiene una carpeta con el mismo nombre"};
  entradas_.erase(e);
  return true;
}

std::vector<std::pair<std::string, Tipo>> TablaStaging::Superiores() const {
  std::vector<std::pair<std::string, Tipo>> superiores;
  for (const auto& [rel, tipo] : entradas_) {
    if (rel.find('/') == std::string::npos) superiores.emplace_back(rel, tipo);
  }
  return superiores;
}

}  // namespace kova::plataforma::zip
