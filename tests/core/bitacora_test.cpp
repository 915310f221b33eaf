// The log left behind: its text, where it goes, the previous run's copy,
// and whole runs that save it whichever way they end, even when it cannot
// be written.
#include <gtest/gtest.h>
#include <sys/utsname.h>

#include <filesystem>
#include <set>

#include "bitacora.h"
#include "entorno_prueba.h"
#include "instalacion.h"
#include "interfaz_guion.h"
#include "plataforma/archivos.h"
#include "plataforma/carpetas.h"
#include "plataforma/sistema.h"
#include "secuencia.h"
#include "ventana.h"

using namespace kova;
using kova::prueba::Diagnostico;
using kova::prueba::Leer;
using kova::prueba::PruebaKova;
using kova::prueba::Secuencia;

namespace {

// Each level of the log is checked by itself before whole runs join them. Texto gets its date and
// system line as arguments, so its result is compared exactly; the system line, the state folder
// and Guardar with its rotation follow, each against small tables of cases. The whole runs then
// take the lines that the scripted interface kept in guion.log, rebuild the expected file from
// them and compare it with the saved one after cutting out the date. Tests that derive from
// PruebaKova place their files through Ruta and Escribir and set the environment through Variable.
TEST(TextoDelLog, CabeceraLineasYErrorFinal) {
  // The header ends in a blank line even when nothing follows it, so a run without lines or error
  // gives exactly this text.
  const std::string cabecera =
      "KOVA Installer versión 1.2.9\nFecha: 2025-03-02 10:41:07\nSistema: Linux 6.1.0 x86_64\n\n";
  struct Caso {
    std::vector<std::string> lineas;
    // Empty means the run had no error, and then no "Error inesperado" line is expected.
    std::string error;
    std::string texto;
  };
  // In the last case the carriage return inside the error comes out as one space: "versión.\rUna"
  // is expected as "versión. Una", so the error still fills a single line of the log.
  const Caso casos[] = {
      {{"Detectando sistema operativo ...", "Instalación terminada OK."}, "",
       cabecera + "Detectando sistema operativo ...\nInstalación terminada OK.\n"},
      {{"Instalando librería Corvane ..."}, "No se puede escribir en Mis Sketches/libraries",
       cabecera +
           "Instalando librería Corvane ...\nError inesperado: No se puede escribir en Mis "
           "Sketches/libraries\n"},
      {{}, "", cabecera},
      // A message written for a box keeps to its one line.
      {{"Instalando librería Corvane ..."},
       "El valor LastCorvane=1/2 de kovaInstaller.ini no es una versión.\rUna versión solo puede tener letras",
       cabecera +
           "Instalando librería Corvane ...\nError inesperado: El valor LastCorvane=1/2 de kovaInstaller.ini no "
           "es una versión. Una versión solo puede tener letras\n"},
  };
  for (const Caso& caso : casos) {
    EXPECT_EQ(bitacora::Texto(caso.lineas, caso.error, "2025-03-02 10:41:07", "Linux 6.1.0 x86_64"),
              caso.texto);
  }
}

using DescripcionSistema = PruebaKova;

// The distribution's name as os-release gives it (quoted either way or
// not, from /etc or else /usr/lib), then the kernel, read here by the test.
TEST_F(DescripcionSistema, NombraElNucleoYElProcesador) {
  utsname nucleo{};
  // Stops the test on failure, because the expected texts below are built from the fields this
  // call fills.
  ASSERT_EQ(uname(&nucleo), 0);
  const std::string nucleoYProcesador = std::string(nucleo.sysname) + " " + nucleo.release + " " + nucleo.machine;
  ASSERT_EQ(std::string(nucleo.sysname), "Linux");
  struct Caso {
    // Contents of the two os-release files; an empty string means that the file is not created at
    // all.
    std::string etc, usrLib, esperado;
  };
  // The first row shows that NAME is passed over for PRETTY_NAME. The third has both files and
  // expects the one in /etc to win, "Arch" and not "Otro". With neither file the kernel part
  // stands alone, without a leading comma.
  const Caso casos[] = {
      {"NAME=Debian\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n", "",
       "Debian GNU/Linux 12 (bookworm), " + nucleoYProcesador},
      {"PRETTY_NAME='Ubuntu 22.04 LTS'\n", "", "Ubuntu 22.04 LTS, " + nucleoYProcesador},
      {"PRETTY_NAME=Arch\n", "PRETTY_NAME=Otro\n", "Arch, " + nucleoYProcesador},
      {"", "PRETTY_NAME=\"Fedora 40\"\n", "Fedora 40, " + nucleoYProcesador},
      {"", "", nucleoYProcesador},
  };
  for (const Caso& caso : casos) {
    // Both files go before each row: the "Arch" file left in /etc by the third row would otherwise
    // hide the "Fedora 40" one that the fourth puts in /usr/lib.
    QuitarDelSistema("/etc/os-release");
    QuitarDelSistema("/usr/lib/os-release");
    if (!caso.etc.empty()) Escribir("/etc/os-release", caso.etc);
    if (!caso.usrLib.empty()) Escribir("/usr/lib/os-release", caso.usrLib);
    EXPECT_EQ(plataforma::DescripcionSistema(), caso.esperado) << caso.etc << caso.usrLib;
  }
}

class CarpetaDelLog : public PruebaKova {};

TEST_F(CarpetaDelLog, EstadoDelUsuarioSegunXdgOLaCasa) {
  struct Caso {
    // nullopt leaves the variable unset, while "" sets it to nothing; both must lead to the folder
    // in the home.
    std::optional<std::string> xdg;
    std::string carpeta;
  };
  // Only an absolute XDG_STATE_HOME counts; an empty or relative one falls back to .local/state.
  // The last two rows differ in a final slash and must give the same folder, with no doubled
  // slash.
  const Caso casos[] = {
      {std::nullopt, "/home/usuario/.local/state/kova-installer/"},
      {"", "/home/usuario/.local/state/kova-installer/"},
      {"relativo/estado", "/home/usuario/.local/state/kova-installer/"},
      {Ruta("estado"), Ruta("estado") + "/kova-installer/"},
      {Ruta("estado") + "/", Ruta("estado") + "/kova-installer/"},
  };
  for (const Caso& caso : casos) {
    Variable("XDG_STATE_HOME", caso.xdg);
    EXPECT_EQ(plataforma::CarpetaEstadoInstalador(), caso.carpeta) << caso.xdg.value_or("(unset)");
  }
}

// Reads back the folder that Guardar is given, so each test can compare both kept logs and the
// complete list of entries.
class GuardarLog : public PruebaKova {
protected:
  // The names in a folder, so that nothing half-written is left over.
  static std::set<std::string> Entradas(const std::string& carpeta) {
    // A set makes the comparison independent of the order in which the directory is walked.
    std::set<std::string> nombres;
    for (const auto& e : std::filesystem::directory_iterator(carpeta)) nombres.insert(e.path().filename().string());
    return nombres;
  }
  // Ends in a slash because the log's name is appended to it directly.
  std::string carpeta() { return Ruta("estado/kova-installer/"); }
  std::string actual() { return Leer(carpeta() + "instalacion.log"); }
  std::string anterior() { return Leer(carpeta() + "instalacion.1.log"); }
};

// Saves three times: the second save moves "primera" to instalacion.1.log, and the third puts
// "segunda" there, so "primera" is gone.
TEST_F(GuardarLog, CreaLaCarpetaYGuardaElAnteriorComoPuntoUno) {
  ASSERT_TRUE(bitacora::Guardar(carpeta(), "primera\n"));
  EXPECT_EQ(actual(), "primera\n");
  EXPECT_FALSE(plataforma::ExisteArchivo(carpeta() + "instalacion.1.log"));

  ASSERT_TRUE(bitacora::Guardar(carpeta(), "segunda\n"));
  EXPECT_EQ(actual(), "segunda\n");
  EXPECT_EQ(anterior(), "primera\n");

  // Only one earlier run is kept.
  ASSERT_TRUE(bitacora::Guardar(carpeta(), "tercera\n"));
  EXPECT_EQ(actual(), "tercera\n");
  EXPECT_EQ(anterior(), "segunda\n");
  // Compares the whole listing, so a temporary file left by any of the three saves would show up
  // as an extra entry.
  EXPECT_EQ(Entradas(carpeta()), (std::set<std::string>{"instalacion.log", "instalacion.1.log"}));
}

TEST_F(GuardarLog, UnLogQueNoSePuedeEscribirNoTocaLosAnterioresYSoloLoDiceEnDepuracion) {
  // Two good saves first, so that both the current and the earlier log have known contents that
  // the failed saves could damage.
  ASSERT_TRUE(bitacora::Guardar(carpeta(), "segunda\n"));
  ASSERT_TRUE(bitacora::Guardar(carpeta(), "tercera\n"));
  // A plain file used as a parent folder: no path below it can be created.
  const std::string archivo = Escribir("archivo", "no es una carpeta\n");
  struct Caso {
    const char* nombre;
    std::function<std::string()> preparar;  // gives the folder to save in
  };
  const Caso casos[] = {
      {"no folder", [] { return std::string(); }},
      {"a file on the way", [&] { return archivo + "/kova-installer/"; }},
      {"a folder where the log goes",
       [&] {
         // Creates a folder named instalacion.log, which takes the very name the log needs.
         plataforma::CrearCarpetas(Ruta("otro/instalacion.log"));
         return Ruta("otro/");
       }},
  };
  for (const Caso& caso : casos) {
    const std::string destino = caso.preparar();
    // Starts as true so that the false expected below can only come from Guardar.
    bool guardado = true;
    const std::string depuracion = Diagnostico([&] { guardado = bitacora::Guardar(destino, "cuarta\n"); });
    EXPECT_FALSE(guardado) << caso.nombre;
    EXPECT_TRUE(depuracion.starts_with("Log not saved")) << caso.nombre << ": " << depuracion;
  }
  EXPECT_EQ(actual(), "tercera\n");
  EXPECT_EQ(anterior(), "segunda\n");
  EXPECT_EQ(Entradas(carpeta()), (std::set<std::string>{"instalacion.log", "instalacion.1.log"}));
  // The folder in the log's place must neither have been moved aside to instalacion.1.log nor have
  // gained a temporary file beside it.
  EXPECT_EQ(Entradas(Ruta("otro")), std::set<std::string>{"instalacion.log"});
}

// Runs the whole installation and compares the saved file with one rebuilt from the interface's
// own record of the lines.
class LogDeLaCorrida : public Secuencia {
protected:
  void SetUp() override {
    Secuencia::SetUp();
    // The test's machine names its distribution; the kernel's part of the
    // system line is the real one, read here by the test itself.
    Escribir("/etc/os-release", "NAME=Debian\nPRETTY_NAME=\"Debian de prueba 12 (kova)\"\nID=debian\n");
    utsname nucleo{};
    // A fatal failure in SetUp keeps the test body from running with a half-built system line.
    ASSERT_EQ(uname(&nucleo), 0);
    sistema = std::string("Debian de prueba 12 (kova), ") + nucleo.sysname + " " + nucleo.release + " " +
              nucleo.machine;
  }
  std::string Guardado() {
    return Leer(casa + "/.local/state/kova-installer/instalacion.log");
  }
  // The saved text without its date, which the test cannot know.
  std::string SinFecha(const std::string& texto) {
    const auto fecha = texto.find("Fecha: ");
    if (fecha == std::string::npos) return texto;
    return texto.substr(0, fecha) + texto.substr(texto.find('\n', fecha) + 1);
  }
  // Reads guion.log at the moment of the call, so it must be called after the run it describes and
  // before the next one.
  std::string Esperado(const std::string& error = "") {
    std::string texto = "KOVA Installer versión 1.2.9\nSistema: " + sistema + "\n\n";
    for (const auto& linea : guion.log) texto += linea + "\n";
    if (!error.empty()) texto += "Error inesperado: " + error + "\n";
    return texto;
  }
  std::string sistema;
};

TEST_F(LogDeLaCorrida, CadaFinalDejaElLogEnteroConCabecera) {
  struct Caso {
    const char* nombre;
    std::function<void(Secuencia&)> preparar;
    instalacion::Resultado resultado;
    std::string cierre;
  };
  // One after the other, each run's log becoming the previous one.
  const Caso casos[] = {
      {"OK", [](Secuencia&) {}, instalacion::Resultado::Continuar, "Instalación terminada OK."},
      {"postponed",
       [](Secuencia& s) { s.FalsoDelSistema("/usr/bin/pgrep", "echo '1240 java'"); },
       instalacion::Resultado::Postergar, "Deberá hacer esta instalación en otro momento."},
      {"failed",
       [](Secuencia& s) {
         // Replaces the fake pgrep of the case before, which would otherwise report java again and
         // postpone this run too.
         s.FalsoDelSistema("/usr/bin/pgrep", "");
         plataforma::BorrarArchivo(s.Ruta("paquete/installer/cv/Corvane-Arduino-1.3.1.zip"));
       },
       instalacion::Resultado::Fallar, "ERROR : La instalación ha fallado."},
  };
  std::string previo;
  for (const Caso& caso : casos) {
    caso.preparar(*this);
    guion.eventos.clear();
    EXPECT_EQ(instalacion::EjecutarInstalacion(ajustes), caso.resultado) << caso.nombre;
    // Fatal, because back() on an empty list is undefined.
    ASSERT_FALSE(guion.log.empty());
    EXPECT_EQ(guion.log.back(), caso.cierre) << caso.nombre;
    const std::string guardado = Guardado();
    EXPECT_EQ(SinFecha(guardado), Esperado()) << caso.nombre;
    // SinFecha removes the date line from the comparison above, so its presence is checked here.
    EXPECT_NE(guardado.find("\nFecha: 20"), std::string::npos) << caso.nombre;
    if (!previo.empty()) {
      // Compared with its date included, so the earlier log must be the same text that was saved
      // and not a new one.
      EXPECT_EQ(Leer(casa + "/.local/state/kova-installer/instalacion.1.log"), previo) << caso.nombre;
    }
    previo = guardado;
  }
}

TEST_F(LogDeLaCorrida, UnInformeDeErrorTambienDejaElLogConElError) {
  // A file where the library's folder must go: the extractor refuses.
  Escribir(sketchbook + "/libraries/Corvane", "un archivo del usuario\n");
  std::string error;
  try {
    instalacion::EjecutarInstalacion(ajustes);
    // Records the failure without leaving the test; the assertion on the empty error below then
    // ends it.
    ADD_FAILURE() << "the run should have ended with an error report";
  } catch (const std::exception& e) {
    // Copies the text, since the exception is gone once the handler ends.
    error = e.what();
  }
  ASSERT_FALSE(error.empty());
  EXPECT_EQ(guion.log.back(), "Instalando librería Corvane ...");
  EXPECT_EQ(SinFecha(Guardado()), Esperado(error));
}

// The user ended the program from an error report inside the not-found
// dialog: the run stops there, nothing after the dialog runs, and its log
// is left with the reported error, as after the main window's report.
TEST_F(LogDeLaCorrida, TerminarDentroDelDialogoCortaLaCorridaYDejaElLog) {
  QuitarIdeDelPath();
  // The answer's last member throws TerminacionPedida, standing for the user ending the program
  // while the dialog is open.
  guion.respuestasArduIde.push_back(
      {ResultadoModal::Retry, std::nullopt, [] { throw ventana::TerminacionPedida("roto"); }});
  EXPECT_THROW(instalacion::EjecutarInstalacion(ajustes), ventana::TerminacionPedida);
  EXPECT_EQ(guion.log.back(), "-- Arduino IDE NO fue encontrado.");
  EXPECT_EQ(guion.eventos.back().tipo, prueba::Evento::ArduIde);
  // The text carried by the exception, "roto", is what the log must give as its error.
  EXPECT_EQ(SinFecha(Guardado()), Esperado("roto"));
}

TEST_F(LogDeLaCorrida, UnLogQueNoSePuedeGuardarNoCambiaLaCorrida) {
  // A plain file where XDG_STATE_HOME points, so the log's folder cannot be made below it.
  Escribir("estado", "un archivo donde iría la carpeta\n");
  Variable("XDG_STATE_HOME", Ruta("estado"));
  EXPECT_EQ(instalacion::EjecutarInstalacion(ajustes), instalacion::Resultado::Continuar);
  EXPECT_EQ(guion.log.back(), "Instalación terminada OK.");
  // The failed save must not reach the user as a box, nor change the run's result.
  EXPECT_TRUE(guion.Cajas().empty());
  EXPECT_EQ(Leer(Ruta("estado")), "un archivo donde iría la carpeta\n");
}

}  // namespace
