// Faults on the way: missing programs, unreadable files, a read-only or full
// sketchbook. Each run ends the way the installer's rules say, and nothing
// that was installed before is lost.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>

#include "arbol.h"
#include "arduinoide.h"
#include "componentes.h"
#include "configuracion.h"
#include "instalacion.h"
#include "plataforma/archivos.h"
#include "zip/zip.h"
#include "montaje.h"
#include "secuencia.h"
#include "ejecutor.h"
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
  QuitarDelSistema("/usr/bin/pgrep");
  instalacion::EjecutarInstalacion(ajustes);
  EXPECT_EQ(guion.log.back(), kExito);
  EsperarArchivosDelUsuario(true);
}

TEST_F(Fallos, SinWhichNiXdgMimeElIdeNoSeEncuentra) {
  QuitarDelSistema("/usr/bin/which");
  QuitarDelSistema("/usr/bin/xdg-mime");
  guion.respuestasArduIde.push_back({ResultadoModal::Cancel, std::nullopt, {}});
  instalacion::EjecutarInstalacion(ajustes);
  EXPECT_EQ(guion.log.back(), kPostergada);
  EXPECT_EQ(guion.Cajas(), (std::vector<Caja>{{"", "Error: Debe instalar el paquete \"xdg-utils\"", {Boton::Ok}}}));
  EsperarArchivosDelUsuario(false);
}

TEST_F(Fallos, SinReadlinkLaCarpetaDelIdeQuedaVaciaYLaInstalacionFalla) {
  QuitarDelSistema("/bin/readlink");
  guion.respuestasCajas.push_back(Boton::Cancel);  // no upgrade of a "0.0.0" IDE
  instalacion::EjecutarInstalacion(ajustes);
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

  std::string depuracion = Diagnostico([this] { instalacion::EjecutarInstalacion(ajustes); });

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

// What the fixture checks after every test: answers queued for a box or a
// dialog that never came up are named, and each one used is not.
TEST(RespuestasDelGuion, LasQueNadiePidioSeNombran) {
  InterfazGuion g;
  EXPECT_EQ(g.RespuestasSinUsar(), "");
  g.respuestasCajas = {Boton::Yes, Boton::No};
  g.respuestasArchivo = {std::nullopt};
  g.respuestasArduIde = {{ResultadoModal::Retry, std::nullopt, {}}};
  EXPECT_EQ(g.RespuestasSinUsar(),
            "2 box answer(s)\n1 file dialog answer(s)\n1 Arduino-not-found dialog answer(s)\n");
  EXPECT_EQ(g.MessageDlg("Actualizar", "?", TipoMensaje::Confirmacion, {Boton::Yes, Boton::No}, Boton::No),
            Boton::Yes);
  EXPECT_EQ(g.AbrirArchivo("*"), std::nullopt);
  EXPECT_EQ(g.MostrarFormArduIde(), ResultadoModal::Retry);
  EXPECT_EQ(g.RespuestasSinUsar(), "1 box answer(s)\n");
  EXPECT_EQ(g.MessageDlg("", "!", TipoMensaje::Informacion, {Boton::Yes, Boton::No}, Boton::No), Boton::No);
  EXPECT_EQ(g.RespuestasSinUsar(), "");
}

TEST_F(Fallos, SinElIdeYSinPreferenciasSeEsperaAlUsuario) {
  QuitarIdeDelPath();
  plataforma::BorrarCarpeta(casa + "/.arduino15");
  guion.respuestasArduIde.push_back({ResultadoModal::Retry, std::nullopt, {}});
  instalacion::EjecutarInstalacion(ajustes);
  // The dialog came up once, "Continuar" searched again and found nothing.
  EXPECT_EQ(guion.Contar(Evento::ArduIde), 1);
  EXPECT_TRUE(guion.Cajas().empty());
  const std::vector<std::string> final(guion.log.end() - 4, guion.log.end());
  EXPECT_EQ(final, (std::vector<std::string>{"Buscando instalación de Arduino IDE ...",
                                             "-- Arduino IDE NO fue encontrado.",
                                             "-- Arduino IDE NO fue encontrado.", kFallo}));
  EsperarArchivosDelUsuario(false);
}

TEST_F(Fallos, IdeQueTerminaEnSeguidaConErrorLlevaAlDialogoDeArchivo) {
  Escribir(ide, "#!/bin/sh\necho 'Exception in thread main' >&2\nexit 1\n", 0755);
  plataforma::BorrarCarpeta(casa + "/.arduino15");
  guion.respuestasArchivo.push_back(std::nullopt);
  instalacion::EjecutarInstalacion(ajustes);
  const std::vector<std::string> final(guion.log.end() - 2, guion.log.end());
  EXPECT_EQ(final, (std::vector<std::string>{"-- No se indicó el archivo.", kFallo}));
  EsperarArchivosDelUsuario(false);
}

TEST_F(Fallos, PreferenciasIlegiblesNoDanSketchbook) {
  // Reading the start of this process's memory fails with an I/O error,
  // while the file itself looks like an ordinary one, even to root.
  plataforma::BorrarArchivo(casa + "/.arduino15/preferences.txt");
  ASSERT_EQ(symlink("/proc/self/mem", (casa + "/.arduino15/preferences.txt").c_str()), 0);
  std::string depuracion = Diagnostico([this] { instalacion::EjecutarInstalacion(ajustes); });
  const std::vector<std::string> final(guion.log.end() - 2, guion.log.end());
  EXPECT_EQ(final, (std::vector<std::string>{"-- Sketchbook NO encontrado.", kFallo}));
  EXPECT_NE(depuracion.find("File handling error: Input/output error\n"), std::string::npos) << depuracion;
  EsperarArchivosDelUsuario(false);
}

TEST_F(Fallos, ConfiguracionIlegibleDejaLosValoresIncorporados) {
  ASSERT_EQ(symlink("/proc/self/mem", Ruta("paquete/kovaInstaller.ini").c_str()), 0);
  ajustes = configuracion::Leer();
  EXPECT_EQ(ajustes.lastArduino, "1.8.15");
  instalacion::EjecutarInstalacion(ajustes);
  EXPECT_EQ(guion.log.back(), kExito);
}

// Settings values that would lead out of the places they name: a box
// says which value is wrong, the step fails, and nothing is removed. The
// IDE road reports it like a missing package, through the error report.
TEST_F(Fallos, ValoresDeConfiguracionQueNoSonVersiones) {
  struct Caso {
    std::string clave, valor, otras;
    std::vector<std::string> final;
    bool error;  // through the error report rather than a box
    bool libreriaNueva;
  };
  const std::vector<Caso> casos = {
      {"LastArduino", "1.8.15/../../Documents", "ForceArduino=true\n",
       {"-- Instalando Arduino 1.8.15/../../Documents ..."}, true, false},
      {"LastCorvane", "1.3.1/../../Corvane-Arduino-1.3.1", "",
       {"-- Librería de Corvane NO instalada.", kFallo}, false, false},
      {"LastArdublock", "../cv/Corvane-Ardublock-2.0.1", "",
       {"-- Herramienta Ardublock NO instalada.", kFallo}, false, true},
  };
  // Everything each value could reach: the user's documents, an earlier
  // IDE, and sound archives where the values lead. Each run's saved log
  // goes outside the home, which then must not change at all.
  Variable("XDG_STATE_HOME", Ruta("estado"));
  Escribir(casa + "/Documents/tesis.txt", "valioso");
  Escribir(casa + "/bin/arduino-1.8.15/lib/version.txt", "1.8.15\n");
  plataforma::CrearCarpetas(Ruta("paquete/installer/linux64/arduino-1.8.15"));
  plataforma::CrearCarpetas(Ruta("paquete/installer/cv/Corvane-Arduino-1.3.1"));
  Comprimir("paquete/installer/Documents-linux64.zip", {{"arduino-1.8.15/install.sh", "#!/bin/sh\n"}});
  Comprimir("paquete/installer/cv/Corvane-Arduino-1.3.1.zip", {{"Corvane/src/Corvane.h", "// Corvane 1.3.1\n"}});
  Escribir(sketchbook + "/tools/ArduBlockTool/tool/ardublock-cv.jar", "jar viejo");
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.clave);
    Escribir("paquete/kovaInstaller.ini", "[Installer]\n" + caso.otras + caso.clave + "=" + caso.valor + "\n");
    instalacion::Reiniciar();
    ajustes = configuracion::Leer();
    guion.eventos.clear();
    guion.log.clear();
    const Arbol antes = Instantanea(casa);
    std::string error;
    try {
      instalacion::EjecutarInstalacion(ajustes);
    } catch (const std::exception& e) {
      error = e.what();
    }
    const std::string mensaje = "El valor " + caso.clave + "=" + caso.valor +
                                " de kovaInstaller.ini no es una versión.\r"
                                "Una versión solo puede tener letras, números y los signos . - _ +";
    EXPECT_EQ(error, caso.error ? mensaje : "");
    if (!caso.error) {
      EXPECT_EQ(guion.Cajas().back().texto, mensaje);
    }
    ASSERT_GE(guion.log.size(), caso.final.size());
    EXPECT_EQ(std::vector<std::string>(guion.log.end() - static_cast<long>(caso.final.size()), guion.log.end()),
              caso.final);
    EXPECT_EQ(Instantanea(casa), antes);
    EXPECT_EQ(Leer(sketchbook + "/tools/ArduBlockTool/tool/ardublock-cv.jar"), "jar viejo");
    EsperarArchivosDelUsuario(caso.libreriaNueva);
  }
}

// Special files where the installer reads: a FIFO (which would block for
// ever), a link to a device without end, a file far too large. The
// settings and preferences are then unreadable like any other, the archive
// is damaged; nothing of the user's is lost. Each run has a time limit.
TEST_F(Fallos, ArchivosEspecialesNoCuelganNiAgotanLaMemoria) {
  const std::string preferencias = casa + "/.arduino15/preferences.txt";
  const std::string libreria = Ruta("paquete/installer/cv/Corvane-Arduino-1.3.1.zip");
  auto fifo = [](const std::string& camino) {
    unlink(camino.c_str());
    return mkfifo(camino.c_str(), 0600) == 0;
  };
  auto ceros = [](const std::string& camino) {
    unlink(camino.c_str());
    return symlink("/dev/zero", camino.c_str()) == 0;
  };
  struct Caso {
    std::string nombre;
    std::function<bool()> preparar;
    std::string diagnostico;          // a line the run must write
    std::vector<std::string> final;   // the log's end; empty: an archive error
  };
  const std::vector<std::string> sinSketchbook = {"-- Sketchbook NO encontrado.", kFallo};
  const std::vector<Caso> casos = {
      {"settings FIFO", [&] { return fifo(Ruta("paquete/kovaInstaller.ini")); },
       "File handling error: Not a regular file\n", {kExito}},
      {"settings /dev/zero", [&] { return ceros(Ruta("paquete/kovaInstaller.ini")); },
       "File handling error: Not a regular file\n", {kExito}},
      {"preferences FIFO", [&] { return fifo(preferencias); }, "File handling error: Not a regular file\n",
       sinSketchbook},
      {"preferences /dev/zero", [&] { return ceros(preferencias); },
       "File handling error: Not a regular file\n", sinSketchbook},
      {"preferences too large",
       [&] { return truncate(preferencias.c_str(), 5 << 20) == 0; },
       "File handling error: File too large (more than 4 MiB)\n", sinSketchbook},
      {"library archive FIFO", [&] { return fifo(libreria); }, "", {}},
      {"library archive /dev/zero", [&] { return ceros(libreria); }, "", {}},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    int fallas = EnHijo(
        [&] {
          if (!caso.preparar()) return 100;
          const std::string corvane = sketchbook + "/libraries/Corvane/src/Corvane.h";
          const std::string anterior = Leer(corvane);
          std::string error;
          const std::string diagnostico = Diagnostico([&] {
            ajustes = configuracion::Leer();
            try {
              instalacion::EjecutarInstalacion(ajustes);
            } catch (const zip::ErrorZip& e) {
              error = e.what();
            }
          });
          const bool finalBien =
              caso.final.empty()
                  ? error.find(libreria.substr(libreria.find("installer/"))) != std::string::npos
                  : guion.log.size() >= caso.final.size() &&
                        std::equal(caso.final.rbegin(), caso.final.rend(), guion.log.rbegin());
          if (!finalBien) std::fprintf(stderr, "%s / %s\n", error.c_str(), guion.log.back().c_str());
          return Fallas({finalBien, diagnostico.find(caso.diagnostico) != std::string::npos,
                         ajustes.lastArduino == "1.8.15",
                         Leer(sketchbook + "/libraries/Otra/Otra.h") == "// del usuario\n",
                         Leer(corvane) == (caso.final == std::vector<std::string>{kExito} ? "// Corvane 1.3.1\n"
                                                                                           : anterior)});
        },
        30);
    EXPECT_EQ(fallas, 0);
    // The child changed the files for real: each case starts afresh.
    for (const std::string& camino : {Ruta("paquete/kovaInstaller.ini"), preferencias, libreria}) {
      unlink(camino.c_str());
    }
    EscribirPreferencias(sketchbook);
    Comprimir("paquete/installer/cv/Corvane-Arduino-1.3.1.zip",
              {{"Corvane/src/Corvane.h", "// Corvane 1.3.1\n"}, {"Corvane/library.properties", "name=Corvane\n"}});
  }
}

TEST_F(Fallos, SketchbookDeSoloLecturaNoPierdeNada) {
  KOVA_SOLO_ROOT();
  int fallas = EnMontajePropio([this] {
    if (!MontarSoloLectura(sketchbook)) return kSinMontaje;
    bool error = false;
    try {
      instalacion::EjecutarInstalacion(ajustes);
    } catch (const zip::ErrorZip&) {
      error = true;  // shown in the standard error report
    }
    return Fallas({error, guion.log.back() == "Instalando librería Corvane ...",
                   Leer(sketchbook + "/libraries/Corvane/src/Corvane.h") == "// anterior\n",
                   Leer(sketchbook + "/libraries/Otra/Otra.h") == "// del usuario\n"});
  });
  EXPECT_EQ(fallas, 0) << QuePaso(fallas);
}

TEST_F(Fallos, SketchbookLlenoDuranteLaExtraccionNoPierdeNada) {
  KOVA_SOLO_ROOT();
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
      instalacion::EjecutarInstalacion(ajustes);
    } catch (const zip::ErrorZip& e) {
      error = std::string(e.what()).find("No space left on device") != std::string::npos;
    }
    // Staging happens beside the target folder, in the sketchbook itself.
    std::string restos = sisop::EjecutarYLeer("/usr/bin/find " + sisop::CitarArgumento(sketchbook) +
                                              " -maxdepth 2 -name .kova-*").salida;
    return Fallas({error, restos.empty(),
                   Leer(sketchbook + "/libraries/Corvane/src/Corvane.h") == "// anterior\n",
                   Leer(sketchbook + "/libraries/Otra/Otra.h") == "// del usuario\n"});
  });
  EXPECT_EQ(fallas, 0) << QuePaso(fallas);
}

}  // namespace
