// The installer's settings: built-in defaults and what the settings file
// changes. The same on every platform.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "configuracion.h"
#include "entorno_prueba.h"

using namespace kova;
using kova::prueba::PruebaKova;

namespace {

class Configuracion : public PruebaKova {
protected:
  void SetUp() override {
    PruebaKova::SetUp();
    Trabajar(Ruta("paquete"));
  }
  static std::vector<std::string> Valores(const configuracion::Configuracion& c) {
    return {c.forceArduino, c.lastArduino, c.lastCorvane, c.lastArdublock};
  }
};

TEST_F(Configuracion, SinArchivoQuedanLosValoresIncorporados) {
  EXPECT_EQ(Valores(configuracion::Leer()), (std::vector<std::string>{"false", "1.8.15", "1.3.1", "2.0.1"}));
}

TEST_F(Configuracion, LeeLasCuatroClaves) {
  Escribir("paquete/kovaInstaller.ini",
           "[installer]\nforcearduino=true\nLASTARDUINO=\"1.8.19\"\nLastCorvane=1.4.0\n"
           "LastArdublock=\n");
  const configuracion::Configuracion leida = configuracion::Leer();
  EXPECT_EQ(Valores(leida), (std::vector<std::string>{"true", "1.8.19", "1.4.0", ""}));
  EXPECT_TRUE(leida.ArduinoForzado());
}

// ASCII text as UTF-16 with its byte-order mark, as Windows' Notepad saves
// "Unicode" files.
std::string Utf16(const std::string& texto, bool bigEndian) {
  std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (char c : texto) bytes += bigEndian ? std::string{'\0', c} : std::string{c, '\0'};
  return bytes;
}

// A file saved by a Windows editor: with UTF-8's byte-order mark, or in
// UTF-16 either way round; the mark must not hide the first section.
TEST_F(Configuracion, UnArchivoConMarcaDeOrdenDeBytesSeLeeIgual) {
  const std::string texto = "[Installer]\r\nForceArduino=true\r\nLastCorvane=9.9.9\r\n";
  for (const std::string& bytes : {"\xEF\xBB\xBF" + texto, Utf16(texto, false), Utf16(texto, true)}) {
    Escribir("paquete/kovaInstaller.ini", bytes);
    const configuracion::Configuracion leida = configuracion::Leer();
    EXPECT_TRUE(leida.ArduinoForzado()) << bytes.substr(0, 4);
    EXPECT_EQ(leida.lastCorvane, "9.9.9") << bytes.substr(0, 4);
  }
}

TEST_F(Configuracion, ClavesAusentesConservanElValorActual) {
  Escribir("paquete/kovaInstaller.ini", "[Installer]\nLastCorvane=1.5.0\n");
  configuracion::Configuracion base;
  base.lastArduino = "1.8.10";
  base.forceArduino = "true";
  // ForceArduino falls back to "false", the others to what they held.
  EXPECT_EQ(Valores(configuracion::Leer(configuracion::kArchivo, base)),
            (std::vector<std::string>{"false", "1.8.10", "1.5.0", "2.0.1"}));
}

}  // namespace
