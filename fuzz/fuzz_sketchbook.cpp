// Reading the sketchbook folder out of a preferences file of arbitrary
// bytes: the bytes go to a file of this process, `preferencesFile` points
// at it and BuscarSketchbook reads it. The result holds no line break and
// is what the last line starting with "sketchbook.path" holds from its 17th
// byte on, however long.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "arduinoide.h"
#include "comprobar.h"
#include "plataforma/archivos.h"

namespace {

std::string archivo;

void Borrar() { unlink(archivo.c_str()); }

const std::string& ArchivoDePreferencias() {
  if (archivo.empty()) {
    const char* tmp = std::getenv("TMPDIR");
    std::string plantilla = std::string(tmp && *tmp ? tmp : "/tmp") + "/kova-fuzz-preferences-XXXXXX";
    int fd = mkstemp(plantilla.data());
    KOVA_COMPROBAR(fd >= 0);
    close(fd);
    archivo = plantilla;
    std::atexit(Borrar);
  }
  return archivo;
}

// The last matching line, told independently of the reader's own loop.
std::string Esperado(const std::string& bytes) {
  std::string valor;
  std::size_t inicio = 0;
  while (inicio < bytes.size()) {
    std::size_t fin = bytes.find_first_of("\r\n", inicio);
    if (fin == std::string::npos) fin = bytes.size();
    std::string linea = bytes.substr(inicio, fin - inicio);
    if (linea.starts_with("sketchbook.path")) valor = linea.size() > 16 ? linea.substr(16) : "";
    inicio = fin + (bytes.compare(fin, 2, "\r\n") == 0 ? 2 : 1);
  }
  return valor;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t tam) {
  const std::string bytes(reinterpret_cast<const char*>(datos), tam);
  // A new file each time: rewriting one in place makes some file systems
  // flush it to disk on every close.
  unlink(ArchivoDePreferencias().c_str());
  kova::plataforma::EscribirArchivo(ArchivoDePreferencias(), bytes);

  kova::arduinoide::ide.preferencesFile = ArchivoDePreferencias();
  kova::arduinoide::ide.sketchbookDir = "<left over>";
  kova::arduinoide::BuscarSketchbook();

  const std::string& leido = kova::arduinoide::ide.sketchbookDir;
  KOVA_COMPROBAR(leido.find_first_of("\r\n") == std::string::npos);
  KOVA_COMPROBAR(leido == Esperado(bytes));
  return 0;
}
