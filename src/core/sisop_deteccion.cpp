// Operating system kind and processor architecture.
#include "plataforma/entorno.h"
#include "ejecutor.h"
#include "depuracion.h"
#include "sisop.h"

namespace kova::sisop {

nameSisOp sisOpActual = soUnknown;
archSisOp archActual = arch00;

void Reiniciar() {
  modoDepuracion = false;
  sisOpActual = soUnknown;
  archActual = arch00;
}

namespace {

archSisOp ArquitecturaLinux() {
  std::string salida = EjecutarYLeer("/bin/uname -m ").salida;
  if (salida.starts_with("x86_64")) return arch64;
  if (salida.starts_with("i686") || salida.starts_with("i386")) return arch32;
  return arch00;
}

archSisOp ArquitecturaWindows() {
  std::string procesador = plataforma::LeerVariable("PROCESSOR_ARCHITECTURE");
  if (procesador == "x86") return arch32;
  if (procesador == "AMD64") return arch64;
  return arch00;
}

}  // namespace

// A macOS machine also has "/usr/bin" in its PATH and is taken for Linux.
// Wine 8 never shows WINELOADERNOEXEC to a Windows program, so Wine is also
// recognised by its own ntdll; the variable still counts where it is set.
void DetectarSisOp() {
  sisOpActual = soUnknown;
  archActual = arch00;
  if (plataforma::LeerVariable("PATH").find("/usr/bin") != std::string::npos) {
    sisOpActual = soLinux;
    archActual = ArquitecturaLinux();
    return;
  }
  if (plataforma::LeerVariable("OS") != "Windows_NT") return;
  sisOpActual = soWindows;
  archActual = ArquitecturaWindows();
  if (!plataforma::LeerVariable("WINELOADERNOEXEC").empty() || plataforma::BajoWine()) {
    sisOpActual = soWine;
  }
}

std::string NombreSisOp() {
  switch (sisOpActual) {
    case soLinux: return "Linux";
    case soWindows: return "Windows";
    case soWine: return "Wine";
    case soMacOS: return "MacOS";
    case soUnknown: break;
  }
  return "Unknown";
}

std::string NombreArch() {
  switch (archActual) {
    case arch32: return "32";
    case arch64: return "64";
    case arch00: break;
  }
  return "00";
}

}  // namespace kova::sisop
