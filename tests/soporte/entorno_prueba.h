// The fixture every core test starts from: all modules back at their
// initial values, the scripted backend installed, a temporary folder of its
// own (kept when the test fails), the environment and working folder
// restored afterwards, and helpers to put fake programs on a temporary PATH.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "interfaz_guion.h"

namespace kova::prueba {

class PruebaKova : public ::testing::Test {
public:
  void SetUp() override;
  void TearDown() override;

  // Sets (or with nullopt unsets) an environment variable for this test.
  void Variable(const std::string& nombre, const std::optional<std::string>& valor);

  // Writes a file under the temporary folder (parents created) and returns
  // its full path. `modo` gives the permission bits.
  std::string Escribir(const std::string& relativo, const std::string& contenido,
                       unsigned modo = 0644);

  // Writes an executable shell script "#!/bin/sh" + `cuerpo` into the fake
  // bin folder, which is the first PATH entry of the test.
  std::string Falso(const std::string& nombre, const std::string& cuerpo);

  // Points a fixed system path ("/usr/bin/id" ...) at a fake script.
  std::string FalsoDelSistema(const std::string& ruta, const std::string& cuerpo);

  // Makes "/home/" + USER land in <tmp>/home/<nombre> and returns that folder.
  std::string CasaFalsa(const std::string& nombre = "usuario");

  // Changes the working folder for this test (restored afterwards).
  void Trabajar(const std::string& carpeta);

  // A path under the temporary folder.
  std::string Ruta(const std::string& relativo = "") const;

  std::string tmp;       // this test's own folder
  std::string binFalso;  // fake programs, first on PATH
  InterfazGuion guion;

private:
  std::map<std::string, std::optional<std::string>> guardadas_;
  std::string cwdOriginal_;
};

// Everything the diagnostic-line writer printed while `accion` ran, byte for
// byte (diagnostic mode is on meanwhile).
std::string Diagnostico(const std::function<void()>& accion);

// Reads a whole file; "" when it cannot be read.
std::string Leer(const std::string& camino);

// The lines of a text, without their line ends.
std::vector<std::string> Lineas(const std::string& texto);

}  // namespace kova::prueba
