// The maker's library and tool in the sketchbook.
#include <string>

#include "arduinoide.h"
#include "componentes.h"
#include "interfaz.h"
#include "plataforma/archivos.h"
#include "plataforma/zip.h"
#include "sisop.h"

namespace kova::componentes {

namespace {

using arduinoide::sketchbookDir;

std::string Sketchbook(const std::string& relativo) { return sketchbookDir + "/" + relativo; }

std::string CarpetaLibreria() { return Sketchbook("libraries/Corvane"); }
std::string CarpetaArduBlockTool() { return Sketchbook("tools/ArduBlockTool"); }
std::string JarAnterior() { return CarpetaArduBlockTool() + "/tool/ardublock-cv.jar"; }
std::string DestinoHerramienta() { return Sketchbook("tools/RodeDodavUZAdov/tool"); }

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

std::string ArchivoLibreria() { return "installer/cv/Corvane-Arduino-" + lastCorvane + ".zip"; }
std::string ArchivoHerramienta() {
  return "installer/cv/Corvane-Ardublock-" + lastArdublock + ".zip";
}

void CrearCarpetasSketchbook() {
  if (sketchbookDir.empty()) return;
  for (const char* nombre : {"libraries", "hardware", "tools"}) {
    plataforma::CrearCarpetas(Sketchbook(nombre));
  }
}

void BorrarLibreria() {
  const std::string carpeta = CarpetaLibreria();
  if (!plataforma::ExisteCarpeta(carpeta)) return;
  InformarBorrado(carpeta, plataforma::BorrarCarpeta(carpeta));
  ui().Esperar(300);
}

void BorrarHerramienta() {
  const std::string jar = JarAnterior();
  if (!plataforma::ExisteArchivo(jar)) {
    sisop::Depurar("Archivo " + jar + " no existe");
    return;
  }
  InformarBorrado(jar, plataforma::BorrarArchivo(jar));
  const std::string carpeta = CarpetaArduBlockTool();
  InformarBorrado(carpeta, plataforma::BorrarCarpeta(carpeta));
  ui().Esperar(300);
}

bool InstalarLibreria() {
  const std::string archivo = ArchivoLibreria();
  if (!ArchivoPresente(archivo)) return false;
  plataforma::ExtraerZip(archivo, Sketchbook("libraries"), BorrarLibreria);
  return true;
}

bool InstalarHerramienta() {
  const std::string destino = DestinoHerramienta();
  plataforma::CrearCarpetas(destino);
  const std::string archivo = ArchivoHerramienta();
  if (!ArchivoPresente(archivo)) return false;
  plataforma::ExtraerZip(archivo, destino, BorrarHerramienta);
  return true;
}

}  // namespace kova::componentes
