// The maker's library and tool in the sketchbook.
#include <string>

#include "arduinoide.h"
#include "componentes.h"
#include "configuracion.h"
#include "interfaz.h"
#include "plataforma/archivos.h"
#include "zip/zip.h"
#include "depuracion.h"

namespace kova::componentes {

namespace {



std::string Sketchbook(const std::string& relativo) { return arduinoide::ide.sketchbookDir + "/" + relativo; }

std::string DestinoLibreria() { return Sketchbook(kDestinoLibreria); }
std::string DestinoHerramienta() { return Sketchbook(kDestinoHerramienta); }
std::string CarpetaLibreria() { return DestinoLibreria() + "/Corvane"; }
std::string CarpetaArduBlockTool() { return Sketchbook("tools/ArduBlockTool"); }
std::string JarAnterior() { return CarpetaArduBlockTool() + "/tool/ardublock-cv.jar"; }

void InformarBorrado(const std::string& camino, bool borrado) {
  sisop::Depurar("Borrando " + camino + " ... " + (borrado ? "True" : "False"));
}

// The archive paths are relative to the working folder, so a missing one
// usually means that the installer was started from somewhere else.
bool ArchivoPresente(const std::string& archivo) {
  if (plataforma::ExisteArchivo(archivo)) return true;
  ui().ShowMessage("No existe el archivo " + archivo + " !\r" +
                   "¿Descomprimió el instalador en un directorio temporal?");
  return false;
}

}  // namespace

std::string ArchivoLibreria(const Configuracion& ajustes) {
  return "installer/cv/Corvane-Arduino-" + ajustes.lastCorvane + ".zip";
}
std::string ArchivoHerramienta(const Configuracion& ajustes) {
  return "installer/cv/Corvane-Ardublock-" + ajustes.lastArdublock + ".zip";
}

bool LibreriaEnSketchbook() {
  return plataforma::ExisteArchivo(DestinoLibreria() + "/" + kMarcaLibreria);
}

bool HerramientaEnSketchbook() {
  return plataforma::ExisteArchivo(DestinoHerramienta() + "/" + kMarcaHerramienta);
}

void CrearCarpetasSketchbook() {
  if (arduinoide::ide.sketchbookDir.empty()) return;
  for (const char* nombre : {"libraries", "hardware", "tools"}) {
    plataforma::CrearCarpetas(Sketchbook(nombre));
  }
}

void BorrarHerramienta() {
  const std::string jar = JarAnterior();
  if (!plataforma::ExisteArchivo(jar)) {
    sisop::Depurar("Archivo " + jar + " no existe");
    return;
  }
  // Removed without following a link on the way: an "ArduBlockTool" that
  // is a link leads to someone else's files.
  InformarBorrado(jar, plataforma::BorrarDebajo(CarpetaArduBlockTool(), "tool/ardublock-cv.jar"));
  const std::string carpeta = CarpetaArduBlockTool();
  InformarBorrado(carpeta, plataforma::BorrarCarpeta(carpeta));
  ui().Esperar(300);
}

// A value from the settings file becomes part of the archive's name: one
// that is not a version is shown in a box and the step fails.
bool VersionValida(const std::string& clave, const std::string& valor) {
  try {
    configuracion::ComprobarVersion(clave, valor);
    return true;
  } catch (const configuracion::ValorNoValido& e) {
    ui().ShowMessage(e.what());
    return false;
  }
}

bool InstalarLibreria(const Configuracion& ajustes) {
  if (!VersionValida(configuracion::kClaveLastCorvane, ajustes.lastCorvane)) return false;
  const std::string archivo = ArchivoLibreria(ajustes);
  if (!ArchivoPresente(archivo)) return false;
  for (const auto& anterior : zip::ExtraerZip(archivo, DestinoLibreria(), zip::kLimitesComponente)) {
    if (anterior.camino != CarpetaLibreria()) continue;
    InformarBorrado(anterior.camino, anterior.borrada);
    ui().Esperar(300);
  }
  return true;
}

bool InstalarHerramienta(const Configuracion& ajustes) {
  if (!VersionValida(configuracion::kClaveLastArdublock, ajustes.lastArdublock)) return false;
  const std::string destino = DestinoHerramienta();
  plataforma::CrearCarpetas(destino);
  const std::string archivo = ArchivoHerramienta(ajustes);
  if (!ArchivoPresente(archivo)) return false;
  zip::ExtraerZip(archivo, destino, zip::kLimitesComponente);
  // The standard tool goes only once the maker's edition is in place.
  BorrarHerramienta();
  return true;
}

}  // namespace kova::componentes
