// The fixture every core test starts from: all modules back at their
// initial values, the scripted backend installed, a temporary folder of its
// own (kept when the test fails), the environment and working folder
// restored afterwards, and helpers to put fake programs on a temporary PATH.
//
// The temporary folder stands in for the whole machine (plataforma/raiz.h):
// "/usr/bin/id", "/home/usuario" and every other fixed path the installer
// names lead into it, so nothing the machine has installed is seen, run or
// touched. On Linux its usr/bin holds links to the few real programs the
// tests need (which, and cat, cp, sleep for the fake scripts) and bin a link
// to readlink; PATH holds only the fake bin folder and that usr/bin. On
// Windows PATH holds only the fake bin folder, and "C:\x" lies in C\x of
// the test's folder. The user is "usuario" (id 1000), with the home folder
// home/usuario.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>

#include "configuracion.h"
#include "guion.h"
#include "interfaz_guion.h"

namespace kova::prueba {

class PruebaKova : public ::testing::Test {
public:
  void SetUp() override;
  void TearDown() override;

  // The settings a test hands to the install steps: the built-in defaults
  // unless the test changes them.
  configuracion::Configuracion ajustes;

  // Sets (or with nullopt unsets) an environment variable for this test.
  void Variable(const std::string& nombre, const std::optional<std::string>& valor);

  // Writes a file under the temporary folder (parents created) and returns
  // its full path; an absolute path outside the folder is one of the test's
  // machine (DelSistema). `modo` gives the permission bits. A link in its
  // place is replaced, never written through.
  std::string Escribir(const std::string& relativo, const std::string& contenido,
                       unsigned modo = 0644);

  // Writes an executable shell script "#!/bin/sh" + `cuerpo` into the fake
  // bin folder, which is the first PATH entry of the test.
  std::string Falso(const std::string& nombre, const std::string& cuerpo);

  // Where a fixed system path ("/usr/bin/id" ...) lies for this test.
  std::string DelSistema(const std::string& ruta) const;

  // Puts a fake script at a fixed system path, in place of whatever the
  // test's machine had there, and returns where it lies.
  std::string FalsoDelSistema(const std::string& ruta, const std::string& cuerpo);

  // Gives the test's machine the real program at the same path, as a link.
  void ProgramaReal(const std::string& ruta);

  // Starts the helper program `eco` through the runner without waiting and
  // checks that the call came back while the program still ran: it ends
  // only once this opens its door, then leaves its mark.
  void ArrancarSinEsperar(const std::string& eco);

  // Removes a program or file from the test's machine.
  void QuitarDelSistema(const std::string& ruta);

  // Fake programs for every platform: a copy of the helper program that
  // does what `guion` says. Programa puts it in the fake bin folder as
  // `nombre` (plus ".exe" on Windows); ProgramaDelSistema at a fixed system
  // path of the test's machine; ProgramaEn exactly at `camino` (relative
  // paths from the working folder). Each returns where the program lies.
  std::string Programa(const std::string& nombre, const Guion& guion);
  std::string ProgramaDelSistema(const std::string& ruta, const Guion& guion);
  std::string ProgramaEn(const std::string& camino, const Guion& guion);

  // PATH made of these folders, in order, with the platform's separator.
  static std::string Path(std::initializer_list<std::string> carpetas);

  // Sets USER to `nombre` and HOME to its home folder under the test's
  // machine, creates that folder and returns where it lies. The installer
  // takes itself for running as that user, with user id 1000.
  std::string CasaFalsa(const std::string& nombre = "usuario");

  // Changes the working folder for this test (restored afterwards).
  void Trabajar(const std::string& carpeta);

  // A path under the temporary folder.
  std::string Ruta(const std::string& relativo = "") const;

  std::string tmp;       // this test's own folder
  std::string binFalso;  // fake programs, first on PATH
  std::string eco;       // the helper program (soporte/eco.cpp), by its absolute path
                         // on the real machine (ProgramaReal brings it into the test's)
  InterfazGuion guion;

private:
  // The real programs and the PATH of the test's machine; each platform's own.
  void PrepararMaquina();

  std::map<std::string, std::optional<std::string>> guardadas_;
  std::string cwdOriginal_;
};

// Everything the diagnostic-line writer printed while `accion` ran, byte for
// byte (diagnostic mode is on meanwhile).
std::string Diagnostico(const std::function<void()>& accion);

// A time limit of the tests, stretched for a loaded machine: `base` times
// KOVA_LENTITUD (a whole number, 1 when unset). Limits are set only where
// time is the behaviour checked, or where a wait must end somewhere.
std::chrono::milliseconds Holgado(std::chrono::milliseconds base);

// Waits until `camino` exists, within Holgado(60 s); true when it does.
bool LlegaAExistir(const std::string& camino);

// Reads a whole file; "" when it cannot be read.
std::string Leer(const std::string& camino);

// The lines of a text, without their line ends.
std::vector<std::string> Lineas(const std::string& texto);

}  // namespace kova::prueba
