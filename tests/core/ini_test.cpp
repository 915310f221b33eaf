// The INI reader's rules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ini.h"

using namespace kova;

namespace {

// Reads one text that mixes \r\n, \n and bare \r line ends, then asks for the same keys through
// varied spellings of section and key. The Control value is written as two literals because a hex
// escape would otherwise swallow the digits after \x1b.
TEST(IniArchivo, ReglasDeLectura) {
  auto ini = IniArchivo::DesdeTexto(
      "; comment\r\n"
      "suelta=antes de toda seccion\n"
      "[Installer]\n"
      "LastArduino = 1.8.19 \n"
      "forcearduino=\n"
      "LastCorvane=\"1.4.0\"\n"
      "LastArdublock='2.1.0'\n"
      "Comilla=\"\n"
      "Mezcla=\"abc'\n"
      "Control=\x1b" "1.8.19\x01\n"
      "Duplicada=primera\n"
      "Duplicada=segunda\n"
      "SinIgual\n"
      "[ desktop entry ]\r"
      "Exec=arduino %U\r"
      "[Otra]\n"
      "LastArduino=9.9.9\n");
  struct Caso {
    const char *seccion, *clave, *esperado;
  };
  // Every case passes "defecto" as the default. That word occurs nowhere in the text, so getting
  // it back proves the key was not found, while an empty result proves it was found empty.
  const Caso casos[] = {
      {"Installer", "LastArduino", "1.8.19"},
      {"INSTALLER", "lastarduino", "1.8.19"},
      {"installer", "ForceArduino", ""},          // present and empty: not the default
      {"Installer", "LastCorvane", "1.4.0"},      // quotes stripped
      {"Installer", "LastArdublock", "2.1.0"},
      {"Installer", "Comilla", "\""},             // one character is no quoting
      {"Installer", "Mezcla", "\"abc'"},          // different quote characters
      {"Installer", "Control", "1.8.19"},         // control characters count as blanks
      {"Installer", "Duplicada", "primera"},
      {"Installer", "SinIgual", "defecto"},
      {"Installer", "suelta", "defecto"},
      {"Installer", "Falta", "defecto"},
      {"Desktop Entry", "Exec", "arduino %U"},
      {"Otra", "LastArduino", "9.9.9"},
      {"NoHay", "LastArduino", "defecto"},
  };
  for (const auto& c : casos) {
    // The section and key are printed on failure, since all cases share this one line.
    EXPECT_EQ(ini.LeerTexto(c.seccion, c.clave, "defecto"), c.esperado)
        << c.seccion << "/" << c.clave;
  }
}

}  // namespace
