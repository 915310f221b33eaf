// The computer one install run sees, all inside the test's own folder: the
// package folder as working folder with the maker's two archives, a fake
// IDE reachable through PATH that writes its preferences when it runs,
// fake system programs, a home folder with the IDE's preferences and a
// fake registry for the Windows roads.
#pragma once

#include <map>
#include <string>

#include "entorno_prueba.h"
#include "registro_falso.h"

namespace kova::prueba {

// A launcher script as a distribution installs it outside the IDE's own
// folder, naming that folder the way Debian's /usr/bin/arduino does. Run,
// it does what the fake IDE of Secuencia does.
std::string LanzadorDeDistribucion(const std::string& carpetaIde = "/usr/share/arduino");

class Secuencia : public PruebaKova {
public:
  void SetUp() override;

  // Zips the given files (path inside the archive → content) into
  // `destino`, relative to the test's folder; names ending in ".sh" or
  // "/arduino" are stored as executables.
  void Comprimir(const std::string& destino, const std::map<std::string, std::string>& archivos);

  // A fake IDE in `carpeta`: an "arduino" program that logs its arguments
  // and, while KOVA_IDE_ESCRIBE is "1", writes the preferences naming
  // `sketchbook`; and lib/version.txt. Returns the program's path.
  std::string InstalarIde(const std::string& carpeta, const std::string& version);

  // Debian's packaged IDE as that package lays it out: the launcher
  // /usr/bin/arduino (LanzadorDeDistribucion), on PATH, and the IDE's own
  // folder /usr/share/arduino with lib/version.txt holding `version`.
  // Returns the launcher's path.
  std::string InstalarIdeDeDistribucion(const std::string& version);

  // Puts a link to the IDE program into the fake bin folder on PATH.
  void EnPath(const std::string& ejecutable);
  void QuitarIdeDelPath();

  void EscribirPreferencias(const std::string& carpetaSketchbook);

  // "/home/" + USER, as the installer writes it.
  std::string Casa() const;

  std::string casa;        // the home folder, as a plain path
  std::string sketchbook;  // named by the preferences
  std::string ide;         // the fake IDE program
  RegistroFalso registro;
};

}  // namespace kova::prueba
