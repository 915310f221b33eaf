// The installer's settings: built-in defaults, what the settings file
// changes, and a file that cannot be read.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "configuracion.h"
#include "entorno_prueba.h"
#include "montaje.h"
#include "plataforma/archivos.h"

using namespace kova;
using kova::prueba::PruebaKova;

namespace {

class Configuracion : public PruebaKova {
protected:
  void SetUp() override {
    PruebaKova::SetUp();
    Trabajar(Ruta("paquete"));
  }
  static std::vector<std::string> Valores() {
    return {configuracion::forceArduino, configuracion::lastArduino, configuracion::lastCorvane,
            configuracion::lastArdublock};
  }
};

TEST_F(Configuracion, SinArchivoQuedanLosValoresIncorporados) {
  configuracion::Leer();
  EXPECT_EQ(Valores(), (std::vector<std::string>{"false", "1.8.15", "1.3.1", "2.0.1"}));
}

TEST_F(Configuracion, LeeLasCuatroClaves) {
  Escribir("paquete/kovaInstaller.ini",
           "[installer]\nforcearduino=true\nLASTARDUINO=\"1.8.19\"\nLastCorvane=1.4.0\n"
           "LastArdublock=\n");
  configuracion::Leer();
  EXPECT_EQ(Valores(), (std::vector<std::string>{"true", "1.8.19", "1.4.0", ""}));
}

TEST_F(Configuracion, ClavesAusentesConservanElValorActual) {
  Escribir("paquete/kovaInstaller.ini", "[Installer]\nLastCorvane=1.5.0\n");
  configuracion::lastArduino = "1.8.10";
  configuracion::forceArduino = "true";
  configuracion::Leer();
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
          std::string salida = prueba::Diagnostico([] { configuracion::Leer(); });
          return prueba::Fallas({Valores() == std::vector<std::string>{"false", "1.8.15", "1.3.1", "2.0.1"},
                                 salida == caso.linea});
        },
        10);
    EXPECT_EQ(fallas, 0);
    if (unlink(ini.c_str()) != 0) rmdir(ini.c_str());
  }
}

}  // namespace
