// The INI reader's rules and the installer's settings file.
#include <gtest/gtest.h>

#include "componentes.h"
#include "entorno_prueba.h"
#include "instalacion.h"
#include "plataforma/archivos.h"
#include "plataforma/ini.h"
#include "sisop.h"

using namespace kova;
using kova::prueba::PruebaKova;

namespace {

TEST(IniArchivo, ReglasDeLectura) {
  auto ini = plataforma::IniArchivo::DesdeTexto(
      "; comment\r\n"
      "suelta=antes de toda seccion\n"
      "[Installer]\n"
      "LastArduino = 1.8.19 \n"
      "forcearduino=\n"
      "LastCorvane=\"1.4.0\"\n"
      "LastArdublock='2.1.0'\n"
      "Comilla=\"\n"
      "Mezcla=\"abc'\n"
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
  const Caso casos[] = {
      {"Installer", "LastArduino", "1.8.19"},
      {"INSTALLER", "lastarduino", "1.8.19"},
      {"installer", "ForceArduino", ""},          // present and empty: not the default
      {"Installer", "LastCorvane", "1.4.0"},      // quotes stripped
      {"Installer", "LastArdublock", "2.1.0"},
      {"Installer", "Comilla", "\""},             // one character is no quoting
      {"Installer", "Mezcla", "\"abc'"},          // different quote characters
      {"Installer", "Duplicada", "primera"},
      {"Installer", "SinIgual", "defecto"},
      {"Installer", "suelta", "defecto"},
      {"Installer", "Falta", "defecto"},
      {"Desktop Entry", "Exec", "arduino %U"},
      {"Otra", "LastArduino", "9.9.9"},
      {"NoHay", "LastArduino", "defecto"},
  };
  for (const auto& c : casos) {
    EXPECT_EQ(ini.LeerTexto(c.seccion, c.clave, "defecto"), c.esperado)
        << c.seccion << "/" << c.clave;
  }
}

class Configuracion : public PruebaKova {
protected:
  void SetUp() override {
    PruebaKova::SetUp();
    Trabajar(Ruta("paquete"));
  }
  static std::vector<std::string> Valores() {
    return {fmain::forceArduino, fmain::lastArduino, componentes::lastCorvane,
            componentes::lastArdublock};
  }
};

TEST_F(Configuracion, SinArchivoQuedanLosValoresIncorporados) {
  fmain::LeerConfiguracion();
  EXPECT_EQ(Valores(), (std::vector<std::string>{"false", "1.8.15", "1.3.1", "2.0.1"}));
}

TEST_F(Configuracion, LeeLasCuatroClaves) {
  Escribir("paquete/kovaInstaller.ini",
           "[installer]\nforcearduino=true\nLASTARDUINO=\"1.8.19\"\nLastCorvane=1.4.0\n"
           "LastArdublock=\n");
  fmain::LeerConfiguracion();
  EXPECT_EQ(Valores(), (std::vector<std::string>{"true", "1.8.19", "1.4.0", ""}));
}

TEST_F(Configuracion, ClavesAusentesConservanElValorActual) {
  Escribir("paquete/kovaInstaller.ini", "[Installer]\nLastCorvane=1.5.0\n");
  fmain::lastArduino = "1.8.10";
  fmain::forceArduino = "true";
  fmain::LeerConfiguracion();
  // ForceArduino falls back to "false", the others to what they held.
  EXPECT_EQ(Valores(), (std::vector<std::string>{"false", "1.8.10", "1.5.0", "2.0.1"}));
}

TEST_F(Configuracion, ArchivoIlegibleConservaLosValoresYDejaUnaLinea) {
  // A folder in the file's place cannot be read, even by root.
  plataforma::CrearCarpetas(Ruta("paquete/kovaInstaller.ini"));
  sisop::modoDepuracion = true;
  testing::internal::CaptureStdout();
  fmain::LeerConfiguracion();
  std::string salida = testing::internal::GetCapturedStdout();
  EXPECT_EQ(Valores(), (std::vector<std::string>{"false", "1.8.15", "1.3.1", "2.0.1"}));
  EXPECT_EQ(salida, "File handling error: Is a directory\n");
}

}  // namespace
