// A settings file that the POSIX file layer cannot read.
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

class ConfiguracionPosix : public PruebaKova {
protected:
  void SetUp() override {
    PruebaKova::SetUp();
    Trabajar(Ruta("paquete"));
  }
};

// A settings file that cannot be read, whatever the reason, leaves the
// values given and one diagnostic line. A FIFO is not waited on: each
// case runs in a child with a time limit, so that a hang fails.
TEST_F(ConfiguracionPosix, ArchivoIlegibleConservaLosValoresYDejaUnaLinea) {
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
          configuracion::Configuracion base;
          base.lastArduino = "1.8.10";
          configuracion::Configuracion leida;
          std::string salida = prueba::Diagnostico([&] { leida = configuracion::Leer(configuracion::kArchivo, base); });
          return prueba::Fallas({leida.lastArduino == "1.8.10", leida.forceArduino == "false",
                                 leida.lastCorvane == "1.3.1", salida == caso.linea});
        },
        10);
    EXPECT_EQ(fallas, 0);
    if (unlink(ini.c_str()) != 0) rmdir(ini.c_str());
  }
}

}  // namespace
