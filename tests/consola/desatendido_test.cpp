// The unattended run: its command line, the console backend, the group
// check that asks for no password, and the real installer started without
// a display, once for each way a run can end.
#include <gtest/gtest.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>

#include "arbol.h"
#include "arranque.h"
#include "desatendido.h"
#include "entorno_prueba.h"
#include "instalacion.h"
#include "interfaz_consola.h"
#include "plataforma/archivos.h"
#include "plataforma/raiz.h"
#include "plataforma/simulacion.h"
#include "plataforma/usuario.h"
#include "secuencia.h"
#include "ejecutor.h"
#include "sisop.h"

using namespace kova;
using kova::prueba::Arbol;
using kova::prueba::Instantanea;
using kova::prueba::Leer;
using kova::prueba::Lineas;
using kova::prueba::PruebaKova;
using kova::prueba::Secuencia;

namespace {

// "--una-vez" counts only in an unattended run, after "--desatendido".
TEST(LeerOpciones, DebugSoloPrimeroYDesatendidoPrimeroOTrasDebug) {
  struct Caso {
    std::vector<const char*> argumentos;  // after the program's name
    bool depuracion, desatendido;
    bool unaVez = false;
  };
  const Caso casos[] = {
      {{}, false, false},
      {{"--debug"}, true, false},
      {{"--DEBUG"}, false, false},
      {{"x", "--debug"}, false, false},
      {{"--desatendido"}, false, true},
      {{"--debug", "--desatendido"}, true, true},
      {{"--desatendido", "--debug"}, true, true},
      {{"--desatendido", "--debug", "x"}, true, true},
      {{"x", "--desatendido"}, false, false},
      {{"--debug", "x", "--desatendido"}, true, false},
      {{"--desatendido", "x", "--debug"}, false, true},
      {{"--Desatendido"}, false, false},
      {{"--desatendido", "--una-vez"}, false, true, true},
      {{"--desatendido", "--debug", "--una-vez"}, true, true, true},
      {{"--debug", "--desatendido", "--una-vez"}, true, true, true},
      {{"--desatendido", "--una-vez", "--debug"}, false, true, true},
      {{"--una-vez", "--desatendido"}, false, false},
      {{"--una-vez"}, false, false},
      {{"--debug", "--una-vez"}, true, false},
      {{"--desatendido", "--UNA-VEZ"}, false, true},
  };
  for (const Caso& caso : casos) {
    std::vector<const char*> argv = {"kvainstaller"};
    argv.insert(argv.end(), caso.argumentos.begin(), caso.argumentos.end());
    const auto opciones = arranque::LeerOpciones(static_cast<int>(argv.size()), argv.data());
    std::string linea;
    for (const char* a : caso.argumentos) linea += std::string(a) + " ";
    EXPECT_EQ(opciones.depuracion, caso.depuracion) << linea;
    EXPECT_EQ(opciones.desatendido, caso.desatendido) << linea;
    EXPECT_EQ(opciones.unaVez, caso.unaVez) << linea;
  }
}

TEST(CodigoDeSalida, UnoPorCadaFinal) {
  EXPECT_EQ(consola::CodigoDeSalida(instalacion::Resultado::Continuar), 0);
  EXPECT_EQ(consola::CodigoDeSalida(instalacion::Resultado::Postergar), 2);
  EXPECT_EQ(consola::CodigoDeSalida(instalacion::Resultado::Fallar), 1);
}

// What a console backend wrote on each of its two streams.
class Consola : public PruebaKova {
protected:
  void SetUp() override {
    PruebaKova::SetUp();
    log_ = std::tmpfile();
    avisos_ = std::tmpfile();
    ASSERT_TRUE(log_ && avisos_);
  }
  void TearDown() override {
    std::fclose(log_);
    std::fclose(avisos_);
    PruebaKova::TearDown();
  }
  static std::string Contenido(std::FILE* f) {
    std::rewind(f);
    std::string texto;
    for (int c; (c = std::fgetc(f)) != EOF;) texto += static_cast<char>(c);
    return texto;
  }
  std::FILE* log_ = nullptr;
  std::FILE* avisos_ = nullptr;
};

TEST_F(Consola, LineasALaSalidaCajasYDialogosConSuRespuestaAlOtroFlujo) {
  consola::InterfazConsola interfaz(log_, avisos_);
  EXPECT_TRUE(interfaz.Desatendida());
  interfaz.LimpiarLog();
  interfaz.AgregarLinea("Detectando sistema operativo ...");
  interfaz.Repintar();
  interfaz.CursorOcupado(true);
  interfaz.AgregarLinea("-- OK sistema operativo Linux de 64 bits.");

  EXPECT_EQ(interfaz.MessageDlg("Actualizar", "Ya está instalado Arduino IDE versión 1.6.5.\r¿ Desea actualizar ?",
                                TipoMensaje::Confirmacion, {Boton::Ok, Boton::Cancel}, Boton::Cancel),
            Boton::Cancel);
  EXPECT_EQ(interfaz.MessageDlg("", "Es muy probable\rcon la versión 1.6.5 !", TipoMensaje::Informacion,
                                {Boton::Ok}, Boton::Ok),
            Boton::Ok);
  interfaz.ShowMessage("El usuario x debe pertencer al grupo dialout.\rA continuación ...\r\r");
  EXPECT_EQ(interfaz.AbrirArchivo("Text files|*.txt"), std::nullopt);
  EXPECT_EQ(interfaz.MostrarFormArduIde(), ResultadoModal::Cancel);
  EXPECT_EQ(interfaz.CaminoEjecutable(), "");

  EXPECT_EQ(Contenido(log_),
            "Detectando sistema operativo ...\n-- OK sistema operativo Linux de 64 bits.\n");
  EXPECT_EQ(Contenido(avisos_),
            "Caja \"Actualizar\": Ya está instalado Arduino IDE versión 1.6.5. ¿ Desea actualizar ? -> Cancelar\n"
            "Caja: Es muy probable con la versión 1.6.5 ! -> Aceptar\n"
            "Caja: El usuario x debe pertencer al grupo dialout. A continuación ... -> Aceptar\n"
            "Diálogo de archivo (Text files|*.txt): cancelado\n"
            "Diálogo de Arduino IDE no encontrado: cancelado\n");
}

TEST_F(Consola, LasPausasDuranLoPedido) {
  consola::InterfazConsola interfaz(log_, avisos_);
  const auto inicio = std::chrono::steady_clock::now();
  interfaz.Esperar(120);
  EXPECT_GE(std::chrono::steady_clock::now() - inicio, std::chrono::milliseconds(120));
}

class GrupoDialout : public PruebaKova {};

TEST_F(GrupoDialout, OrdenPendienteConElNombreDelUsuarioDelProceso) {
  struct Caso {
    std::string grupos;  // what /usr/bin/id prints
    std::string usuario;  // the process's login name
    std::string orden;
  };
  const Caso casos[] = {
      {"uid=1000(maria) gid=1000(maria) grupos=20(dialout)", "maria", ""},
      {"uid=1000(maria) gid=1000(maria) grupos=1000(maria)", "maria", "usermod -aG dialout maria"},
      {"uid=1000(maria) gid=1000(maria)", "maria; rm -rf ~", "usermod -aG dialout <usuario>"},
      {"", "", "usermod -aG dialout <usuario>"},
  };
  // USER can say anything: the command names the process's own user.
  Variable("USER", "root");
  for (const Caso& caso : casos) {
    FalsoDelSistema("/usr/bin/id", "echo '" + caso.grupos + "'");
    plataforma::SimularUsuario(plataforma::Usuario{"1000", caso.usuario, "/home/" + caso.usuario});
    EXPECT_EQ(sisop::OrdenPendienteGrupoDialout(), caso.orden) << caso.grupos << " / " << caso.usuario;
  }
}

TEST_F(Secuencia, DesatendidoNingunaHerramientaDePrivilegiosSeArranca) {
  guion.desatendida = true;
  FalsoDelSistema("/usr/bin/id", "echo 'uid=1000(usuario) gid=1000(usuario) grupos=1000(usuario)'");
  Variable("KOVA_HERRAMIENTA", Ruta("herramienta-arrancada"));
  for (const char* herramienta : {"/usr/bin/gksudo", "/usr/bin/gksu", "/usr/bin/pkexec"}) {
    FalsoDelSistema(herramienta, "echo \"$0 $*\" >> \"$KOVA_HERRAMIENTA\"");
  }
  EXPECT_EQ(instalacion::EjecutarInstalacion(ajustes), instalacion::Resultado::Continuar);
  EXPECT_FALSE(plataforma::ExisteArchivo(Ruta("herramienta-arrancada")))
      << Leer(Ruta("herramienta-arrancada"));
  EXPECT_TRUE(guion.Cajas().empty());
}

// The word size the log names for this machine ("" for a processor the
// installer does not know).
std::string Bits() {
  utsname nucleo{};
  uname(&nucleo);
  const std::string maquina = nucleo.machine;
  if (maquina == "x86_64") return "64";
  if (maquina == "i686" || maquina == "i386") return "32";
  return "";
}

struct Salida {
  int estado = -1;
  std::string log, avisos;
};

// The computer of Secuencia for the real program: the system programs are
// the machine's own ("/bin/uname", "/usr/bin/id", "/usr/bin/which" ...),
// every other program comes from the test's folders only (PATH), and there
// is no display.
class Desatendido : public Secuencia {
protected:
  void SetUp() override {
    Secuencia::SetUp();
    if (Bits().empty()) GTEST_SKIP() << "a processor the installer does not know";
    // The program sees the machine's own root, and so does the test from
    // here on; only PATH and the home folder lead into the test's folder.
    // HOME, a folder of the test's own user, is the installer's home.
    plataforma::SimularRaiz("");
    plataforma::SimularUsuario(std::nullopt);
    // The installer takes the package beside itself: a copy of it goes
    // into the package, as a user finds it after unpacking one.
    instalador_ = Ruta("paquete/kvainstaller");
    std::filesystem::copy_file(KOVA_INSTALADOR, instalador_);
    std::filesystem::permissions(instalador_, std::filesystem::perms::owner_all);
    Variable("DISPLAY", std::nullopt);
    Variable("WAYLAND_DISPLAY", std::nullopt);
  }

  // How the installer's standard streams are when it starts.
  enum class Flujos {
    Archivos,      // output and errors into files the test reads
    SinLector,     // output a pipe that nobody reads
    Cerrados,      // input and output closed, errors into a file
  };

  // Runs the installer from the package folder with these arguments.
  Salida Correr(const std::vector<std::string>& argumentos, Flujos flujos = Flujos::Archivos) {
    const bool cerrarSalida = flujos == Flujos::SinLector;
    const std::string log = Ruta("stdout"), avisos = Ruta("stderr");
    std::vector<std::string> items = {instalador_};
    items.insert(items.end(), argumentos.begin(), argumentos.end());
    std::vector<char*> argv;
    for (auto& a : items) argv.push_back(a.data());
    argv.push_back(nullptr);
    int tuberia[2] = {-1, -1};
    if (cerrarSalida && pipe(tuberia) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
      if (!std::freopen(avisos.c_str(), "w", stderr)) _exit(126);
      if (cerrarSalida) {
        dup2(tuberia[1], STDOUT_FILENO);
      } else if (flujos == Flujos::Cerrados) {
        close(STDIN_FILENO);
        close(STDOUT_FILENO);
      } else if (!std::freopen(log.c_str(), "w", stdout)) {
        _exit(126);
      }
      execv(argv[0], argv.data());
      _exit(127);
    }
    if (cerrarSalida) {
      close(tuberia[0]);
      close(tuberia[1]);
    }
    int estado = 0;
    waitpid(pid, &estado, 0);
    Salida salida;
    salida.estado = WIFEXITED(estado) ? WEXITSTATUS(estado) : 128 + WTERMSIG(estado);
    salida.log = Leer(log);
    salida.avisos = Leer(avisos);
    return salida;
  }

  std::string Guardado() { return Leer(casa + "/.local/state/kova-installer/instalacion.log"); }

  // The lines of the log up to the dialout check, for this machine.
  std::vector<std::string> Inicio() {
    std::vector<std::string> lineas = {"Detectando sistema operativo ...",
                                       "-- OK sistema operativo Linux de " + Bits() + " bits."};
    if (geteuid() == 0) {
      lineas.push_back("-- Ejecutando como root: se instala solo en la cuenta de root (" + Casa() +
                       "). Para otro usuario, ejecute el instalador como ese usuario.");
    }
    lineas.insert(lineas.end(), {"Verificando si Arduino se está ejecutando ...",
                                 "Buscando instalación de Arduino IDE ...", "-- OK Arduino IDE 1.8.15 instalado",
                                 "-- Verificando que el usuario pertenezca al grupo dialout ..."});
    return lineas;
  }

  // A process of this user's that the system's pgrep takes for a running
  // IDE: a script named "java" with "arduino" on its command line, as the
  // IDE's own process has. Ended with its sleep when the test ends.
  void IdeEnEjecucion() {
    const std::string java = Escribir("java/java", "#!/bin/sh\nsleep 60\n", 0755);
    const pid_t pid = fork();
    if (pid == 0) {
      setpgid(0, 0);
      execl(java.c_str(), java.c_str(), "arduino", static_cast<char*>(nullptr));
      _exit(127);
    }
    ASSERT_GT(pid, 0);
    ide_ = std::shared_ptr<void>(nullptr, [pid](void*) {
      kill(-pid, SIGTERM);
      waitpid(pid, nullptr, 0);
    });
    const std::string comm = "/proc/" + std::to_string(pid) + "/comm";
    for (int i = 0; i < 500 && Leer(comm) != "java\n"; ++i) usleep(10000);
    ASSERT_EQ(Leer(comm), "java\n");
  }
  std::shared_ptr<void> ide_;

  // The line about the dialout group, when the user running the tests is
  // not in it.
  std::vector<std::string> Dialout() {
    if (sisop::EjecutarYLeer("/usr/bin/id").salida.find("(dialout)") != std::string::npos) return {};
    return {"-- El usuario debe pertenecer al grupo dialout. Un administrador debe ejecutar: "
            "usermod -aG dialout " + plataforma::UsuarioDeLaPlataforma().nombre};
  }

  // The serial check's lines for this machine, as the check itself reads
  // it (its answers are tested on made-up machines elsewhere): the test
  // machines have no board and no brltty, one that has either still runs
  // this test.
  std::vector<std::string> PuertoSerie() {
    sisop::sisOpActual = sisop::soLinux;
    guion.log.clear();
    instalacion::VerificarPuertoSerie();
    return guion.log;
  }

private:
  std::string instalador_;
};

TEST_F(Desatendido, CadaFinalConSuEstadoSuLogYSusCajas) {
  const std::string ok = "Instalación terminada OK.";
  const std::string postergada = "Deberá hacer esta instalación en otro momento.";
  const std::string fallo = "ERROR : La instalación ha fallado.";
  struct Caso {
    const char* nombre;
    std::function<void()> preparar;
    int estado;
    std::string ultimaLinea;
    std::string ultimoAviso;  // "" when nothing goes to standard error
  };
  const Caso casos[] = {
      {"OK", [] {}, 0, ok, ""},
      {"IDE running", [&] { IdeEnEjecucion(); }, 2, postergada,
       "Caja \"En ejecución\": Se detectó que Arduino IDE está en ejecución ! Debe cerrarlo para "
       "realizar esta instalación. -> Aceptar"},
      {"IDE not found",
       [&] {
         ide_.reset();
         QuitarIdeDelPath();
       },
       2, postergada, "Diálogo de Arduino IDE no encontrado: cancelado"},
      {"library missing",
       [&] {
         EnPath(ide);
         plataforma::BorrarArchivo(Ruta("paquete/installer/cv/Corvane-Arduino-1.3.1.zip"));
       },
       1, fallo,
       "Caja: No existe el archivo installer/cv/Corvane-Arduino-1.3.1.zip ! ¿Descomprimió el "
       "instalador en un directorio temporal? -> Aceptar"},
  };
  for (const Caso& caso : casos) {
    caso.preparar();
    const Salida salida = Correr({"--desatendido"});
    EXPECT_EQ(salida.estado, caso.estado) << caso.nombre;
    const auto lineas = Lineas(salida.log);
    ASSERT_FALSE(lineas.empty()) << caso.nombre;
    EXPECT_EQ(lineas.back(), caso.ultimaLinea) << caso.nombre;
    const auto avisos = Lineas(salida.avisos);
    EXPECT_EQ(avisos.empty() ? "" : avisos.back(), caso.ultimoAviso) << caso.nombre << ": " << salida.avisos;
    // The saved log holds the same lines after its header.
    const std::string guardado = Guardado();
    EXPECT_EQ(guardado.substr(guardado.find("\n\n") + 2), salida.log) << caso.nombre;
  }
}

TEST_F(Desatendido, ElCaminoCompletoLineaALinea) {
  const Salida salida = Correr({"--desatendido"});
  ASSERT_EQ(salida.estado, 0) << salida.avisos;
  std::vector<std::string> esperado = Inicio();
  const auto dialout = Dialout();
  esperado.insert(esperado.end(), dialout.begin(), dialout.end());
  esperado.insert(esperado.end(),
                  {"Buscando archivo de preferencias de Arduino IDE ...",
                   "-- OK preferencias ubicado en " + Casa() + "/.arduino15/preferences.txt",
                   "Buscando ubicación sketchbook de Arduino IDE ...",
                   "-- OK sketchbook ubicado en " + sketchbook, "Instalando librería Corvane ...",
                   "-- OK librería de Corvane en sketchbook.", "Instalando herramienta Ardublock ...",
                   "-- OK herramienta Ardublock en sketchbook."});
  const auto puertoSerie = PuertoSerie();
  esperado.insert(esperado.end(), puertoSerie.begin(), puertoSerie.end());
  esperado.push_back("Instalación terminada OK.");
  EXPECT_EQ(Lineas(salida.log), esperado);
  EXPECT_EQ(salida.avisos, "");
  EXPECT_EQ(Leer(sketchbook + "/libraries/Corvane/src/Corvane.h"), "// Corvane 1.3.1\n");
  EXPECT_EQ(Leer(sketchbook + "/ardublock_sandbox/ardublock_sandbox.ino"),
            "// Waiting code from Ardublock ...\n");
}

// Once per user: the first run installs and leaves its record beside the
// saved log; the next ones only check, in a moment and touching nothing,
// that this package's installation is still there. A library removed, or
// another package, and the installation runs again.
TEST_F(Desatendido, UnaVezInstalaLaPrimeraYDespuesSoloComprueba) {
  const std::string estado = casa + "/.local/state/kova-installer";
  const Salida primera = Correr({"--desatendido", "--una-vez"});
  ASSERT_EQ(primera.estado, 0) << primera.avisos;
  EXPECT_EQ(Lineas(primera.log).back(), "Instalación terminada OK.");
  EXPECT_NE(Leer(estado + "/instalado.ini").find("Sketchbook=\"" + sketchbook + "\""), std::string::npos);

  const Arbol sketchbookAntes = Instantanea(sketchbook), estadoAntes = Instantanea(estado);
  const auto inicio = std::chrono::steady_clock::now();
  const Salida segunda = Correr({"--desatendido", "--una-vez"});
  const auto duracion = std::chrono::steady_clock::now() - inicio;
  EXPECT_EQ(segunda.estado, 0) << segunda.avisos;
  EXPECT_EQ(segunda.log, "KOVA Installer ya está instalado para este usuario.\n");
  EXPECT_EQ(segunda.avisos, "");
  EXPECT_EQ(Instantanea(sketchbook), sketchbookAntes);
  EXPECT_EQ(Instantanea(estado), estadoAntes) << "not even the saved log is rotated";
  EXPECT_LT(duracion, std::chrono::seconds(1));

  // Without --una-vez the installation always runs.
  EXPECT_EQ(Lineas(Correr({"--desatendido"}).log).back(), "Instalación terminada OK.");

  plataforma::BorrarCarpeta(sketchbook + "/libraries/Corvane");
  const Salida sinLibreria = Correr({"--desatendido", "--una-vez"});
  EXPECT_EQ(Lineas(sinLibreria.log).back(), "Instalación terminada OK.");
  EXPECT_EQ(Leer(sketchbook + "/libraries/Corvane/src/Corvane.h"), "// Corvane 1.3.1\n");

  // The next term's package: same versions in the settings, another archive.
  Comprimir("paquete/installer/cv/Corvane-Arduino-1.3.1.zip", {{"Corvane/src/Corvane.h", "// Corvane 1.3.1b\n"}});
  const Salida otroPaquete = Correr({"--desatendido", "--una-vez"});
  EXPECT_EQ(Lineas(otroPaquete.log).back(), "Instalación terminada OK.");
  EXPECT_EQ(Leer(sketchbook + "/libraries/Corvane/src/Corvane.h"), "// Corvane 1.3.1b\n");
  EXPECT_EQ(Correr({"--desatendido", "--una-vez"}).log, "KOVA Installer ya está instalado para este usuario.\n");
}

// The user moves the sketchbook in the IDE's preferences: the next login
// installs into the folder the IDE now uses, and the one after only checks.
TEST_F(Desatendido, UnaVezSigueAlSketchbookQueNombraElIde) {
  ASSERT_EQ(Correr({"--desatendido", "--una-vez"}).estado, 0);
  const std::string nuevo = Ruta("Documentos/Mis proyectos");
  EscribirPreferencias(nuevo);

  const Salida movido = Correr({"--desatendido", "--una-vez"});
  EXPECT_EQ(movido.estado, 0) << movido.avisos;
  EXPECT_EQ(Lineas(movido.log).back(), "Instalación terminada OK.");
  EXPECT_EQ(Leer(nuevo + "/libraries/Corvane/src/Corvane.h"), "// Corvane 1.3.1\n");
  EXPECT_EQ(Correr({"--desatendido", "--una-vez"}).log, "KOVA Installer ya está instalado para este usuario.\n");

  // Preferences gone (the IDE writes them again at its next start): the
  // installation runs again and leaves them, as at a first login.
  plataforma::BorrarCarpeta(casa + "/.arduino15");
  Variable("KOVA_IDE_ESCRIBE", "0");
  const Salida sinPreferencias = Correr({"--desatendido", "--una-vez"});
  EXPECT_EQ(Lineas(sinPreferencias.log).back(), "Instalación terminada OK.") << sinPreferencias.log;
  EXPECT_EQ(Correr({"--desatendido", "--una-vez"}).log, "KOVA Installer ya está instalado para este usuario.\n");
}

// At a login nothing may open a window, not even the IDE's: for a user
// who never started the IDE, its preferences are written for it, naming
// the sketchbook it would have chosen.
TEST_F(Desatendido, UnaVezNoArrancaElIdeYLeEscribeSusPreferencias) {
  plataforma::BorrarCarpeta(casa + "/.arduino15");
  Variable("KOVA_IDE_ESCRIBE", "0");
  const Salida salida = Correr({"--desatendido", "--una-vez"});
  EXPECT_EQ(salida.estado, 0) << salida.log << salida.avisos;
  EXPECT_FALSE(plataforma::ExisteArchivo(Ruta("ide.log"))) << Leer(Ruta("ide.log"));
  const auto lineas = Lineas(salida.log);
  EXPECT_NE(std::find(lineas.begin(), lineas.end(), "-- Preferencias de Arduino IDE creadas con el sketchbook de siempre."),
            lineas.end());
  EXPECT_EQ(Leer(casa + "/.arduino15/preferences.txt"), "sketchbook.path=" + Casa() + "/Arduino\n");
  EXPECT_EQ(Leer(casa + "/Arduino/libraries/Corvane/src/Corvane.h"), "// Corvane 1.3.1\n");
}

TEST_F(Desatendido, UnInformeDeErrorTerminaConUnoYLoDiceEnErrores) {
  // A file where the library's folder must go: the extractor refuses.
  Escribir(sketchbook + "/libraries/Corvane", "un archivo del usuario\n");
  const Salida salida = Correr({"--desatendido"});
  EXPECT_EQ(salida.estado, 1);
  EXPECT_EQ(Lineas(salida.log).back(), "Instalando librería Corvane ...");
  const auto avisos = Lineas(salida.avisos);
  ASSERT_FALSE(avisos.empty());
  EXPECT_TRUE(avisos.back().starts_with("Error: ")) << salida.avisos;
  EXPECT_NE(Guardado().find("\nError inesperado: " + avisos.back().substr(7) + "\n"), std::string::npos)
      << Guardado();
  EXPECT_EQ(Leer(sketchbook + "/libraries/Corvane"), "un archivo del usuario\n");
}

// An error whose text was written for a box (its line breaks are "\r")
// keeps to one line on the terminal and in the saved log: a bare CR would
// send the terminal back to the line's start and overprint it.
TEST_F(Desatendido, UnErrorDeVariasLineasQuedaEnUnaSola) {
  Escribir("paquete/kovaInstaller.ini", "[Installer]\nForceArduino=true\nLastArduino=1/2\n");
  const Salida salida = Correr({"--desatendido"});
  EXPECT_EQ(salida.estado, 1);
  const std::string linea =
      "El valor LastArduino=1/2 de kovaInstaller.ini no es una versi\xC3\xB3n. "
      "Una versi\xC3\xB3n solo puede tener letras, n\xC3\xBAmeros y los signos . - _ +";
  EXPECT_EQ(salida.avisos, "Error: " + linea + "\n");
  EXPECT_NE(Guardado().find("\nError inesperado: " + linea + "\n"), std::string::npos) << Guardado();
}

TEST_F(Desatendido, DebugEnCualquierOrdenYSoloConLaPalabraExacta) {
  struct Caso {
    std::vector<std::string> argumentos;
    bool diagnostico;
  };
  // Without it, ElCaminoCompletoLineaALinea sees no diagnostic line.
  const Caso casos[] = {
      {{"--debug", "--desatendido"}, true},
      {{"--desatendido", "--debug"}, true},
      {{"--desatendido", "--DEBUG"}, false},
  };
  for (const Caso& caso : casos) {
    const Salida salida = Correr(caso.argumentos);
    EXPECT_EQ(salida.estado, 0) << caso.argumentos.back();
    // The IDE's search writes what `which` found as a diagnostic line.
    EXPECT_EQ(salida.log.find("which arduino = ") != std::string::npos, caso.diagnostico)
        << caso.argumentos.front() << " " << caso.argumentos.back();
    EXPECT_EQ(Lineas(salida.log).back(), "Instalación terminada OK.");
  }
}

TEST_F(Desatendido, UnaSalidaQueNadieLeeNoCortaLaInstalacion) {
  const Salida salida = Correr({"--desatendido"}, Flujos::SinLector);
  EXPECT_EQ(salida.estado, 0);
  const std::string guardado = Guardado();
  EXPECT_EQ(guardado.substr(guardado.rfind('\n', guardado.size() - 2) + 1), "Instalación terminada OK.\n");
  EXPECT_EQ(Leer(sketchbook + "/ardublock_sandbox/ardublock_sandbox.ino"),
            "// Waiting code from Ardublock ...\n");
}

// Started with standard input and output closed, as some launchers and
// services start programs: the pipes of the captured programs must not
// take those numbers, or their output (the processor's architecture, the
// IDE's path) is lost and the run goes wrong.
TEST_F(Desatendido, ConLosFlujosEstandarCerradosLeeLoQueDicenLosProgramas) {
  const Salida normal = Correr({"--desatendido"});
  ASSERT_EQ(normal.estado, 0) << normal.avisos;
  const std::string esperado = Guardado();
  plataforma::BorrarArchivo(casa + "/.local/state/kova-installer/instalacion.log");
  const Salida salida = Correr({"--desatendido"}, Flujos::Cerrados);
  EXPECT_EQ(salida.estado, 0) << salida.avisos;
  EXPECT_EQ(salida.avisos, "");
  const std::string guardado = Guardado();
  EXPECT_EQ(guardado.substr(guardado.find("\n\n") + 2), esperado.substr(esperado.find("\n\n") + 2));
  EXPECT_NE(guardado.find("-- OK sistema operativo Linux de " + Bits() + " bits.\n"), std::string::npos) << guardado;
}

}  // namespace
