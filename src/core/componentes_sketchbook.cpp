// The maker's library and tool in the sketchbook.
#include <string>

#include "componentes.h"
#include "configuracion.h"
#include "interfaz.h"
#include "plataforma/archivos.h"
#include "zip/zip.h"
#include "depuracion.h"

namespace kova::componentes {

namespace {

std::string DestinoLibreria(const std::string& sketchbook) { return sketchbook + "/" + kDestinoLibreria; }
std::string DestinoHerramienta(const std::string& sketchbook) { return sketchbook + "/" + kDestinoHerramienta; }
constexpr const char* kNombreLibreria = "Corvane";
std::string CarpetaLibreria(const std::string& sketchbook) {
  return DestinoLibreria(sketchbook) + "/" + kNombreLibreria;
}
std::string CarpetaArduBlockTool(const std::string& sketchbook) { return sketchbook + "/tools/ArduBlockTool"; }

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

bool LibreriaEnSketchbook(const std::string& sketchbook) {
  return plataforma::ExisteArchivo(DestinoLibreria(sketchbook) + "/" + kMarcaLibreria);
}

bool HerramientaEnSketchbook(const std::string& sketchbook) {
  return plataforma::ExisteArchivo(DestinoHerramienta(sketchbook) + "/" + kMarcaHerramienta);
}

void CrearCarpetasSketchbook(const std::string& sketchbook) {
  if (sketchbook.empty()) return;
  for (const char* nombre : {"libraries", "hardware", "tools"}) {
    plataforma::CrearCarpetas(sketchbook + "/" + nombre);
  }
}

void BorrarHerramienta(const std::string& sketchbook) {
  const std::string jar = CarpetaArduBlockTool(sketchbook) + "/tool/ardublock-cv.jar";
  if (!plataforma::ExisteArchivo(jar)) {
    sisop::Depurar("Archivo " + jar + " no existe");
    return;
  }
  // Removed without following a link on the way: an "ArduBlockTool" that
  // is a link leads to someone else's files.
  const std::string carpeta = CarpetaArduBlockTool(sketchbook);
  InformarBorrado(jar, plataforma::BorrarDebajo(carpeta, "tool/ardublock-cv.jar"));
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

bool InstalarLibreria(const Configuracion& ajustes, const std::string& sketchbook) {
  if (!VersionValida(configuracion::kClaveLastCorvane, ajustes.lastCorvane)) return false;
  const std::string archivo = ArchivoLibreria(ajustes);
  if (!ArchivoPresente(archivo)) return false;
  // The library's own folder is replaced whole; any other library the
  // archive brings keeps what the user added to it.
  const zip::Enteras enteras{{kNombreLibreria}};
  for (const auto& anterior : zip::ExtraerZip(archivo, DestinoLibreria(sketchbook), zip::kLimitesComponente, enteras)) {
    if (anterior.camino != CarpetaLibreria(sketchbook)) continue;
    InformarBorrado(anterior.camino, anterior.borrada);
    ui().Esperar(300);
  }
  return true;
}

bool InstalarHerramienta(const Configuracion& ajustes, const std::string& sketchbook) {
  if (!VersionValida(configuracion::kClaveLastArdublock, ajustes.lastArdublock)) return false;
  const std::string destino = DestinoHerramienta(sketchbook);
  plataforma::CrearCarpetas(destino);
  const std::string archivo = ArchivoHerramienta(ajustes);
  if (!ArchivoPresente(archivo)) return false;
  zip::ExtraerZip(archivo, destino, zip::kLimitesComponente, zip::Enteras{std::vector<std::string>{}});
  // The standard tool goes only once the maker's edition is in place.
  BorrarHerramienta(sketchbook);
  return true;
}

}  // namespace kova::componentes
