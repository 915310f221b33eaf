// USB-serial adapter drivers on Windows and the serial links under Wine.
#include <optional>
#include <string>

#include "componentes.h"
#include "interfaz.h"
#include "plataforma/archivos.h"
#include "plataforma/entorno.h"
#include "ejecutor.h"
#include "depuracion.h"
#include "sisop.h"
#include "texto.h"

namespace kova::componentes {

namespace {

struct Driver {
  std::string programa;  // "" when the architecture has no program
  bool enSuCarpeta;      // runs with its own folder as working folder
};

// The driver installers in the package; nullopt for an unknown name.
std::optional<Driver> BuscarDriver(const std::string& nombre, const std::string& arch) {
  const std::string base = "installer\\windows\\drivers\\";
  auto segunArch = [&](const char* de32, const char* de64) -> std::string {
    if (arch == "32") return de32;
    if (arch == "64") return de64;
    return "";
  };
  if (nombre == "CP2102") {
    std::string exe = segunArch("CP210xVCPInstaller_x86.exe", "CP210xVCPInstaller_x64.exe");
    return Driver{exe.empty() ? "" : base + "CP2102\\" + exe, false};
  }
  if (nombre == "PL2303") {
    return Driver{base + "PL2303\\" + "PL2303_Prolific_DriverInstaller_v1190.exe", false};
  }
  if (nombre == "CH340") {
    std::string exe = segunArch("SETUP.EXE", "DRVSETUP64.exe");
    return Driver{exe.empty() ? "" : base + "CH340\\" + exe, true};
  }
  return std::nullopt;
}

void AvisarDriverManual(const std::string& programa, const std::string& nombre,
                        const sisop::Ejecucion& ejecucion) {
  ui().ShowMessage(sisop::TextoErrorAlEjecutar(programa, ejecucion) + "\r" + "Deberá ejecutar la instalación de " +
                   nombre + " manualmente.");
}

// The prefix as one shell word; "~/.wine" stays unquoted so that the shell
// expands the tilde.
std::string PrefijoParaShell(const std::string& prefijo) {
  return prefijo.empty() ? "~/.wine" : CitarParaShell(prefijo);
}

std::string ScriptEnlaces(const std::string& prefijo) {
  std::string script = "#!/bin/sh\n";
  for (int i = 0; i < 4; ++i) {
    script += "/bin/ln -f -s /dev/ttyUSB" + std::to_string(i) + " " + prefijo +
              "/dosdevices/com" + std::to_string(i + 1) + " 2>/dev/null\n";
  }
  return script + "exit 0\n";
}

}  // namespace

std::string ProgramaDriver(const std::string& nombre, const std::string& arch) {
  std::optional<Driver> driver = BuscarDriver(nombre, arch);
  return driver ? driver->programa : "";
}

std::int32_t InstalarDriver(const std::string& nombre) {
  std::optional<Driver> driver = BuscarDriver(nombre, sisop::NombreArch());
  if (!driver) return 0;
  if (driver->programa.empty()) {
    // No program for this architecture: nothing can run, and the user is
    // asked to install the driver by hand like after a failed start.
    const sisop::Ejecucion ninguna{-1, ""};
    AvisarDriverManual(driver->programa, nombre, ninguna);
    return ninguna.ultimoCodigo;
  }
  const sisop::Ejecucion ejecucion = sisop::EjecutarProceso(driver->programa, true, driver->enSuCarpeta);
  ui().Esperar(1000);
  if (ejecucion.ultimoCodigo != 0) AvisarDriverManual(driver->programa, nombre, ejecucion);
  return ejecucion.ultimoCodigo;
}

void EnlazarPuertosWine() {
  if (sisop::sisOpActual != sisop::soWine) return;
  std::string prefijo = plataforma::LeerVariable("WINEPREFIX");
  sisop::Depurar("Ubic Wine = " + (prefijo.empty() ? std::string("~/.wine") : prefijo));
  const std::string script = "enlaces.sh";
  // Written byte for byte: LF line ends even for a Windows build under Wine.
  plataforma::EscribirArchivo(script, ScriptEnlaces(PrefijoParaShell(prefijo)));
  if (!plataforma::ExisteArchivo(script)) return;
  sisop::EjecutarComando("/bin/chmod a+x " + script, true);
  sisop::EjecutarComando("/bin/bash " + script, true);
  ui().Esperar(1000);
  plataforma::BorrarArchivo(script);
}

}  // namespace kova::componentes
