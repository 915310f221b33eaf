/*
 * Keeps two version strings as shared state, and checks version text by throwing on a bad
 * character.
 */
#include "componentes.h"

namespace kova::componentes {

std::string lastCorvane = "1.3.1";
std::string lastArdublock = "2.0.1";

void ComprobarVersion(const std::string& clave, const std::string& valor) {
  bool valido = valor.find("..") == std::string::npos;
  for (char c : valor) {
    const bool alfanumerico = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    // "1.3.1+b" passes, while "1/3" fails at the slash.
    valido = valido && (alfanumerico || c == '.' || c == '-' || c == '_' || c == '+');
  }
  if (valido) return;
  throw ValorNoValido("El valor " + clave + "=" + valor +
                      " de kovaInstaller.ini no es una versión.\r"
                      "Una versión solo puede tener letras, números y los signos . - _ +");
}

void Reiniciar() {
  // These literals repeat the initialisers above: change both together, or a reset no longer
  // restores the starting values.
  lastCorvane = "1.3.1";
  lastArdublock = "2.0.1";
}

}  // namespace kova::componentes
