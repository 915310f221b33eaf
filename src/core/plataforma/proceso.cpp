/*
 * Searches for a program's file under a platform's rule: a name with a folder part is tried only
 * where it points, a bare one optionally in the working folder and then along PATH. The first
 * match ends the search.
 */
#include "proceso.h"

#include "archivos.h"
#include "entorno.h"

namespace kova::plataforma {

namespace {

// `candidato` with the rule's default extension when it has none, or as
// it stands; "" when neither is a file.
std::string Probar(const std::string& candidato, const ReglaBusqueda& regla) {
  if (!regla.extensionPorDefecto.empty() && ExtensionDe(candidato).empty() &&
      ExisteArchivo(candidato + regla.extensionPorDefecto)) {
    return candidato + regla.extensionPorDefecto;
  }
  return ExisteArchivo(candidato) ? candidato : "";
}

}  // namespace

std::string BuscarPrograma(const std::string& item, const ReglaBusqueda& regla) {
  if (item.empty()) return "";
  const bool conCarpeta = item.find_first_of(regla.separadoresCarpeta) != std::string::npos;
  if (conCarpeta || regla.carpetaDeTrabajoPrimero) {
    std::string aqui = Probar(item, regla);
    // A name with a folder part stops here even when not found, so PATH is never searched for it.
    if (!aqui.empty() || conCarpeta) return aqui;
  }
  const std::string path = LeerVariable("PATH");
  // The rule must list at least one folder separator, as front() needs a non-empty string.
  const char union_ = regla.separadoresCarpeta.front();
  std::size_t inicio = 0;
  while (inicio <= path.size()) {
    std::size_t fin = path.find(regla.separadorPath, inicio);
    if (fin == std::string::npos) fin = path.size();
    std::string entrada = path.substr(inicio, fin - inicio);
    if (regla.entradasEntreComillas && entrada.size() >= 2 && entrada.front() == '"' && entrada.back() == '"') {
      entrada = entrada.substr(1, entrada.size() - 2);
    }
    if (!entrada.empty()) {
      std::string candidato = entrada;
      if (regla.separadoresCarpeta.find(entrada.back()) == std::string::npos) candidato += union_;
      candidato = Probar(candidato + item, regla);
      if (!candidato.empty()) return candidato;
    }
    // For "/bin:/usr/bin" (13 characters) `inicio` goes 0, 5, 14, and 14 ends the loop.
    inicio = fin + 1;
  }
  return "";
}

}  // namespace kova::plataforma
