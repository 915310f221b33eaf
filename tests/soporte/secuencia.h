// The fixture of a whole install run: the test's own machine
// (maquina.h) as a Linux desktop with the package folder as working
// folder, the fake IDE 1.8.15 reachable through PATH, its preferences in
// place, and a fake registry for the Windows roads.
#pragma once

#include <map>
#include <string>

#include "entorno_prueba.h"
#include "maquina.h"
#include "registro_falso.h"

namespace kova::prueba {

class Secuencia : public PruebaKova {
public:
  void SetUp() override;

  // Zips the given files (path inside the archive → content) into
  // `destino`, relative to the test's folder (Maquina::Comprimir).
  void Comprimir(const std::string& destino, const std::map<std::string, std::string>& archivos);

  // A fake IDE in `carpeta` (Maquina::Ide); logs to ide.log of the test's
  // folder and writes preferences naming `sketchbook` while
  // KOVA_IDE_ESCRIBE is "1". Returns the program's path.
  std::string InstalarIde(const std::string& carpeta, const std::string& version);

  // Debian's packaged IDE (Maquina::IdeDeDistribucion), on PATH. Returns
  // the launcher's path.
  std::string InstalarIdeDeDistribucion(const std::string& version);

  // Puts a link to the IDE program into the fake bin folder on PATH.
  void EnPath(const std::string& ejecutable);
  void QuitarIdeDelPath();

  void EscribirPreferencias(const std::string& carpetaSketchbook);

  // The home folder of the installer's user, as the installer names it.
  std::string Casa() const;

  Maquina maquina{""};
  std::string casa;        // the home folder, as a plain path
  std::string sketchbook;  // named by the preferences
  std::string ide;         // the fake IDE program
  RegistroFalso registro;
};

}  // namespace kova::prueba
