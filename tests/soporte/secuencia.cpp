/*
 * Builds the simulated desktop by handing the work to maquina and keeping the resulting paths in
 * the fixture's fields. SetUp follows an order: the base fixture, then the machine, then the paths
 * and variables, and last the IDE with its link and preferences.
 */
#include "secuencia.h"

#include "plataforma/usuario.h"

#include <unistd.h>

#include <cstdlib>

#include "plataforma/archivos.h"

namespace kova::prueba {

void Secuencia::SetUp() {
  PruebaKova::SetUp();
  // Replaces the placeholder made with an empty folder name; this has to wait until the base SetUp
  // has run.
  maquina = Maquina(tmp);
  casa = Ruta("home/usuario");
  sketchbook = Ruta("Mis Sketches");
  Variable(kVariableSketchbook, sketchbook);
  Variable(kVariableRegistroIde, Ruta("ide.log"));
  Variable(kVariableIdeEscribe, "1");
  Trabajar(Ruta("paquete"));
  maquina.Paquete(Ruta("paquete"));
  maquina.ProgramasDelSistema();
  FalsoDelSistema("/usr/bin/pgrep", "");
  ide = InstalarIde(Ruta("opt/arduino-1.8.15"), "1.8.15");
  EnPath(ide);
  EscribirPreferencias(sketchbook);
}

void Secuencia::Comprimir(const std::string& destino,
                          const std::map<std::string, std::string>& archivos) {
  maquina.Comprimir(destino, archivos);
}

std::string Secuencia::InstalarIde(const std::string& carpeta, const std::string& version) {
  return maquina.Ide(carpeta, version);
}

std::string Secuencia::InstalarIdeDeDistribucion(const std::string& version) {
  return maquina.IdeDeDistribucion(version);
}

void Secuencia::EnPath(const std::string& ejecutable) {
  // symlink fails when the name is taken, so the old link goes first and a test can switch IDEs by
  // calling EnPath again.
  QuitarIdeDelPath();
  std::string enlace = binFalso + "/arduino";
  ASSERT_EQ(symlink(ejecutable.c_str(), enlace.c_str()), 0);
}

void Secuencia::QuitarIdeDelPath() { plataforma::BorrarArchivo(binFalso + "/arduino"); }

void Secuencia::EscribirPreferencias(const std::string& carpetaSketchbook) {
  maquina.Preferencias(casa, carpetaSketchbook);
}

std::string Secuencia::Casa() const { return plataforma::UsuarioDelProceso().casa; }

}  // namespace kova::prueba
