// The installed IDE's version text and its comparable number.
#include <cstdint>
#include <limits>

#include "arduinoide.h"
#include "plataforma/archivos.h"
#include "sisop.h"

namespace kova::arduinoide {

namespace {

// One field of a version: plain decimal digits in the 32-bit signed range,
// nothing else (no blanks, signs or base prefixes); anything else is 0.
std::int64_t Campo(const std::string& texto) {
  if (texto.empty()) return 0;
  std::int64_t valor = 0;
  for (char c : texto) {
    if (c < '0' || c > '9') return 0;
    valor = valor * 10 + (c - '0');
    if (valor > std::numeric_limits<std::int32_t>::max()) return 0;
  }
  return valor;
}

}  // namespace

// Only the first line counts, and only when it holds a "."; it is kept as
// read, blanks included.
void LeerVersionArduino() {
  arduinoVersion = "0.0.0";
  if (arduinoDir.empty()) return;
  std::string camino = arduinoDir + "lib" + "/" + "version.txt";
  if (!plataforma::ExisteArchivo(camino)) return;
  try {
    auto lineas = plataforma::DividirLineas(plataforma::LeerArchivo(camino));
    if (!lineas.empty() && lineas.front().find('.') != std::string::npos) {
      arduinoVersion = lineas.front();
    }
  } catch (const plataforma::ErrorES& error) {
    sisop::Depurar(std::string("File handling error: ") + error.what());
  }
}

// major * 10000 + minor * 100 + patch. The weights overlap on purpose
// (1.7.200 counts as newer than 1.8.15). A sum beyond the 32-bit signed
// range is clamped to its largest value, so a huge version still compares
// as newer than any ordinary one.
int VersionANumero(const std::string& version) {
  std::string texto = version.substr(0, version.find('-'));
  auto punto1 = texto.find('.');
  if (punto1 == std::string::npos) return 0;
  std::int64_t numero = Campo(texto.substr(0, punto1)) * 10000;
  std::string resto = texto.substr(punto1 + 1, 100);
  auto punto2 = resto.find('.');
  if (punto2 != std::string::npos) {
    numero += Campo(resto.substr(0, punto2)) * 100;
    // The patch is taken from the whole text again, not from the 100
    // characters searched for the second ".".
    numero += Campo(texto.substr(punto1 + 1 + punto2 + 1, 100));
  }
  return static_cast<int>(std::min<std::int64_t>(numero, std::numeric_limits<std::int32_t>::max()));
}

}  // namespace kova::arduinoide
