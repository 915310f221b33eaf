// Command-line splitting. Besides never crashing:
// - "" gives no items, any other line at least one;
// - a line without double quotes joins back from its items with " ";
// - items without empty ones, quoted with CitarArgumento and joined with
//   " ", split back into exactly those items. The input's NUL bytes cut it
//   into the item list for this check.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "comprobar.h"
#include "ejecutor.h"

namespace {

std::string Unir(const std::vector<std::string>& items) {
  std::string linea;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) linea += ' ';
    linea += items[i];
  }
  return linea;
}

std::vector<std::string> ItemsNoVacios(const std::string& texto) {
  std::vector<std::string> items;
  std::size_t inicio = 0;
  while (inicio <= texto.size()) {
    std::size_t fin = texto.find('\0', inicio);
    if (fin == std::string::npos) fin = texto.size();
    if (fin > inicio) items.push_back(texto.substr(inicio, fin - inicio));
    inicio = fin + 1;
  }
  return items;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t tam) {
  const std::string linea(reinterpret_cast<const char*>(datos), tam);

  const std::vector<std::string> items = kova::sisop::DividirComando(linea);
  KOVA_COMPROBAR(items.empty() == linea.empty());
  if (linea.find('"') == std::string::npos) KOVA_COMPROBAR(Unir(items) == linea);

  const std::vector<std::string> originales = ItemsNoVacios(linea);
  std::vector<std::string> citados;
  for (const auto& item : originales) citados.push_back(kova::sisop::CitarArgumento(item));
  KOVA_COMPROBAR(kova::sisop::DividirComando(Unir(citados)) == originales);
  return 0;
}
