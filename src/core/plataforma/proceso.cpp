#include "proceso.h"

#include "archivos.h"
#include "entorno.h"

namespace kova::plataforma {

std::string BuscarPrograma(const std::string& item, const ReglaBusqueda& regla) {
  if (item.empty()) return "";
  const bool conCarpeta = item.find_first_of(regla.separadoresCarpeta) != std::string::npos;
  if (conCarpeta || regla.carpetaDeTrabajoPrimero) {
    if (ExisteArchivo(item)) return item;
    if (conCarpeta) return "";
  }
  const std::string path = LeerVariable("PATH");
  const char union_ = regla.separadoresCarpeta.front();
  std::size_t inicio = 0;
  while (inicio <= path.size()) {
    std::size_t fin = path.find(regla.separadorPath, inicio);
    if (fin == std::string::npos) fin = path.size();
    const std::string entrada = path.substr(inicio, fin - inicio);
    if (!entrada.empty()) {
      std::string candidato = entrada;
      if (regla.separadoresCarpeta.find(entrada.back()) == std::string::npos) candidato += union_;
      candidato += item;
      if (ExisteArchivo(candidato)) return candidato;
    }
    inicio = fin + 1;
  }
  return "";
}

}  // namespace kova::plataforma
