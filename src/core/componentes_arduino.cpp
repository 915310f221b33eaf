// Installing the Arduino IDE shipped in the installer package.
#include <string>

#include "componentes.h"
#include "configuracion.h"
#include "interfaz.h"
#include "plataforma/archivos.h"
#include "plataforma/carpetas.h"
#include "plataforma/usuario.h"
#include "zip/zip.h"
#include "ejecutor.h"
#include "sisop.h"
#include "texto.h"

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
std::string VersionDelPaquete(const Configuracion& ajustes) {
  configuracion::ComprobarVersion(configuracion::kClaveLastArduino, ajustes.lastArduino);
  return ajustes.lastArduino;
}

void InstalarArduinoLinux(const Configuracion& ajustes) {
  const std::string version = VersionDelPaquete(ajustes);
  const std::string paquete = PaqueteArduinoLinux(ajustes, sisop::NombreArch());
  const std::string bin = plataforma::UsuarioDelProceso().casa + "/bin";
  plataforma::CrearCarpetas(bin);
  const std::string instalacion = bin + "/arduino-" + version;
  // The package's folder replaces the earlier IDE of the same version
  // whole, once it sits verified in staging: a missing or damaged package
  // leaves a working IDE in place. Nothing else of the user's in bin goes.
  zip::ExtraerZip(paquete, bin, zip::kLimitesIde, zip::Enteras{{"arduino-" + version}});
  ui().Esperar(1000);
  const std::string script = instalacion + "/install.sh";
  // The home folder may hold blanks; the runner splits at every one.
  EjecutarInstalador(sisop::CitarArgumento(script), script);
}

void InstalarArduinoWindows(const Configuracion& ajustes) {
  VersionDelPaquete(ajustes);  // refused before anything runs unless it is a version
  const std::string programa = InstaladorArduinoWindows(ajustes);
  const sisop::Ejecucion ejecucion = EjecutarInstalador(sisop::CitarArgumento(programa), programa);
  // 740: the program needs elevated rights.
  if (ejecucion.ultimoCodigo == 740) {
    // "Adminsitrador" is spelt as the product has always shown it.
    ui().ShowMessage("Debe ejecutar kvainstaller como \"Adminsitrador\".");
  }
}

}  // namespace

std::string PaqueteArduinoLinux(const Configuracion& ajustes, const std::string& arch) {
  return "installer/linux" + arch + "/arduino-" + ajustes.lastArduino + "-linux" + arch + ".zip";
}

std::string InstaladorArduinoWindows(const Configuracion& ajustes) {
  return "installer\\windows\\arduino-" + ajustes.lastArduino + "-windows.exe";
}

void InstalarArduino(const Configuracion& ajustes) {
  switch (sisop::sisOpActual) {
    case sisop::soLinux:
      InstalarArduinoLinux(ajustes);
      break;
    case sisop::soWindows:
    case sisop::soWine:
      InstalarArduinoWindows(ajustes);
      break;
    case sisop::soMacOS:
    case sisop::soUnknown:
      break;
  }
}

namespace {

std::string PreferenciasClasicas() {
  if (sisop::sisOpActual == sisop::soLinux) return plataforma::UsuarioDelProceso().casa + "/.arduino15/preferences.txt";
  const std::string local = plataforma::CarpetaConfiguracionUsuario();
  return local.empty() ? "" : local + "Arduino15\\preferences.txt";
}

}  // namespace

void CompartirSketchbookConElIdeClasico(const std::string& sketchbook) {
  const std::string archivo = PreferenciasClasicas();
  if (archivo.empty()) return;
  const std::string clave = "sketchbook.path=";
  std::string texto;
  if (plataforma::ExisteArchivo(archivo)) {
    for (const std::string& linea : DividirLineas(plataforma::LeerArchivo(archivo))) {
      if (!linea.starts_with(clave)) texto += linea + "\n";
    }
  } else {
    plataforma::CrearCarpetas(plataforma::CarpetaDe(archivo));
  }
  plataforma::EscribirArchivo(archivo, texto + clave + sketchbook + "\n");
}

}  // namespace kova::componentes
