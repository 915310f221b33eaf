#include "configuracion.h"

#include "plataforma/archivos.h"
#include "ini.h"
#include "depuracion.h"
#include "sisop.h"

namespace kova::configuracion {

std::string forceArduino = kForceArduinoPorDefecto;
std::string lastArduino = kLastArduinoPorDefecto;
std::string lastCorvane = kLastCorvanePorDefecto;
std::string lastArdublock = kLastArdublockPorDefecto;

void Reiniciar() {
  forceArduino = kForceArduinoPorDefecto;
  lastArduino = kLastArduinoPorDefecto;
  lastCorvane = kLastCorvanePorDefecto;
  lastArdublock = kLastArdublockPorDefecto;
}

bool ArduinoForzado() { return forceArduino == "true"; }

void Leer(const std::string& archivo) {
  try {
    IniArchivo ini(archivo);
    forceArduino = ini.LeerTexto(kSeccion, kClaveForceArduino, kForceArduinoPorDefecto);
    lastArduino = ini.LeerTexto(kSeccion, kClaveLastArduino, lastArduino);
    lastCorvane = ini.LeerTexto(kSeccion, kClaveLastCorvane, lastCorvane);
    lastArdublock = ini.LeerTexto(kSeccion, kClaveLastArdublock, lastArdublock);
  } catch (const plataforma::ErrorES& e) {
    // The built-in defaults stay in force; the installer still works.
    sisop::Depurar(plataforma::TextoErrorES(e));
  }
}

void ComprobarVersion(const std::string& clave, const std::string& valor) {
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
