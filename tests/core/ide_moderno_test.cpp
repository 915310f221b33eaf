// IDE 2.x alone on a Linux machine, as its zip leaves it: found on PATH,
// its version read from its package.json, its sketchbook from its
// arduino-cli.yaml; never started, never "upgraded"; the library and the
// tool go into its sketchbook and the user is told that Ardublock needs
// the classic IDE, which is offered beside it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>

#include "arbol.h"
#include "arduinoide.h"
#include "constancia.h"
#include "instalacion.h"
#include "interfaz_guion.h"
#include "plataforma/archivos.h"
#include "secuencia.h"
#include "sisop.h"

namespace kova::prueba {

namespace {

class IdeModerno : public Secuencia {
protected:
  void SetUp() override {
    Secuencia::SetUp();
    QuitarIdeDelPath();
    plataforma::BorrarCarpeta(casa + "/.arduino15");
    ide2 = Ruta("opt/arduino-ide_2.3.6_Linux_64bit") + "/";
    Escribir(ide2 + "arduino-ide", "#!/bin/sh\n: > '" + Ruta("ide2-arranco") + "'\n", 0755);
    Escribir(ide2 + "resources/app/package.json", R"({"name": "arduino-ide", "version": "2.3.6"})");
    ASSERT_EQ(symlink((ide2 + "arduino-ide").c_str(), (binFalso + "/arduino-ide").c_str()), 0);
    proyectos = Ruta("Proyectos");
    Escribir(casa + "/.arduinoIDE/arduino-cli.yaml", "directories:\n  user: " + proyectos + "\n");
  }

  bool EnElLog(const std::string& linea) {
    return std::find(guion.log.begin(), guion.log.end(), linea) != guion.log.end();
  }

  std::string ide2, proyectos;
};

TEST_F(IdeModerno, SoloIde2LaLibreriaVaASuSketchbookYSeAvisaDeArdublock) {
  guion.respuestasCajas.push_back(Boton::Cancel);
  const Arbol antes = Instantanea(ide2);

  EXPECT_EQ(instalacion::EjecutarInstalacion(ajustes), instalacion::Resultado::Continuar);

  EXPECT_TRUE(EnElLog("-- OK Arduino IDE 2.3.6 instalado"));
  EXPECT_TRUE(EnElLog("-- OK sketchbook ubicado en " + proyectos));
  EXPECT_TRUE(EnElLog("-- Ardublock necesita Arduino IDE 1.8.15: no se instaló."));
  EXPECT_EQ(guion.log.back(), "Instalación terminada OK.");
  EXPECT_TRUE(plataforma::ExisteArchivo(proyectos + "/libraries/Corvane/src/Corvane.h"));
  ASSERT_FALSE(guion.Cajas().empty());
  EXPECT_EQ(guion.Cajas().front().titulo, "Ardublock");
  EXPECT_FALSE(plataforma::ExisteArchivo(Ruta("ide2-arranco")));
  EXPECT_FALSE(plataforma::ExisteArchivo(casa + "/.arduino15/preferences.txt"));
  EXPECT_EQ(Instantanea(ide2), antes);
}

// At every login (--una-vez) IDE 2's installation, which has no Ardublock,
// counts as done until IDE 2 names another sketchbook.
TEST_F(IdeModerno, UnaVezSoloReinstalaCuandoElIde2NombraOtroSketchbook) {
  guion.desatendida = true;
  EXPECT_EQ(instalacion::EjecutarInstalacion(ajustes), instalacion::Resultado::Continuar);
  EXPECT_TRUE(constancia::SigueInstalado(ajustes));

  Escribir(casa + "/.arduinoIDE/arduino-cli.yaml", "directories:\n  user: " + Ruta("Otros") + "\n");
  EXPECT_FALSE(constancia::SigueInstalado(ajustes)) << "another folder in arduino-cli.yaml";
  EXPECT_EQ(instalacion::EjecutarInstalacion(ajustes), instalacion::Resultado::Continuar);
  EXPECT_TRUE(constancia::SigueInstalado(ajustes));

  plataforma::BorrarCarpeta(casa + "/.arduinoIDE");
  EXPECT_FALSE(constancia::SigueInstalado(ajustes)) << "no arduino-cli.yaml: IDE 2 uses ~/Arduino";
  EXPECT_EQ(instalacion::EjecutarInstalacion(ajustes), instalacion::Resultado::Continuar);
  EXPECT_TRUE(constancia::SigueInstalado(ajustes));
  // arduino-cli.yaml as IDE 2 writes it at its first start, naming the
  // same folder.
  Escribir(casa + "/.arduinoIDE/arduino-cli.yaml", "directories:\n  user: " + Casa() + "/Arduino\n");
  EXPECT_TRUE(constancia::SigueInstalado(ajustes));
}

// Without arduino-cli.yaml IDE 2 uses ~/Arduino.
TEST_F(IdeModerno, SinYamlElSketchbookEsArduinoEnLaCasa) {
  plataforma::BorrarCarpeta(casa + "/.arduinoIDE");
  guion.respuestasCajas.push_back(Boton::Cancel);
  EXPECT_EQ(instalacion::EjecutarInstalacion(ajustes), instalacion::Resultado::Continuar);
  EXPECT_TRUE(EnElLog("-- OK sketchbook ubicado en /home/usuario/Arduino"));
  EXPECT_TRUE(plataforma::ExisteArchivo(casa + "/Arduino/libraries/Corvane/src/Corvane.h"));
}

// Beside a classic IDE, the classic road as usual, and the library also in
// IDE 2's sketchbook, another folder.
TEST_F(IdeModerno, JuntoAUnIdeClasicoLaLibreriaVaATambienAlSketchbookDelIde2) {
  EnPath(ide);
  EscribirPreferencias(sketchbook);
  EXPECT_EQ(instalacion::EjecutarInstalacion(ajustes), instalacion::Resultado::Continuar);
  EXPECT_TRUE(EnElLog("-- OK Arduino IDE 1.8.15 instalado"));
  EXPECT_TRUE(EnElLog("-- OK librería de Corvane en el sketchbook de Arduino IDE 2."));
  EXPECT_EQ(guion.log.back(), "Instalación terminada OK.");
  EXPECT_TRUE(plataforma::ExisteArchivo(sketchbook + "/libraries/Corvane/src/Corvane.h"));
  EXPECT_TRUE(plataforma::ExisteArchivo(proyectos + "/libraries/Corvane/src/Corvane.h"));
  EXPECT_FALSE(plataforma::ExisteCarpeta(proyectos + "/tools/RodeDodavUZAdov"));
}

// IDE 2's Flatpak, reached through the desktop's association or alone in
// an installation: IDE 2, its version in its files, started through its
// exported launcher.
TEST_F(IdeModerno, ElFlatpakDelIde2PorSuEntradaOPorSiSolo) {
  sisop::sisOpActual = sisop::soLinux;
  plataforma::BorrarArchivo(binFalso + "/arduino-ide");
  const std::string instalacion = "/var/lib/flatpak";
  const std::string archivos = instalacion + "/app/cc.arduino.IDE2/current/active/files/arduino-ide/";
  Escribir(DelSistema(archivos + "resources/app/package.json"), R"({"version": "2.3.4"})");
  Escribir(DelSistema(instalacion + "/exports/share/applications/cc.arduino.IDE2.desktop"),
           "[Desktop Entry]\nExec=/usr/bin/flatpak run --branch=stable --arch=x86_64 --command=arduino-ide "
           "--file-forwarding cc.arduino.IDE2 @@u %U @@\n");
  for (const bool asociado : {true, false}) {
    SCOPED_TRACE(asociado ? "associated" : "alone");
    if (asociado) {
      FalsoDelSistema("/usr/bin/xdg-mime", "echo cc.arduino.IDE2.desktop");
    } else {
      QuitarDelSistema("/usr/bin/xdg-mime");
    }
    arduinoide::BuscarArduino();
    EXPECT_TRUE(arduinoide::ide.moderno);
    EXPECT_EQ(arduinoide::ide.arduinoDir, archivos);
    EXPECT_EQ(arduinoide::ide.arduinoVersion, "2.3.4");
    EXPECT_EQ(arduinoide::ComandoDelIde(), instalacion + "/exports/bin/cc.arduino.IDE2");
  }
}

// The AppImage where users save it, the newest of several: IDE 2 with the
// version its name gives. Files that only look like one do not count.
TEST_F(IdeModerno, ElAppImageMasNuevoDondeSeGuarda) {
  sisop::sisOpActual = sisop::soLinux;
  plataforma::BorrarArchivo(binFalso + "/arduino-ide");
  Escribir(casa + "/Descargas/arduino-ide_2.2.1_Linux_64bit.AppImage", "", 0755);
  Escribir(casa + "/Applications/arduino-ide_2.3.6_Linux_64bit.AppImage", "", 0755);
  Escribir(casa + "/Downloads/arduino-ide_9.9.9_Linux_64bit.AppImage.part", "", 0644);
  Escribir(casa + "/Downloads/arduino-ide_latest_Linux_64bit.AppImage", "", 0755);
  plataforma::CrearCarpetas(casa + "/Downloads/arduino-ide_3.0.0_Linux_64bit.AppImage");
  arduinoide::BuscarArduino();
  EXPECT_TRUE(arduinoide::ide.moderno);
  EXPECT_EQ(arduinoide::ide.arduinoVersion, "2.3.6");
  EXPECT_EQ(arduinoide::ComandoDelIde(), "/home/usuario/Applications/arduino-ide_2.3.6_Linux_64bit.AppImage");
}

}  // namespace

}  // namespace kova::prueba
