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

std::vector<std::string> DividirLineas(const std::string& texto) {
  std::vector<std::string> lineas;
  std::size_t inicio = 0;
  const std::size_t n = texto.size();
  for (std::size_t i = 0; i < n; ++i) {
    char c = texto[i];
    if (c != '\n' && c != '\r') continue;
    lineas.emplace_back(texto, inicio, i - inicio);
    if (c == '\r' && i + 1 < n && texto[i + 1] == '\n') ++i;
    inicio = i + 1;
  }
  if (inicio < n) lineas.emplace_back(texto, inicio, n - inicio);
  return lineas;
}

}  // namespace kova::plataforma
