/*
 * Reads the settings file key by key, with a fallback for each, and checks that a value is fit for
 * a file name. Leer does not check versions itself, so ComprobarVersion must run before a path is
 * built from one.
 */
#include "configuracion.h"

#include "plataforma/archivos.h"
#include "ini.h"
#include "depuracion.h"
#include "sisop.h"

namespace kova::configuracion {

Configuracion Leer(const std::string& archivo, const Configuracion& base) {
  try {
    IniArchivo ini(archivo);
    Configuracion leida;
    leida.forceArduino = ini.LeerTexto(kSeccion, kClaveForceArduino, kForceArduinoPorDefecto);
    leida.lastArduino = ini.LeerTexto(kSeccion, kClaveLastArduino, base.lastArduino);
    leida.lastCorvane = ini.LeerTexto(kSeccion, kClaveLastCorvane, base.lastCorvane);
    leida.lastArdublock = ini.LeerTexto(kSeccion, kClaveLastArdublock, base.lastArdublock);
    return leida;
  } catch (const plataforma::ErrorES& e) {
    // The values given stay in force; the installer still works.
    sisop::Depurar(plataforma::TextoErrorES(e));
    // Nothing of a partial read survives: `leida` is dropped and `base` returned whole, its
    // forceArduino included.
    return base;
  }
}

void ComprobarVersion(const std::string& clave, const std::string& valor) {
  // Dots pass the loop one by one, so a pair needs this search: "1..8" fails here, "1/8" in the
  // loop.
  bool valido = valor.find("..") == std::string::npos;
  for (char c : valor) {
    const bool alfanumerico = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    valido = valido && (alfanumerico || c == '.' || c == '-' || c == '_' || c == '+');
  }
  if (valido) return;
  throw ValorNoValido("El valor " + clave + "=" + valor + " de " + kArchivo +
                      " no es una versión.\r"
                      "Una versión solo puede tener letras, números y los signos . - _ +");
}

}  // namespace kova::configuracion
