// Installing the Arduino IDE shipped in the installer package.
#include <string>

#include "componentes.h"
#include "configuracion.h"
#include "interfaz.h"
#include "plataforma/archivos.h"
#include "plataforma/entorno.h"
#include "zip/zip.h"
#include "ejecutor.h"
#include "sisop.h"

namespace kova::componentes {

namespace {

// Runs one install command, waits for it and tells the user when it could
// not be started. `mostrado` is the command as the user knows it.
sisop::Ejecucion EjecutarInstalador(const std::string& comando, const std::string& mostrado) {
  const sisop::Ejecucion ejecucion = sisop::EjecutarComando(comando, true);
  if (ejecucion.ultimoCodigo != 0) ui().ShowMessage(sisop::TextoErrorAlEjecutar(mostrado, ejecucion));
  return ejecucion;
}

// The shipped IDE's version, which names its package and the folder it
// is unpacked into: refused before anything is touched unless it is a
// version.
std::string VersionDelPaquete() {
  configuracion::ComprobarVersion(configuracion::kClaveLastArduino, configuracion::lastArduino);
  return configuracion::lastArduino;
}

void InstalarArduinoLinux() {
  const std::string version = VersionDelPaquete();
  const std::string paquete = PaqueteArduinoLinux(sisop::NombreArch());
  const std::string bin = "/home/" + plataforma::LeerVariable("USER") + "/bin";
  plataforma::CrearCarpetas(bin);
  const std::string instalacion = bin + "/arduino-" + version;
  // The package's folder replaces the earlier IDE of the same version
  // whole, once it sits verified in staging: a missing or damaged package
  // leaves a working IDE in place.
  zip::ExtraerZip(paquete, bin);
  ui().Esperar(1000);
  const std::string script = instalacion + "/install.sh";
  // USER may hold blanks; the runner splits at every one.
  EjecutarInstalador(sisop::CitarArgumento(script), script);
}

void InstalarArduinoWindows() {
  VersionDelPaquete();  // refused before anything runs unless it is a version
  const std::string programa = InstaladorArduinoWindows();
  const sisop::Ejecucion ejecucion = EjecutarInstalador(sisop::CitarArgumento(programa), programa);
  // 740: the program needs elevated rights.
  if (ejecucion.ultimoCodigo == 740) {
    // "Adminsitrador" is spelt as the product has always shown it.
    ui().ShowMessage("Debe ejecutar kvainstaller como \"Adminsitrador\".");
  }
}

}  // namespace

std::string PaqueteArduinoLinux(const std::string& arch) {
  return "installer/linux" + arch + "/arduino-" + configuracion::lastArduino + "-linux" + arch + ".zip";
}

std::string InstaladorArduinoWindows() {
  return "installer\\windows\\arduino-" + configuracion::lastArduino + "-windows.exe";
}

void InstalarArduino() {
  switch (sisop::sisOpActual) {
    case sisop::soLinux:
      InstalarArduinoLinux();
      break;
    case sisop::soWindows:
    case sisop::soWine:
      InstalarArduinoWindows();
      break;
    case sisop::soMacOS:
    case sisop::soUnknown:
      break;
  }
}

}  // namespace kova::componentes
