// The Windows and Wine roads of the components with real Windows programs:
// driver installers, the IDE's installer, the sandbox's line end and the
// Wine link script.
#include <gtest/gtest.h>
#include <windows.h>

#include "componentes.h"
#include "configuracion.h"
#include "entorno_prueba.h"
#include "instalacion.h"
#include "plataforma/archivos.h"
#include "plataforma/proceso.h"
#include "sisop.h"
#include "zip_prueba.h"

namespace kova {
namespace {

using prueba::Caja;
using prueba::Evento;
using prueba::Guion;
using prueba::Leer;

class ComponentesWindows : public prueba::PruebaKova {
protected:
  void SetUp() override {
    PruebaKova::SetUp();
    paquete = Ruta("paquete");
    Trabajar(paquete);
    registro = Ruta("corridas.txt");
    carpetas = Ruta("carpetas.txt");
    sisop::sisOpActual = sisop::soWindows;
  }

  // An installer program at `camino` in the package that notes its
  // arguments and its working folder, then takes `ms` to finish.
  void Instalador(const std::string& camino, int ms = 0) {
    ProgramaEn(camino, Guion().Registra(registro).AnotaCarpeta(carpetas).Espera(ms).Termina(1));
  }

  std::vector<int> Pausas() const {
    std::vector<int> pausas;
    for (const auto& e : guion.eventos) {
      if (e.tipo == Evento::Pausa) pausas.push_back(e.milisegundos);
    }
    return pausas;
  }

  std::string paquete, registro, carpetas;
};

TEST_F(ComponentesWindows, CadaDriverCorreSuProgramaEnSuCarpeta) {
  struct Caso {
    const char* nombre;
    sisop::archSisOp arch;
    std::string programa;
    bool enSuCarpeta;
  };
  const std::string base = "installer\\windows\\drivers\\";
  const std::vector<Caso> casos = {
      {"CP2102", sisop::arch32, base + "CP2102\\CP210xVCPInstaller_x86.exe", false},
      {"CP2102", sisop::arch64, base + "CP2102\\CP210xVCPInstaller_x64.exe", false},
      {"PL2303", sisop::arch32, base + "PL2303\\PL2303_Prolific_DriverInstaller_v1190.exe", false},
      {"PL2303", sisop::arch64, base + "PL2303\\PL2303_Prolific_DriverInstaller_v1190.exe", false},
      {"CH340", sisop::arch32, base + "CH340\\SETUP.EXE", true},
      {"CH340", sisop::arch64, base + "CH340\\DRVSETUP64.exe", true},
  };
  for (const auto& caso : casos) Instalador(caso.programa);
  for (const auto& caso : casos) {
    SCOPED_TRACE(std::string(caso.nombre) + " " + (caso.arch == sisop::arch32 ? "32" : "64"));
    plataforma::BorrarArchivo(carpetas);
    guion.eventos.clear();
    sisop::archActual = caso.arch;
    componentes::InstalarDriver(caso.nombre);
    std::string carpeta = plataforma::CaminoAbsoluto(caso.enSuCarpeta ? plataforma::CarpetaDe(caso.programa) : ".");
    if (carpeta.back() == '\\') carpeta.pop_back();
    EXPECT_EQ(Leer(carpetas), carpeta + "\n");
    EXPECT_EQ(Pausas(), std::vector<int>{1000});
    // The installer's own exit status is not looked at.
    EXPECT_EQ(guion.Cajas(), std::vector<Caja>{});
  }
  EXPECT_EQ(prueba::Lineas(Leer(registro)).size(), casos.size());
}

// Windows and Wine run the IDE's own installer from the package and wait
// for it to end.
TEST_F(ComponentesWindows, ElInstaladorDelIdeSeEspera) {
  Instalador("installer\\windows\\arduino-1.8.15-windows.exe", 700);
  for (auto so : {sisop::soWindows, sisop::soWine}) {
    sisop::sisOpActual = so;
    plataforma::BorrarArchivo(registro);
    componentes::InstalarArduino(ajustes);
    EXPECT_EQ(Leer(registro), "\n") << "ran once, with no arguments, and was waited for";
    EXPECT_TRUE(guion.eventos.empty());
  }
}

// The library and the tool come from the package's archives through the
// Windows extractor: an earlier copy, read-only files and all, is replaced
// whole and reported; the standard tool goes once the maker's edition is
// in; other libraries stay.
TEST_F(ComponentesWindows, LaLibreriaYLaHerramientaSeInstalanDesdeElPaquete) {
  const std::string sk = Ruta("Documentos/Arduino");
  plataforma::CrearCarpetas(paquete + "/installer/cv");
  prueba::CrearZip(paquete + "/installer/cv/Corvane-Arduino-1.3.1.zip",
                   {prueba::ArchivoZip("Corvane/src/Corvane.h", "// nueva\n"),
                    prueba::ArchivoZip("Corvane/library.properties", "version=1.3.1\n", 0444)});
  prueba::CrearZip(paquete + "/installer/cv/Corvane-Ardublock-2.0.1.zip", {prueba::ArchivoZip("ardublock-cv.jar", "jar")});
  Escribir(sk + "/libraries/Corvane/viejo.txt", "obsoleto", 0444);
  Escribir(sk + "/libraries/Corvane/src/Corvane.h", "// vieja\n", 0444);
  Escribir(sk + "/libraries/Otra/otra.h", "otra");
  Escribir(sk + "/tools/ArduBlockTool/tool/ardublock-cv.jar", "viejo");
  componentes::CrearCarpetasSketchbook(sk);
  const auto lineas = prueba::Lineas(prueba::Diagnostico([this, &sk] {
    EXPECT_TRUE(componentes::InstalarLibreria(ajustes, sk));
    EXPECT_TRUE(componentes::InstalarHerramienta(ajustes, sk));
  }));
  EXPECT_EQ(Leer(sk + "/libraries/Corvane/src/Corvane.h"), "// nueva\n");
  EXPECT_EQ(Leer(sk + "/libraries/Corvane/library.properties"), "version=1.3.1\n");
  EXPECT_FALSE(plataforma::ExisteArchivo(sk + "/libraries/Corvane/viejo.txt"));
  EXPECT_EQ(Leer(sk + "/libraries/Otra/otra.h"), "otra");
  EXPECT_EQ(Leer(sk + "/tools/RodeDodavUZAdov/tool/ardublock-cv.jar"), "jar");
  EXPECT_FALSE(plataforma::ExisteCarpeta(sk + "/tools/ArduBlockTool"));
  const std::vector<std::string> esperadas = {
      "Borrando " + sk + "/libraries/Corvane ... True",
      "Borrando " + sk + "/tools/ArduBlockTool/tool/ardublock-cv.jar ... True",
      "Borrando " + sk + "/tools/ArduBlockTool ... True"};
  EXPECT_EQ(lineas, esperadas);
  EXPECT_EQ(Pausas(), (std::vector<int>{300, 300}));
  EXPECT_TRUE(guion.Cajas().empty());
}

// The sketch file ends its line as Windows text does, whatever was there.
TEST_F(ComponentesWindows, ElSandboxTerminaEnCrLf) {
  Escribir("Mis Sketches/ardublock_sandbox/ardublock_sandbox.ino", "void loop() {}\n");
  Escribir("Mis Sketches/ardublock_sandbox/notas.txt", "mias");
  componentes::CrearSandbox(Ruta("Mis Sketches"));
  EXPECT_EQ(Leer(Ruta("Mis Sketches/ardublock_sandbox/ardublock_sandbox.ino")),
            "// Waiting code from Ardublock ...\r\n");
  EXPECT_EQ(Leer(Ruta("Mis Sketches/ardublock_sandbox/notas.txt")), "mias");
  EXPECT_TRUE(guion.eventos.empty());
}

// A sketch file that Windows will not let the installer write (read-only):
// the box says so with Windows' own text, and nothing else changes.
TEST_F(ComponentesWindows, ElSandboxQueNoSePuedeEscribirLoDiceConElTextoDeWindows) {
  const std::string sketch = Escribir("Mis Sketches/ardublock_sandbox/ardublock_sandbox.ino", "mio\r\n", 0444);
  componentes::CrearSandbox(Ruta("Mis Sketches"));
  const std::vector<Caja> esperadas = {{"", "File handling error: " + plataforma::TextoError(ERROR_ACCESS_DENIED), {Boton::Ok}}};
  EXPECT_EQ(guion.Cajas(), esperadas);
  EXPECT_EQ(Leer(sketch), "mio\r\n");
  EXPECT_NE(plataforma::TextoError(ERROR_ACCESS_DENIED).rfind("Error ", 0), 0u) << "the system's text, not a number";
}

// The link script is for the Unix shell: LF line ends in a Windows program
// too. The Unix programs are fakes here, as Wine cannot wait for real ones
// (see componentes_test.cpp for the links themselves).
TEST_F(ComponentesWindows, ElGuionDeEnlacesDeWineTerminaEnLf) {
  sisop::sisOpActual = sisop::soWine;
  const std::string copia = Ruta("enlaces-copia.sh");
  ProgramaDelSistema("/bin/chmod", Guion().Registra(Ruta("chmod.txt")));
  ProgramaDelSistema("/bin/bash", Guion().Registra(registro).Copia("enlaces.sh", copia));
  Variable("WINEPREFIX", "/home/ana/wine de ana's");
  componentes::EnlazarPuertosWine();
  std::string esperado = "#!/bin/sh\n";
  for (int i = 0; i < 4; ++i) {
    esperado += "/bin/ln -f -s /dev/ttyUSB" + std::to_string(i) + " '/home/ana/wine de ana'\\''s'/dosdevices/com" +
                std::to_string(i + 1) + " 2>/dev/null\n";
  }
  EXPECT_EQ(Leer(copia), esperado + "exit 0\n");
  EXPECT_EQ(Leer(Ruta("chmod.txt")), "[a+x][enlaces.sh]\n");
  EXPECT_EQ(Leer(registro), "[enlaces.sh]\n");
  EXPECT_FALSE(plataforma::ExisteArchivo(paquete + "\\enlaces.sh"));
  EXPECT_EQ(Pausas(), std::vector<int>{1000});
}

}  // namespace
}  // namespace kova
