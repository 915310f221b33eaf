// Faults on the way: missing programs, unreadable files, a read-only or full
// sketchbook. Each run ends the way the installer's rules say, and nothing
// that was installed before is lost.
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>

#include "arduinoide.h"
#include "instalacion.h"
#include "plataforma/archivos.h"
#include "plataforma/zip.h"
#include "montaje.h"
#include "secuencia.h"
#include "sisop.h"
#include "zip_prueba.h"

using namespace kova;
using kova::prueba::Caja;
using kova::prueba::Leer;
using kova::prueba::Secuencia;
using namespace kova::prueba;

namespace {

const std::string kFallo = "ERROR : La instalación ha fallado.";
const std::string kPostergada = "Deberá hacer esta instalación en otro momento.";
const std::string kExito = "Instalación terminada OK.";

class Fallos : public Secuencia {
public:
  void SetUp() override {
    Secuencia::SetUp();
    // What an earlier installation left, which no fault may destroy.
    Escribir(sketchbook + "/libraries/Corvane/src/Corvane.h", "// anterior\n");
    Escribir(sketchbook + "/libraries/Otra/Otra.h", "// del usuario\n");
    Escribir(sketchbook + "/mi_sketch/mi_sketch.ino", "void setup() {}\n");
  }

  // Without root the user's files stay as they were; with a new library in
  // place the old one may only have been replaced.
  void EsperarArchivosDelUsuario(bool libreriaNueva) {
    EXPECT_EQ(Leer(sketchbook + "/libraries/Otra/Otra.h"), "// del usuario\n");
    EXPECT_EQ(Leer(sketchbook + "/mi_sketch/mi_sketch.ino"), "void setup() {}\n");
    EXPECT_EQ(Leer(sketchbook + "/libraries/Corvane/src/Corvane.h"),
              libreriaNueva ? "// Corvane 1.3.1\n" : "// anterior\n");
  }

};

TEST_F(Fallos, SinPgrepNadaEstaEnEjecucionYLaInstalacionSigue) {
  plataforma::BorrarArchivo(binFalso + "/pgrep");
  fmain::EjecutarInstalacion();
  EXPECT_EQ(guion.log.back(), kExito);
  EsperarArchivosDelUsuario(true);
}

TEST_F(Fallos, SinWhichNiXdgMimeElIdeNoSeEncuentra) {
  QuitarDelSistema("/usr/bin/which");
  QuitarDelSistema("/usr/bin/xdg-mime");
  guion.respuestasArduIde.push_back({ResultadoModal::Cancel, std::nullopt, {}});
  fmain::EjecutarInstalacion();
  EXPECT_EQ(guion.log.back(), kPostergada);
  EXPECT_EQ(guion.Cajas(), (std::vector<Caja>{{"", "Error: Debe instalar el paquete \"xdg-utils\"", {Boton::Ok}}}));
  EsperarArchivosDelUsuario(false);
}

TEST_F(Fallos, SinReadlinkLaCarpetaDelIdeQuedaVaciaYLaInstalacionFalla) {
  QuitarDelSistema("/bin/readlink");
  guion.respuestasCajas.push_back(Boton::Cancel);  // no upgrade of a "0.0.0" IDE
  fmain::EjecutarInstalacion();
  const std::vector<std::string> final(guion.log.end() - 2, guion.log.end());
  EXPECT_EQ(final, (std::vector<std::string>{"-- Ejecutable Arduino IDE NO encontrado !", kFallo}));
  ASSERT_EQ(guion.Cajas().size(), 2u);
  EXPECT_EQ(guion.Cajas()[0].texto,
            "Ya está instalado Arduino IDE versión 0.0.0.\r¿ Desea actualizar Arduino IDE a la versión 1.8.15 ?");
  EsperarArchivosDelUsuario(false);
}

// Without "id" the groups are unknown, so the user is asked to be added to
// "dialout": the tool found runs, and a missing one is named and still
// tried; either way the installation goes on.
struct CasoSinId {
  const char* nombre;
  bool conPkexec;
  bool faltaGksu;            // the box naming the missing tool
  const char* pkexecRecibio;  // its arguments, one a line; "" when it did not run
};

class FallosSinId : public Fallos, public testing::WithParamInterface<CasoSinId> {};

TEST_P(FallosSinId, SeAgregaAlGrupoConLaHerramientaQueHayYLaInstalacionSigue) {
  const CasoSinId& caso = GetParam();
  const std::string argumentos = Ruta("argumentos-pkexec");
  QuitarDelSistema("/usr/bin/id");
  for (const char* herramienta : {"/usr/bin/gksudo", "/usr/bin/gksu", "/usr/bin/pkexec"}) {
    QuitarDelSistema(herramienta);
  }
  if (caso.conPkexec) FalsoDelSistema("/usr/bin/pkexec", "printf '%s\\n' \"$@\" > '" + argumentos + "'");

  std::string depuracion = Diagnostico([] { fmain::EjecutarInstalacion(); });

  EXPECT_EQ(guion.log.back(), kExito);
  std::vector<Caja> cajas = {
      {"", "El usuario usuario debe pertencer al grupo dialout.\r"
           "A continuación se pedirá el password para poder agregarlo.\r"
           "Esta modificación se activará luego de cerrar y volver a abrir la sesión\r\r", {Boton::Ok}}};
  if (caso.faltaGksu) cajas.push_back({"", "Error: Debe instalar el paquete \"gksu\"", {Boton::Ok}});
  EXPECT_EQ(guion.Cajas(), cajas);
  EXPECT_EQ(Leer(argumentos), caso.pkexecRecibio);
  EXPECT_EQ(depuracion.find("Error 2 al ejecutar /usr/bin/gksu\n") != std::string::npos, caso.faltaGksu)
      << depuracion;
  EsperarArchivosDelUsuario(true);
}

INSTANTIATE_TEST_SUITE_P(
    Herramientas, FallosSinId,
    testing::Values(CasoSinId{"ninguna", false, true, ""},
                    CasoSinId{"soloPkexec", true, false, "/usr/sbin/usermod\n-aG\ndialout\nusuario\n"}),
    [](const testing::TestParamInfo<CasoSinId>& info) { return std::string(info.param.nombre); });

TEST_F(Fallos, SinElIdeYSinPreferenciasSeEsperaAlUsuario) {
  QuitarIdeDelPath();
  plataforma::BorrarCarpeta(casa + "/.arduino15");
  guion.respuestasArduIde.push_back({ResultadoModal::Retry, std::nullopt, {}});
  fmain::EjecutarInstalacion();
  EXPECT_EQ(guion.log.back(), kFallo);
  EsperarArchivosDelUsuario(false);
}

TEST_F(Fallos, IdeQueTerminaEnSeguidaConErrorLlevaAlDialogoDeArchivo) {
  Escribir(ide, "#!/bin/sh\necho 'Exception in thread main' >&2\nexit 1\n", 0755);
  plataforma::BorrarCarpeta(casa + "/.arduino15");
  guion.respuestasArchivo.push_back(std::nullopt);
  fmain::EjecutarInstalacion();
  const std::vector<std::string> final(guion.log.end() - 2, guion.log.end());
  EXPECT_EQ(final, (std::vector<std::string>{"-- No se indicó el archivo.", kFallo}));
  EsperarArchivosDelUsuario(false);
}

TEST_F(Fallos, PreferenciasIlegiblesNoDanSketchbook) {
  // Reading the start of this process's memory fails with an I/O error,
  // while the file itself looks like an ordinary one, even to root.
  plataforma::BorrarArchivo(casa + "/.arduino15/preferences.txt");
  ASSERT_EQ(symlink("/proc/self/mem", (casa + "/.arduino15/preferences.txt").c_str()), 0);
  sisop::modoDepuracion = true;
  testing::internal::CaptureStdout();
  fmain::EjecutarInstalacion();
  std::string depuracion = testing::internal::GetCapturedStdout();
  const std::vector<std::string> final(guion.log.end() - 2, guion.log.end());
  EXPECT_EQ(final, (std::vector<std::string>{"-- Sketchbook NO encontrado.", kFallo}));
  EXPECT_NE(depuracion.find("File handling error: Input/output error\n"), std::string::npos) << depuracion;
  EsperarArchivosDelUsuario(false);
}

TEST_F(Fallos, ConfiguracionIlegibleDejaLosValoresIncorporados) {
  ASSERT_EQ(symlink("/proc/self/mem", Ruta("paquete/kovaInstaller.ini").c_str()), 0);
  fmain::LeerConfiguracion();
  EXPECT_EQ(fmain::lastArduino, "1.8.15");
  fmain::EjecutarInstalacion();
  EXPECT_EQ(guion.log.back(), kExito);
}

TEST_F(Fallos, SketchbookDeSoloLecturaNoPierdeNada) {
  int fallas = EnMontajePropio([this] {
    if (!MontarSoloLectura(sketchbook)) return kSinMontaje;
    bool error = false;
    try {
      fmain::EjecutarInstalacion();
    } catch (const plataforma::ErrorZip&) {
      error = true;  // shown in the standard error report
    }
    return Fallas({error, guion.log.back() == "Instalando librería Corvane ...",
                   Leer(sketchbook + "/libraries/Corvane/src/Corvane.h") == "// anterior\n",
                   Leer(sketchbook + "/libraries/Otra/Otra.h") == "// del usuario\n"});
  });
  if (fallas == kSinMontaje) GTEST_SKIP() << "needs root to mount a read-only sketchbook";
  EXPECT_EQ(fallas, 0);
}

TEST_F(Fallos, SketchbookLlenoDuranteLaExtraccionNoPierdeNada) {
  // A library much larger than the sketchbook's file system.
  std::string grande;
  unsigned semilla = 12345;
  for (int i = 0; i < 3 * 1024 * 1024; ++i) grande += static_cast<char>((semilla = semilla * 1103515245 + 12345) >> 24);
  prueba::CrearZip(Ruta("paquete/installer/cv/Corvane-Arduino-1.3.1.zip"),
                   {prueba::ArchivoZip("Corvane/src/Corvane.h", "// Corvane 1.3.1\n"),
                    prueba::ArchivoZip("Corvane/datos.bin", grande)});
  ProgramaReal("/usr/bin/find");
  int fallas = EnMontajePropio([this] {
    if (!MontarTmpfs(sketchbook, "1m")) return kSinMontaje;
    Escribir(sketchbook + "/libraries/Corvane/src/Corvane.h", "// anterior\n");
    Escribir(sketchbook + "/libraries/Otra/Otra.h", "// del usuario\n");
    bool error = false;
    try {
      fmain::EjecutarInstalacion();
    } catch (const plataforma::ErrorZip& e) {
      error = std::string(e.what()).find("No space left on device") != std::string::npos;
    }
    // Staging happens beside the target folder, in the sketchbook itself.
    std::string restos = sisop::EjecutarYLeer("/usr/bin/find " + sisop::CitarArgumento(sketchbook) +
                                              " -maxdepth 2 -name .kova-*");
    return Fallas({error, restos.empty(),
                   Leer(sketchbook + "/libraries/Corvane/src/Corvane.h") == "// anterior\n",
                   Leer(sketchbook + "/libraries/Otra/Otra.h") == "// del usuario\n"});
  });
  if (fallas == kSinMontaje) GTEST_SKIP() << "needs root to mount a small file system";
  EXPECT_EQ(fallas, 0);
}

}  // namespace
