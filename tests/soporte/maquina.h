// The computer one install run sees, written into a folder that stands in
// for the machine's root (plataforma/raiz.h): the package folder with the
// maker's two archives, a fake Arduino IDE that writes its preferences when
// it runs, fake system programs, and a home folder with the IDE's
// preferences. One description of that machine serves every user: the
// unit tests' fixture (secuencia.h), the benchmark of the install sequence
// (bench/secuencia.cpp) and the end-to-end scripts, through the program
// kova_maquina (tests/e2e/maquina.cpp). POSIX only: its programs are shell
// scripts.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace kova::prueba {

// What the fake IDE reads from its environment when it runs: the file it
// appends its arguments to (one line per run), whether it writes its
// preferences ("1" does), and the sketchbook folder those name.
inline constexpr char kVariableRegistroIde[] = "KOVA_IDE_LOG";
inline constexpr char kVariableIdeEscribe[] = "KOVA_IDE_ESCRIBE";
inline constexpr char kVariableSketchbook[] = "KOVA_SKETCHBOOK";

// Where programs of a machine that notes them (Maquina::AnotarProgramas)
// write their lines.
inline constexpr char kVariableRegistroProgramas[] = "KOVA_PROGRAMAS_LOG";

// The environment variables through which the installer could see a
// system other than the Linux desktop the machine is; each user of the
// machine unsets them.
inline constexpr const char* kVariablesDeOtroSistema[] = {
    "OS", "PROCESSOR_ARCHITECTURE", "WINELOADERNOEXEC", "WINEPREFIX",
    "LOCALAPPDATA", "USERNAME", "XDG_STATE_HOME"};

// The IDE's "preferences.txt" naming `sketchbook`, as the IDE writes it.
std::string TextoPreferencias(const std::string& sketchbook);

// A launcher script as a distribution installs it outside the IDE's own
// folder, naming that folder the way Debian's /usr/bin/arduino does. Run,
// it does what the fake IDE does.
std::string LanzadorDeDistribucion(const std::string& carpetaIde = "/usr/share/arduino");

class Maquina {
public:
  // `raiz` is the folder that stands in for the machine's root; "" is the
  // real root (the end-to-end scripts pass absolute paths of their own).
  explicit Maquina(std::string raiz) : raiz_(std::move(raiz)) {}

  // From now on every program the machine writes first notes its path and
  // arguments, tab-separated, as one line of the file that the variable
  // kVariableRegistroProgramas names when it runs.
  void AnotarProgramas() { anotar_ = true; }

  // Where `camino` lies: an absolute path of the machine under its root, a
  // relative one under the root itself.
  std::string Ruta(const std::string& camino) const;

  // Writes a file (parents created) with the permission bits `modo` and
  // returns where it lies. A link in its place is replaced, never written
  // through: it may lead to a real program of the machine.
  std::string Escribir(const std::string& camino, const std::string& contenido,
                       unsigned modo = 0644) const;

  // A shell program "#!/bin/sh" + `cuerpo`; returns where it lies.
  std::string Programa(const std::string& camino, const std::string& cuerpo) const;

  // Zips the given files (path inside the archive → content) into
  // `destino`; names ending in ".sh" or "/arduino" are stored as
  // executables.
  void Comprimir(const std::string& destino, const std::map<std::string, std::string>& archivos) const;

  // The maker's library and tool archives at the settings' built-in
  // versions, in `carpeta`'s "installer/cv".
  void Paquete(const std::string& carpeta) const;

  // A 64-bit PC whose user is already in "dialout": "/bin/uname",
  // "/usr/bin/id" and a "/usr/bin/xdg-mime" with nothing to say.
  void ProgramasDelSistema() const;

  // A fake IDE of `version` in `carpeta`: the program "arduino" (see the
  // variables above) and lib/version.txt. Returns the program's path.
  std::string Ide(const std::string& carpeta, const std::string& version) const;

  // Debian's packaged IDE as that package lays it out: the launcher
  // /usr/bin/arduino and the IDE's own folder /usr/share/arduino with
  // lib/version.txt holding `version`. Returns the launcher's path.
  std::string IdeDeDistribucion(const std::string& version) const;

  // The IDE's preferences in the home folder `casa`, naming `sketchbook`.
  void Preferencias(const std::string& casa, const std::string& sketchbook) const;

private:
  std::string raiz_;
  bool anotar_ = false;
};

}  // namespace kova::prueba
