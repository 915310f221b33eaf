// The installed IDE's version text and its comparable number.
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "arduinoide.h"
#include "plataforma/archivos.h"
#include "texto.h"
#include "depuracion.h"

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

// Marks that start what a distribution added to the IDE's own version:
// Debian's "1.8.19+dfsg1-1", a packaged pre-release "1.8.19~beta".
constexpr const char* kSufijoDeDistribucion = "+~";

std::string VersionSinSufijo(const std::string& linea) {
  return linea.substr(0, linea.find_first_of(kSufijoDeDistribucion));
}

std::string ArchivoDeVersion(const std::string& carpeta) {
  return carpeta + "lib" + "/" + "version.txt";
}

// Absolute paths written in a script: runs of characters from a "/" that
// starts a word or follows "=", a quote or a colon, up to a blank, a quote
// or a shell operator.
std::vector<std::string> RutasEscritas(const std::string& guion) {
  const std::string fin = " \t\r\n\"'`$;:|&<>(){}[]*?";
  std::vector<std::string> rutas;
  for (std::size_t i = guion.find('/'); i != std::string::npos; i = guion.find('/', i + 1)) {
    if (i > 0 && std::string(" \t\n=\"':(").find(guion[i - 1]) == std::string::npos) continue;
    std::size_t hasta = guion.find_first_of(fin, i);
    if (hasta == std::string::npos) hasta = guion.size();
    std::string ruta = guion.substr(i, hasta - i);
    while (ruta.size() > 1 && ruta.back() == '/') ruta.pop_back();
    if (ruta.size() > 1) rutas.push_back(ruta);
    i = hasta - 1;
  }
  return rutas;
}

// The IDE's own folder when the executable found is a launcher script
// outside it, as distributions install it: Debian's /usr/bin/arduino
// starts the IDE kept in /usr/share/arduino. Every path the script writes
// is tried as the IDE's folder, and as a file inside it; "" when none
// holds a version file.
std::string CarpetaNombradaPorElLanzador(const std::string& lanzador) {
  if (!plataforma::ExisteArchivo(lanzador)) return "";
  std::string guion = plataforma::LeerArchivo(lanzador);
  if (!guion.starts_with("#!")) return "";
  for (const std::string& ruta : RutasEscritas(guion)) {
    for (const std::string& carpeta : {ruta + "/", plataforma::CarpetaDe(ruta)}) {
      if (carpeta != "/" && plataforma::ExisteArchivo(ArchivoDeVersion(carpeta))) return carpeta;
    }
  }
  return "";
}

}  // namespace

// Only the first line counts, and only when it holds a "."; it is kept as
// read, blanks included, but without a distribution's suffix. When the
// executable's folder holds no version file, the folder its launcher
// names is read; the IDE's folder stays the folder of the executable,
// which is what the installer starts. "0.0.0" when none can be read.
std::string VersionEnCarpeta(const std::string& carpetaDelIde) {
  if (carpetaDelIde.empty()) return "0.0.0";
  try {
    std::string camino = ArchivoDeVersion(carpetaDelIde);
    if (!plataforma::ExisteArchivo(camino)) {
      std::string carpeta = CarpetaNombradaPorElLanzador(carpetaDelIde + "arduino");
      if (carpeta.empty()) return "0.0.0";
      camino = ArchivoDeVersion(carpeta);
    }
    auto lineas = DividirLineas(plataforma::LeerArchivo(camino));
    if (lineas.empty()) return "0.0.0";
    std::string version = VersionSinSufijo(lineas.front());
    if (version.find('.') != std::string::npos) return version;
  } catch (const plataforma::ErrorES& error) {
    sisop::Depurar(plataforma::TextoErrorES(error));
  }
  return "0.0.0";
}

void LeerVersionArduino() { ide.arduinoVersion = VersionEnCarpeta(ide.arduinoDir); }

// major * 10000 + minor * 100 + patch. The weights overlap on purpose
// (1.7.200 counts as newer than 1.8.15). A sum beyond the 32-bit signed
// range is clamped to its largest value, so a huge version still compares
// as newer than any ordinary one. What follows a "-" (a pre-release) or a
// distribution's suffix does not count.
int VersionANumero(const std::string& version) {
  std::string texto = version.substr(0, version.find_first_of(std::string("-") + kSufijoDeDistribucion));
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
