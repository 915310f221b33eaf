// The INI reader's rules and the installer's settings file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "componentes.h"
#include "entorno_prueba.h"
#include "instalacion.h"
#include "montaje.h"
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
    return {instalacion::forceArduino, instalacion::lastArduino, componentes::lastCorvane,
            componentes::lastArdublock};
  }
};

TEST_F(Configuracion, SinArchivoQuedanLosValoresIncorporados) {
  instalacion::LeerConfiguracion();
  EXPECT_EQ(Valores(), (std::vector<std::string>{"false", "1.8.15", "1.3.1", "2.0.1"}));
}

TEST_F(Configuracion, LeeLasCuatroClaves) {
  Escribir("paquete/kovaInstaller.ini",
           "[installer]\nforcearduino=true\nLASTARDUINO=\"1.8.19\"\nLastCorvane=1.4.0\n"
           "LastArdublock=\n");
  instalacion::LeerConfiguracion();
  EXPECT_EQ(Valores(), (std::vector<std::string>{"true", "1.8.19", "1.4.0", ""}));
}

TEST_F(Configuracion, ClavesAusentesConservanElValorActual) {
  Escribir("paquete/kovaInstaller.ini", "[Installer]\nLastCorvane=1.5.0\n");
  instalacion::lastArduino = "1.8.10";
  instalacion::forceArduino = "true";
  instalacion::LeerConfiguracion();
  // ForceArduino falls back to "false", the others to what they held.
  EXPECT_EQ(Valores(), (std::vector<std::string>{"false", "1.8.10", "1.5.0", "2.0.1"}));
}

// A settings file that cannot be read, whatever the reason, leaves the
// built-in values and one diagnostic line. A FIFO is not waited on: each
// case runs in a child with a time limit, so that a hang fails.
TEST_F(Configuracion, ArchivoIlegibleConservaLosValoresYDejaUnaLinea) {
  const std::string ini = Ruta("paquete/kovaInstaller.ini");
  struct Caso {
    const char* nombre;
    std::function<bool()> preparar;
    std::string linea;
  };
  const std::vector<Caso> casos = {
      // A folder in the file's place cannot be read, even by root.
      {"folder", [&] { return plataforma::CrearCarpetas(ini); }, "File handling error: Is a directory\n"},
      {"FIFO", [&] { return mkfifo(ini.c_str(), 0600) == 0; }, "File handling error: Not a regular file\n"},
      {"link to /dev/zero", [&] { return symlink("/dev/zero", ini.c_str()) == 0; },
       "File handling error: Not a regular file\n"},
      {"too large",
       [&] { return truncate(Escribir("paquete/kovaInstaller.ini", "[Installer]\n").c_str(), 5 << 20) == 0; },
       "File handling error: File too large (more than 4 MiB)\n"},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    int fallas = prueba::EnHijo(
        [&] {
          if (!caso.preparar()) return 100;
          std::string salida = prueba::Diagnostico([] { instalacion::LeerConfiguracion(); });
          return prueba::Fallas({Valores() == std::vector<std::string>{"false", "1.8.15", "1.3.1", "2.0.1"},
                                 salida == caso.linea});
        },
        10);
    EXPECT_EQ(fallas, 0);
    if (unlink(ini.c_str()) != 0) rmdir(ini.c_str());
  }
}

}  // namespace
