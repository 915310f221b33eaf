// The whole install sequence, from "Instalar" to the closing line, through
// the scripted backend: every road that matters, with its exact log, its
// boxes, the sum of its pauses and the files left in the sketchbook.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>

#include "arduinoide.h"
#include "entorno_prueba.h"
#include "configuracion.h"
#include "instalacion.h"
#include "plataforma/archivos.h"
#include "plataforma/simulacion.h"
#include "plataforma/usuario.h"
#include "secuencia.h"

using namespace kova;
using kova::prueba::Caja;
using kova::prueba::Leer;
using kova::prueba::PruebaKova;
using kova::prueba::Secuencia;

namespace {

using Lineas = std::vector<std::string>;

// Takes the left side by value, so shared constants such as kDialout stay unchanged when a longer
// log is built from them. Chained sums run left to right, so an expected log reads in the order in
// which it is written.
Lineas operator+(Lineas a, const Lineas& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Covers the three lines up to the check for a running IDE. The unknown system and the unknown
// architecture end after the second line, so those roads spell out their own log.
Lineas Sistema(const std::string& nombre = "Linux", const std::string& arquitectura = "64") {
  return {"Detectando sistema operativo ...",
          "-- OK sistema operativo " + nombre + " de " + arquitectura + " bits.",
          "Verificando si Arduino se está ejecutando ..."};
}

// The version is the text expected in the log, which can be shorter than the installed one: the
// distribution's "1.8.19+dfsg1-1" is expected as "1.8.19".
Lineas Encontrado(const std::string& version = "1.8.15") {
  return {"Buscando instalación de Arduino IDE ...", "-- OK Arduino IDE " + version + " instalado"};
}

// Kept as a list of one so that it can be added with +. The Linux roads have it between the IDE
// and the preferences; the Windows and Wine logs leave it out.
const Lineas kDialout = {"-- Verificando que el usuario pertenezca al grupo dialout ..."};
// The serial check and the closing line of a run with no board plugged in.
const Lineas kCierre = {"Verificando el puerto serie de la placa ...",
                        "-- No hay ninguna placa conectada: al conectarla aparecerá en el menú Herramientas > "
                        "Puerto de Arduino IDE.",
                        "Instalación terminada OK."};
// Logged when the preferences are missing and the IDE is started to write them. It comes once if
// that run produces the file and twice if it does not.
const Lineas kArranque = {"-- Intentando arrancar Arduino IDE en background ...",
                          "-- Debe cerrar la ventana de Arduino que aparecerá ..."};
// Expected for accepted and for forced upgrades alike. When the IDE package is missing, the first
// line is logged and the exception comes before the second.
const Lineas kActualizacion = {"-- Instalando Arduino 1.8.15 ...",
                               "-- Instalación de Arduino finalizada."};
// The closing line when a step reports that it failed. A step that throws ends the log without it,
// which is what ErrorInesperado checks.
const std::string kFallo = "ERROR : La instalación ha fallado.";
// Closes the roads that stop with nothing broken: the IDE is running, or the search for it was
// given up.
const std::string kPostergada = "Deberá hacer esta instalación en otro momento.";

Lineas Preferencias(const std::string& archivo) {
  return {"Buscando archivo de preferencias de Arduino IDE ...",
          "-- OK preferencias ubicado en " + archivo};
}

// The library comes before the tool, and each announcement is followed by its result. Roads that
// fail at one of the two cannot use this block and continue from HastaElSketchbook instead.
Lineas Componentes(const std::string& sketchbook) {
  return {"Buscando ubicación sketchbook de Arduino IDE ...",
          "-- OK sketchbook ubicado en " + sketchbook,
          "Instalando librería Corvane ...",
          "-- OK librería de Corvane en sketchbook.",
          "Instalando herramienta Ardublock ...",
          "-- OK herramienta Ardublock en sketchbook."};
}

// The road up to a found sketchbook on Linux.
Lineas HastaElSketchbook(Secuencia& s) {
  // Ends right after the sketchbook is found, so that the caller can add the lines of the library
  // or tool step that fails.
  return Sistema() + Encontrado() + kDialout + Preferencias(s.Casa() + "/.arduino15/preferences.txt") +
         Lineas{"Buscando ubicación sketchbook de Arduino IDE ...",
                "-- OK sketchbook ubicado en " + s.sketchbook};
}

// The box shown for an archive missing from the package.
std::vector<Caja> CajaArchivoFaltante(const std::string& archivo) {
  // `archivo` is the path relative to the package folder, as the user sees it. The boxes separate
  // their lines with \r, so a \n here would not match.
  return {{"", "No existe el archivo " + archivo + " !\r¿Descomprimió el instalador en un directorio temporal?",
           {Boton::Ok}}};
}

const Caja kCajaActualizar = {"Actualizar",
                              "Ya está instalado Arduino IDE versión 1.6.5.\r"
                              "¿ Desea actualizar Arduino IDE a la versión 1.8.15 ?",
                              {Boton::Ok, Boton::Cancel}};

// The box that follows a declined upgrade.
const Caja kCajaRechazada = {"",
                             "Es muy probable que Ardublock no funcione correctamente\r"
                             "con la versión 1.6.5 de Arduino !",
                             {Boton::Ok}};

// One road through the installation. The expectations are functions and not values because the
// table is built before any fixture exists, while the paths they contain belong to the fixture of
// the running test.
struct Camino {
  // Becomes the last part of the test's name, so it must be unique in the table and hold just
  // letters, digits or underscores, as GoogleTest demands.
  std::string nombre;
  // Runs before the installation and changes the default scene, in which everything is found, into
  // the one this road needs.
  std::function<void(Secuencia&)> preparar;
  // Called after the installation, so it sees the paths that `preparar` changed and may also check
  // files that the run left behind.
  std::function<Lineas(Secuencia&)> log;
  // The complete list in order of appearance. An empty list means that no box may appear.
  std::function<std::vector<Caja>(Secuencia&)> cajas;
  // The sum of all pauses in milliseconds. It shows how often the sequence looked and waited,
  // which the log alone does not reveal.
  int pausas;
  bool instalado;  // library, tool and sandbox newly in the sketchbook
};

// GoogleTest prints the parameter through this operator when a test fails; without it the message
// would show the raw bytes of the object.
std::ostream& operator<<(std::ostream& os, const Camino& c) { return os << c.nombre; }

// GoogleTest builds a new fixture for each road, so `preparar` may overwrite members such as `ide`
// or `sketchbook` without affecting the next one.
class SecuenciaCompleta : public Secuencia, public ::testing::WithParamInterface<Camino> {};

// Prepares the scene, runs the whole installation and then compares everything recorded. The order
// matters: `log` and `cajas` are evaluated after the run and read the fixture as `preparar` left
// it.
TEST_P(SecuenciaCompleta, DeInstalarALaLineaFinal) {
  const Camino& camino = GetParam();
  camino.preparar(*this);
  instalacion::EjecutarInstalacion(ajustes);

  // Compares whole lists, so an extra, missing or swapped line fails the road just as a wrong text
  // does.
  EXPECT_EQ(guion.log, camino.log(*this));
  EXPECT_EQ(guion.Cajas(), camino.cajas(*this));
  EXPECT_EQ(guion.TotalPausas(), camino.pausas);
  EXPECT_FALSE(guion.cursorOcupado) << "the busy cursor must be back to normal";
  if (camino.instalado) {
    // Compares contents and not mere presence: a file left over from an earlier version would
    // exist too, but would not carry the text of 1.3.1.
    EXPECT_EQ(Leer(sketchbook + "/libraries/Corvane/src/Corvane.h"), "// Corvane 1.3.1\n");
    EXPECT_EQ(Leer(sketchbook + "/tools/RodeDodavUZAdov/tool/ardublock-cv.jar"), "jar 2.0.1\n");
    EXPECT_EQ(Leer(sketchbook + "/ardublock_sandbox/ardublock_sandbox.ino"),
              "// Waiting code from Ardublock ...\n");
  } else {
    // The sandbox is checked because a failed road may well have the other files: two roads plant
    // older ones, and FaltaLaHerramienta has already installed the library when it fails.
    EXPECT_FALSE(plataforma::ExisteArchivo(sketchbook + "/ardublock_sandbox/ardublock_sandbox.ino"));
  }
}

// For roads without boxes. The lambda ignores the fixture and fits the type of Camino::cajas; the
// comparison with its empty list fails on any box shown.
auto Sin() {
  return [](Secuencia&) { return std::vector<Caja>{}; };
}

// Linux with the IDE found at once and its preferences present.
Lineas LinuxCompleto(Secuencia& s, const Lineas& ide = Encontrado()) {
  // `ide` replaces the whole search block. Upgrade lines are passed in with it, since an upgrade
  // happens after the search and before the dialout check.
  return Sistema() + ide + kDialout +
         Preferencias(s.Casa() + "/.arduino15/preferences.txt") + Componentes(s.sketchbook) +
         kCierre;
}

// 500 + 1000 + 500: the IDE's preferences are found at the first look.
constexpr int kEsperaPreferencias = 2000;
// InstalarArduino 1000, then 4000 + 1000 + GenerarPreferencias 2000 + 3000.
constexpr int kEsperaActualizacion = 11000;

// A small IDE package whose install script puts the new IDE on PATH.
void PaqueteIde(Secuencia& s) {
  // The path must be the one the installer expects for 64-bit Linux. The install script finds its
  // own folder through $0, so the link points to wherever the package was unpacked, and -f lets it
  // replace the link of an older IDE.
  s.Comprimir("paquete/installer/linux64/arduino-1.8.15-linux64.zip",
              {{"arduino-1.8.15/lib/version.txt", "1.8.15\n"},
               {"arduino-1.8.15/arduino", "#!/bin/sh\necho \"$*\" >> \"$KOVA_IDE_LOG\"\n"},
               {"arduino-1.8.15/install.sh",
                "#!/bin/sh\n/bin/ln -sf \"$(/usr/bin/dirname \"$0\")/arduino\" \"$KOVA_BIN\"/arduino\n"}});
  // The script reads KOVA_BIN when it runs, so the variable must be set before the installation
  // starts.
  s.Variable("KOVA_BIN", s.binFalso);
}

// The preferences, and the fake IDE when it writes them, name `carpeta`.
void OtroSketchbook(Secuencia& s, const std::string& carpeta) {
  // Three places have to agree: the member used by the expectations, the variable read by the fake
  // IDE and the preferences read by the installer. If one is forgotten, the files are looked for
  // in a different folder from the one that was used.
  s.sketchbook = carpeta;
  s.Variable("KOVA_SKETCHBOOK", carpeta);
  s.EscribirPreferencias(carpeta);
}

// Makes the installer take the host for Windows or Wine through environment variables, a scripted
// registry and fake programs. Call it before setting other variables or answers for the road.
void Windows(Secuencia& s, const char* os = "Windows") {
  // The reduced PATH hides the host's own programs. With this PATH alone the system is reported as
  // Unknown; the variables that follow are what make it Windows.
  s.Variable("PATH", s.binFalso);
  s.Variable("OS", "Windows_NT");
  s.Variable("PROCESSOR_ARCHITECTURE", "AMD64");
  // Wine also gets the Windows variables above, so this one is the variable that tells the two
  // apart.
  if (std::string(os) == "Wine") {
    s.Variable("WINELOADERNOEXEC", "1");
    // The serial links are made by a script that these run for real.
    s.ProgramaReal("/bin/chmod");
    s.ProgramaReal("/bin/bash");
  }
  s.Variable("USERNAME", "usuario");
  s.Variable("LOCALAPPDATA", s.Ruta("lad") + "/");
  // The IDE is found in two steps: the extension .ino leads to the class Arduino.Sketch, and the
  // open command of that class holds the path of the program.
  s.registro.valores[".ino"] = "Arduino.Sketch";
  // Has the usual form of an open command. An `ide` of /x/arduino gives "/x/arduino.exe" "%1",
  // quotes included, so the path has to be taken out from between the first pair of quotes.
  s.registro.valores["Arduino.Sketch\\Shell\\Open\\Command"] = "\"" + s.ide + ".exe\" \"%1\"";
  // A POSIX file system treats the backslash as an ordinary character, so this is a single file in
  // `lad` whose name contains one. LOCALAPPDATA ends in a slash for the same reason: it is the
  // real separator.
  s.Escribir("lad/Arduino15\\preferences.txt", "sketchbook.path=" + s.sketchbook + "\n");
  // This answer and the bare heading from winedbg below name no process, so the check for a
  // running IDE passes on both systems.
  s.Falso("tasklist", "echo 'INFO: No tasks are running which match the specified criteria.'");
  s.Falso("winedbg", "echo 'pid      threads  executable'");
}

// Goes from the first line to the installed tool. The caller adds what differs afterwards: the
// driver question on Windows, the serial links on Wine.
Lineas WindowsInicio(Secuencia& s, const std::string& sistema) {
  return Sistema(sistema) + Encontrado() +
         Preferencias(s.Ruta("lad") + "/Arduino15\\preferences.txt") + Componentes(s.sketchbook);
}

// Puts the three driver installers into the package as scripts that succeed at once. Their
// backslashes are part of the file names on the host, so they must be spelled exactly as the
// installer builds them.
void Drivers(Secuencia& s) {
  for (const char* programa : {"installer\\windows\\drivers\\CP2102\\CP210xVCPInstaller_x64.exe",
                               "installer\\windows\\drivers\\PL2303\\PL2303_Prolific_DriverInstaller_v1190.exe"}) {
    // The mode makes the script executable; without it the launch would fail whatever the script
    // contains.
    s.Escribir(s.Ruta("paquete/") + programa, "#!/bin/sh\nexit 0\n", 0755);
  }
  plataforma::CrearCarpetas(s.Ruta("paquete/installer\\windows\\drivers\\CH340\\"));
  s.Escribir(s.Ruta("paquete/installer\\windows\\drivers\\CH340\\DRVSETUP64.exe"), "#!/bin/sh\nexit 0\n", 0755);
}

// The roads answer Ok to install the drivers and Cancel to go on without them. An unattended run
// shows the same box and installs them.
const Caja kCajaDrivers = {"Actualizar",
                           "¿ Desea instalar los drivers de dispositivos USB ?\r"
                           "A continuación se lanzarán los instaladores de los siguientes tres "
                           "dispositivos seriales por USB: CP2102, PL2303, CH340.\r",
                           {Boton::No, Boton::Ok, Boton::Cancel}};

// The IDE never writes its preferences and no file is chosen in the dialog.
Lineas PreferenciasNoIndicadas() {
  // Shared by the cancelled dialog and the unattended run. The IDE is started twice because its
  // first run leaves no file, the search is repeated and the second run fails to write it as well.
  // The pauses of such a road add up to 16900.
  return Sistema() + Encontrado() + kDialout + kArranque +
         Lineas{"Buscando archivo de preferencias de Arduino IDE ..."} + kArranque +
         Lineas{"-- Preferencias NO encontrado.",
                "-- Debe indicar la ubicación del archivo \"preferences.txt\" :",
                "-- No se indicó el archivo.", kFallo};
}

// Eleven looks for the preferences, the IDE's run, the second search with
// its own run, and the two pauses before the file dialog.
constexpr int kEsperaSinPreferencias = 500 + 11 * 1000 + 1000 + 500 + 300 + 2000 + 1000 + 300 + 300;

// The order of the drivers is fixed by the log. Each one adds a pause of 1000, so a road with
// drivers takes 2000 + 3 * 1000 = 5000.
Lineas DriversInstalados(Secuencia& s) {
  return WindowsInicio(s, "Windows") +
         Lineas{"-- Se consulta al usuario si desea instalar drivers ...", "Instalando drivers USB ...",
                "-- Instalando driver CP2102 ...", "-- Instalando driver PL2303 ...",
                "-- Instalando driver CH340 ..."} + kCierre;
}

// Each entry becomes a test such as
// Caminos/SecuenciaCompleta.DeInstalarALaLineaFinal/LinuxTodoEncontrado. An entry states how it
// departs from the default scene and what log, boxes, pauses and files result from it.
INSTANTIATE_TEST_SUITE_P(
    Caminos, SecuenciaCompleta,
    ::testing::Values(
        Camino{"LinuxTodoEncontrado", [](Secuencia&) {},
               [](Secuencia& s) { return LinuxCompleto(s); }, Sin(), kEsperaPreferencias, true},

        Camino{"IdeEnEjecucion",
               [](Secuencia& s) { s.FalsoDelSistema("/usr/bin/pgrep", "echo '1234 arduino'; echo '1240 java'"); },
               [](Secuencia&) { return Sistema() + Lineas{kPostergada}; },
               [](Secuencia&) {
                 // The running IDE is noticed before any search, so the log ends after the three
                 // opening lines and no pause is made.
                 return std::vector<Caja>{{"En ejecución",
                                           "Se detectó que Arduino IDE está en ejecución !\r"
                                           "Debe cerrarlo para realizar esta instalación.\r",
                                           {Boton::Ok}}};
               },
               0, false},

        Camino{"SistemaDesconocido", [](Secuencia& s) { s.Variable("PATH", s.binFalso); },
               [](Secuencia&) {
                 // With neither a usable PATH nor the Windows variables the system stays unknown.
                 // The run stops there and does not reach the check for a running IDE.
                 return Lineas{"Detectando sistema operativo ...",
                               "-- OK sistema operativo Unknown de 00 bits.", kFallo};
               },
               Sin(), 0, false},

        Camino{"ArquitecturaDesconocida",
               [](Secuencia& s) { s.FalsoDelSistema("/bin/uname", "echo aarch64"); },
               [](Secuencia&) {
                 // The system is recognised here and only the machine type is not: the bits are
                 // reported as 00 where an accepted system has 64, and the run stops at that
                 // point.
                 return Lineas{"Detectando sistema operativo ...",
                               "-- OK sistema operativo Linux de 00 bits.", kFallo};
               },
               Sin(), 0, false},

        Camino{"NoEncontradoYCancelado",
               [](Secuencia& s) {
                 s.QuitarIdeDelPath();
                 // A scripted answer holds the button, the program chosen in the dialog, if any,
                 // and an action to run. Cancelling ends the run as postponed and not as failed.
                 s.guion.respuestasArduIde.push_back({ResultadoModal::Cancel, std::nullopt, {}});
               },
               [](Secuencia&) {
                 return Sistema() + Lineas{"Buscando instalación de Arduino IDE ...",
                                           "-- Arduino IDE NO fue encontrado.", kPostergada};
               },
               Sin(), 0, false},

        Camino{"NoEncontradoYSigueSinEstar",
               [](Secuencia& s) {
                 s.QuitarIdeDelPath();
                 // Retry with nothing changed makes the search run once more after a pause of
                 // 1000. The second miss ends the run as failed without asking again, so one
                 // answer is enough.
                 s.guion.respuestasArduIde.push_back({ResultadoModal::Retry, std::nullopt, {}});
               },
               [](Secuencia&) {
                 return Sistema() + Lineas{"Buscando instalación de Arduino IDE ...",
                                           "-- Arduino IDE NO fue encontrado.",
                                           "-- Arduino IDE NO fue encontrado.", kFallo};
               },
               Sin(), 1000, false},

        Camino{"EncontradoTrasContinuar",
               [](Secuencia& s) {
                 s.QuitarIdeDelPath();
                 // The action puts the IDE on PATH as part of the answer, as if the user had
                 // installed it while the dialog was open. Capturing `s` by reference is fine
                 // because the fixture outlives the run.
                 s.guion.respuestasArduIde.push_back(
                     {ResultadoModal::Retry, std::nullopt, [&s] { s.EnPath(s.ide); }});
               },
               [](Secuencia& s) {
                 // The search heading appears once although the search is made twice; the repeat
                 // logs just its result.
                 return LinuxCompleto(s, {"Buscando instalación de Arduino IDE ...",
                                          "-- Arduino IDE NO fue encontrado.",
                                          "-- OK Arduino IDE 1.8.15 instalado"});
               },
               Sin(), 1000 + kEsperaPreferencias, true},

        Camino{"EjecutableElegidoEnElDialogo",
               [](Secuencia& s) {
                 s.QuitarIdeDelPath();
                 // Here the answer carries a path, while PATH still has no IDE. The expected
                 // pauses are 1000, against 3000 on the road that finds the IDE by searching
                 // again.
                 s.guion.respuestasArduIde.push_back({ResultadoModal::Retry, s.ide, {}});
               },
               [](Secuencia& s) {
                 return LinuxCompleto(s, {"Buscando instalación de Arduino IDE ...",
                                          "-- Arduino IDE NO fue encontrado.",
                                          "-- OK Arduino IDE 1.8.15 instalado"});
               },
               Sin(), 1000, true},

        Camino{"DemasiadoViejoYActualizado",
               [](Secuencia& s) {
                 s.ide = s.InstalarIde(s.Ruta("opt/arduino-1.6.5"), "1.6.5");
                 // The old IDE must be put on PATH, or the search would still come upon the one
                 // that the fixture set up.
                 s.EnPath(s.ide);
                 // An accepted upgrade needs the package. Without it the run ends in an exception,
                 // as ErrorInesperado shows with a forced one.
                 PaqueteIde(s);
                 s.guion.respuestasCajas.push_back(Boton::Ok);
               },
               [](Secuencia& s) { return LinuxCompleto(s, Encontrado("1.6.5") + kActualizacion); },
               [](Secuencia&) { return std::vector<Caja>{kCajaActualizar}; },
               kEsperaActualizacion + kEsperaPreferencias, true},

        Camino{"DemasiadoViejoYRechazado",
               [](Secuencia& s) {
                 s.ide = s.InstalarIde(s.Ruta("opt/arduino-1.6.5"), "1.6.5");
                 s.EnPath(s.ide);
                 // One answer is queued for two boxes: the second is a warning with a single Ok
                 // button. The installation then goes on with 1.6.5 and without the upgrade's
                 // pauses.
                 s.guion.respuestasCajas.push_back(Boton::Cancel);
               },
               [](Secuencia& s) { return LinuxCompleto(s, Encontrado("1.6.5")); },
               [](Secuencia&) { return std::vector<Caja>{kCajaActualizar, kCajaRechazada}; },
               kEsperaPreferencias, true},

        Camino{"ActualizacionForzada",
               [](Secuencia& s) {
                 s.ide = s.InstalarIde(s.Ruta("opt/arduino-1.8.10"), "1.8.10");
                 s.EnPath(s.ide);
                 PaqueteIde(s);
                 // Version 1.8.10 is recent enough not to raise the question, so the upgrade is
                 // due to this setting alone and no box is expected.
                 s.ajustes.forceArduino = "true";
               },
               [](Secuencia& s) {
                 return LinuxCompleto(
                     s, Encontrado("1.8.10") +
                            Lineas{"-- Se forzará la instalación de Arduino IDE (set en archivo .ini)"} +
                            kActualizacion);
               },
               Sin(), kEsperaActualizacion + kEsperaPreferencias, true},

        Camino{"VersionNuevaAnunciada",
               [](Secuencia& s) {
                 s.ide = s.InstalarIde(s.Ruta("opt/arduino-1.8.10"), "1.8.10");
                 s.EnPath(s.ide);
                 // Differs from the forced road by the capital letter. "True" does not count as
                 // "true", so the newer version is merely announced and no IDE package is needed.
                 s.ajustes.forceArduino = "True";
               },
               [](Secuencia& s) {
                 return LinuxCompleto(
                     s, Encontrado("1.8.10") +
                            Lineas{"-- En la WEB existe una versión mas nueva de Arduino IDE 1.8.15"});
               },
               Sin(), kEsperaPreferencias, true},

        Camino{"PreferenciasEscritasPorElIde",
               [](Secuencia& s) { plataforma::BorrarCarpeta(s.casa + "/.arduino15"); },
               [](Secuencia& s) {
                 // The start of the IDE is logged before the heading of the search, because the
                 // wait for the file comes first. The file is then found, so the rest is the same
                 // as on the ordinary road.
                 return Sistema() + Encontrado() + kDialout + kArranque +
                        Preferencias(s.Casa() + "/.arduino15/preferences.txt") +
                        Componentes(s.sketchbook) + kCierre;
               },
               // The first look waits 1000 ms and fails; the IDE's own run
               // writes the file, found by the next look.
               Sin(), 500 + 11 * 1000 + 1000 + 500, true},

        // Debian's packaged IDE: its launcher in /usr/bin, its version in
        // /usr/share/arduino, newer than the package's IDE.
        Camino{"IdeDeLaDistribucion",
               [](Secuencia& s) {
                 s.QuitarIdeDelPath();
                 // The suffix after 1.8.19 belongs to the distribution's package. The log expects
                 // the bare number, and a reader that kept the suffix would fail here.
                 s.InstalarIdeDeDistribucion("1.8.19+dfsg1-1");
               },
               [](Secuencia& s) { return LinuxCompleto(s, Encontrado("1.8.19")); }, Sin(),
               kEsperaPreferencias, true},

        // Its launcher is what starts it to write the preferences.
        Camino{"IdeDeLaDistribucionEscribeSusPreferencias",
               [](Secuencia& s) {
                 s.QuitarIdeDelPath();
                 s.InstalarIdeDeDistribucion("1.8.19+dfsg1-1");
                 plataforma::BorrarCarpeta(s.casa + "/.arduino15");
               },
               [](Secuencia& s) {
                 // The launcher records its arguments with one echo per run, so a single start
                 // without arguments leaves exactly one line end; two starts would leave two. The
                 // check can sit here because the log function is called after the run.
                 EXPECT_EQ(Leer(s.Ruta("ide.log")), "\n") << "the launcher runs once, without arguments";
                 return Sistema() + Encontrado("1.8.19") + kDialout + kArranque +
                        Preferencias(s.Casa() + "/.arduino15/preferences.txt") +
                        Componentes(s.sketchbook) + kCierre;
               },
               Sin(), 500 + 11 * 1000 + 1000 + 500, true},

        Camino{"PreferenciasElegidasEnElDialogo",
               [](Secuencia& s) {
                 plataforma::BorrarCarpeta(s.casa + "/.arduino15");
                 // Stops the fake IDE from writing the file. Otherwise its first run would create
                 // the preferences and the dialog would not be reached.
                 s.Variable("KOVA_IDE_ESCRIBE", "0");
                 s.Escribir("otras/prefs.txt", "sketchbook.path=" + s.sketchbook + "\n");
                 // The file chosen is not called preferences.txt, which shows that the user's
                 // choice is taken as it is, whatever its name.
                 s.guion.respuestasArchivo.push_back(s.Ruta("otras/prefs.txt"));
               },
               [](Secuencia& s) {
                 return Sistema() + Encontrado() + kDialout + kArranque +
                        Lineas{"Buscando archivo de preferencias de Arduino IDE ..."} + kArranque +
                        Lineas{"-- Preferencias NO encontrado.",
                               "-- Debe indicar la ubicación del archivo \"preferences.txt\" :",
                               "-- Buscar en " + s.Ruta("otras/prefs.txt"),
                               "-- OK preferencias ubicado en " + s.Ruta("otras/prefs.txt")} +
                        Componentes(s.sketchbook) + kCierre;
               },
               Sin(), kEsperaSinPreferencias, true},

        Camino{"DialogoDePreferenciasCancelado",
               [](Secuencia& s) {
                 plataforma::BorrarCarpeta(s.casa + "/.arduino15");
                 s.Variable("KOVA_IDE_ESCRIBE", "0");
                 // An empty answer is a dialog closed without a choice. Unlike cancelling the
                 // search for the IDE, this ends the run as failed and not as postponed.
                 s.guion.respuestasArchivo.push_back(std::nullopt);
               },
               [](Secuencia&) { return PreferenciasNoIndicadas(); }, Sin(), kEsperaSinPreferencias, false},

        Camino{"SinLineaDeSketchbook",
               [](Secuencia& s) {
                 // Replaces the file with one that lacks sketchbook.path. Finding the preferences
                 // succeeds, with its usual pauses, and the failure belongs to the step after it.
                 s.Escribir(s.casa + "/.arduino15/preferences.txt", "editor.font=Monospaced\n");
               },
               [](Secuencia& s) {
                 return Sistema() + Encontrado() + kDialout +
                        Preferencias(s.Casa() + "/.arduino15/preferences.txt") +
                        Lineas{"Buscando ubicación sketchbook de Arduino IDE ...",
                               "-- Sketchbook NO encontrado.", kFallo};
               },
               Sin(), kEsperaPreferencias, false},

        Camino{"FaltaLaLibreriaYLaAnteriorSobrevive",
               [](Secuencia& s) {
                 s.Escribir(s.sketchbook + "/libraries/Corvane/src/Corvane.h", "// anterior\n");
                 // A missing archive is reported in a box and closes with the failure line. A
                 // damaged one throws instead, which is the case tested by ErrorInesperado.
                 plataforma::BorrarArchivo(s.Ruta("paquete/installer/cv/Corvane-Arduino-1.3.1.zip"));
               },
               [](Secuencia& s) {
                 // No Ardublock line follows, since a failed library ends the run before the tool
                 // is tried.
                 return HastaElSketchbook(s) +
                        Lineas{"Instalando librería Corvane ...", "-- Librería de Corvane NO instalada.", kFallo};
               },
               [](Secuencia&) { return CajaArchivoFaltante("installer/cv/Corvane-Arduino-1.3.1.zip"); },
               kEsperaPreferencias, false},

        Camino{"FaltaLaHerramienta",
               [](Secuencia& s) {
                 s.Escribir(s.sketchbook + "/tools/RodeDodavUZAdov/tool/ardublock-cv.jar", "anterior\n");
                 plataforma::BorrarArchivo(s.Ruta("paquete/installer/cv/Corvane-Ardublock-2.0.1.zip"));
               },
               [](Secuencia& s) {
                 // The library is already in place when the tool fails, and it is logged as such;
                 // the sandbox has not been written.
                 return HastaElSketchbook(s) +
                        Lineas{"Instalando librería Corvane ...", "-- OK librería de Corvane en sketchbook.",
                               "Instalando herramienta Ardublock ...", "-- Herramienta Ardublock NO instalada.",
                               kFallo};
               },
               [](Secuencia&) { return CajaArchivoFaltante("installer/cv/Corvane-Ardublock-2.0.1.zip"); },
               kEsperaPreferencias, false},

        // A program that someone else put into the package folder never
        // runs in the place of the system's own.
        Camino{"ProgramaPlantadoEnElPaquete",
               [](Secuencia& s) { s.Escribir("paquete/pgrep", "#!/bin/sh\necho '1240 java'\n", 0755); },
               [](Secuencia& s) { return LinuxCompleto(s); }, Sin(), kEsperaPreferencias, true},

        Camino{"IdeDeOtroUsuario",
               [](Secuencia& s) {
                 // Another logged-in user's IDE: seen unless asked for user 1000's.
                 s.FalsoDelSistema("/usr/bin/pgrep", "[ \"$1 $2\" = \"-u 1000\" ] && exit 1\necho '1240 java'");
               },
               [](Secuencia& s) { return LinuxCompleto(s); }, Sin(), kEsperaPreferencias, true},

        // USER ("usuario") names someone other than the process's own user:
        // the user is told, no privilege tool runs (none is there, which
        // would bring its own box), and the installation goes on.
        Camino{"UsuarioAjenoEnUSER",
               [](Secuencia& s) {
                 // Her home is the test's, with its preferences.
                 plataforma::SimularUsuario(plataforma::Usuario{"1001", "ana", s.Casa()});
                 // The groups named here lack dialout, which leads to the first box. USER still
                 // says "usuario", which leads to the second.
                 s.FalsoDelSistema("/usr/bin/id", "echo 'uid=1001(ana) gid=1001(ana)'");
               },
               [](Secuencia& s) { return LinuxCompleto(s); },
               [](Secuencia&) {
                 // The log gains no line from this: everything is said in the boxes, and the run
                 // goes on to its normal end.
                 return std::vector<Caja>{
                     {"",
                      "El usuario ana debe pertencer al grupo dialout.\r"
                      "A continuación se pedirá el password para poder agregarlo.\r"
                      "Esta modificación se activará luego de cerrar y volver a abrir la sesión\r\r",
                      {Boton::Ok}},
                     {"",
                      "La variable USER no corresponde al usuario ana de esta sesión.\r"
                      "Debe agregar el usuario al grupo dialout manualmente.",
                      {Boton::Ok}}};
               },
               kEsperaPreferencias, true},

        // The log shows the name as written; the files go to that very folder.
        Camino{"SketchbookEnLatin1",
               [](Secuencia& s) { OtroSketchbook(s, s.Ruta("M\xEDs Sketches")); },
               [](Secuencia& s) { return LinuxCompleto(s); }, Sin(), kEsperaPreferencias, true},

        Camino{"SketchbookDeCaminoLargo",
               [](Secuencia& s) {
                 // Each round adds 41 characters until the path is longer than 300. A start of 30
                 // gives 276 after six rounds and stops at 317 after seven. Each folder name stays
                 // at 40, well below the usual limit of 255, so the total length is what gets
                 // tested.
                 std::string camino = s.Ruta("largo");
                 while (camino.size() <= 300) camino += "/" + std::string(40, 'c');
                 OtroSketchbook(s, camino);
               },
               [](Secuencia& s) { return LinuxCompleto(s); }, Sin(), kEsperaPreferencias, true},

        // "Continuar" in the error report, then "Instalar" again: the second
        // run searches anew instead of trusting the first run's results.
        Camino{"SegundaVueltaTrasUnError",
               [](Secuencia& s) {
                 const std::string libreria = s.Ruta("paquete/installer/cv/Corvane-Arduino-1.3.1.zip");
                 // Keeps the good archive in memory so that it can be put back after the first run
                 // has failed on the damaged one.
                 const std::string archivo = Leer(libreria);
                 s.Escribir(libreria, "esto no es un zip");
                 EXPECT_ANY_THROW(instalacion::EjecutarInstalacion(s.ajustes));
                 s.Escribir(libreria, archivo);
                 // Drops what the first run recorded. The expected total of 2000 is that of one
                 // run and would not hold with the earlier pauses still in the list.
                 s.guion.eventos.clear();
               },
               [](Secuencia& s) { return LinuxCompleto(s); }, Sin(), kEsperaPreferencias, true},

        Camino{"WindowsConDrivers",
               [](Secuencia& s) {
                 Windows(s);
                 // The installers must be in the package, because the answer Ok below makes the
                 // sequence launch all three.
                 Drivers(s);
                 s.guion.respuestasCajas.push_back(Boton::Ok);
               },
               [](Secuencia& s) { return DriversInstalados(s); },
               [](Secuencia&) { return std::vector<Caja>{kCajaDrivers}; },
               kEsperaPreferencias + 3 * 1000, true},

        Camino{"WindowsSinDrivers",
               [](Secuencia& s) {
                 Windows(s);
                 // Nothing is launched after Cancel, so this road does not need the driver files.
                 // The question itself is still logged.
                 s.guion.respuestasCajas.push_back(Boton::Cancel);
               },
               [](Secuencia& s) {
                 return WindowsInicio(s, "Windows") +
                        Lineas{"-- Se consulta al usuario si desea instalar drivers ..."} + kCierre;
               },
               [](Secuencia&) { return std::vector<Caja>{kCajaDrivers}; },
               kEsperaPreferencias, true},

        Camino{"WineConEnlaces",
               [](Secuencia& s) {
                 Windows(s, "Wine");
                 // The space in the folder name makes sure that the script which creates the links
                 // copes with such a path.
                 s.Variable("WINEPREFIX", s.Ruta("prefijo wine"));
                 plataforma::CrearCarpetas(s.Ruta("prefijo wine/dosdevices"));
               },
               [](Secuencia& s) {
                 // Wine gets the serial links where Windows gets the drivers, and no question is
                 // asked. The links add 1000 to the pauses, 3000 in all.
                 return WindowsInicio(s, "Wine") +
                        Lineas{"Realizando links a puertos seriales en Wine ..."} + kCierre;
               },
               Sin(), kEsperaPreferencias + 1000, true},

        // Nobody at the screen: every question takes its unattended answer.
        Camino{"DesatendidoYViejoRechazaLaActualizacion",
               [](Secuencia& s) {
                 // No answers are queued. The upgrade question is recorded and counts as declined,
                 // so the result equals that of DemasiadoViejoYRechazado.
                 s.guion.desatendida = true;
                 s.ide = s.InstalarIde(s.Ruta("opt/arduino-1.6.5"), "1.6.5");
                 s.EnPath(s.ide);
               },
               [](Secuencia& s) { return LinuxCompleto(s, Encontrado("1.6.5")); },
               [](Secuencia&) { return std::vector<Caja>{kCajaActualizar, kCajaRechazada}; },
               kEsperaPreferencias, true},

        Camino{"DesatendidoYViejoConForceArduinoActualiza",
               [](Secuencia& s) {
                 s.guion.desatendida = true;
                 s.ide = s.InstalarIde(s.Ruta("opt/arduino-1.6.5"), "1.6.5");
                 s.EnPath(s.ide);
                 PaqueteIde(s);
                 // The setting turns the unattended answer into a yes. Because 1.6.5 raises the
                 // question, the box is recorded and the line about forcing, seen with 1.8.10,
                 // does not appear.
                 s.ajustes.forceArduino = "true";
               },
               [](Secuencia& s) { return LinuxCompleto(s, Encontrado("1.6.5") + kActualizacion); },
               [](Secuencia&) { return std::vector<Caja>{kCajaActualizar}; },
               kEsperaActualizacion + kEsperaPreferencias, true},

        Camino{"DesatendidoYFueraDeDialoutSoloDejaLaOrden",
               [](Secuencia& s) {
                 s.guion.desatendida = true;
                 // The list of groups contains just the user's own, so the dialout check fails.
                 s.FalsoDelSistema("/usr/bin/id", "echo 'uid=1000(usuario) gid=1000(usuario) grupos=1000(usuario)'");
               },
               [](Secuencia& s) {
                 // With nobody to read a box or type a password, the command for an administrator
                 // goes into the log and the installation continues.
                 return Sistema() + Encontrado() + kDialout +
                        Lineas{"-- El usuario debe pertenecer al grupo dialout. Un administrador debe "
                               "ejecutar: usermod -aG dialout usuario"} +
                        Preferencias(s.Casa() + "/.arduino15/preferences.txt") +
                        Componentes(s.sketchbook) + kCierre;
               },
               Sin(), kEsperaPreferencias, true},

        Camino{"DesatendidoYNoEncontradoSePosterga",
               [](Secuencia& s) {
                 s.guion.desatendida = true;
                 s.QuitarIdeDelPath();
                 // Only the test's own programs: an IDE of this machine
                 // must not be found.
                 plataforma::CrearCarpetas(s.Ruta("usr/bin"));
                 // PATH consists of these two folders of the test. The expected log still
                 // recognises Linux, so the road gets as far as the search, which finds nothing
                 // and is not repeated.
                 s.Variable("PATH", s.binFalso + ":" + s.Ruta("usr/bin"));
               },
               [](Secuencia&) {
                 return Sistema() + Lineas{"Buscando instalación de Arduino IDE ...",
                                           "-- Arduino IDE NO fue encontrado.", kPostergada};
               },
               Sin(), 0, false},

        Camino{"DesatendidoYSinPreferenciasFalla",
               [](Secuencia& s) {
                 s.guion.desatendida = true;
                 plataforma::BorrarCarpeta(s.casa + "/.arduino15");
                 // Keeps the file from appearing, as in the cancelled dialog. The unattended file
                 // question counts as no choice, so log and pauses are the same.
                 s.Variable("KOVA_IDE_ESCRIBE", "0");
               },
               [](Secuencia&) { return PreferenciasNoIndicadas(); }, Sin(), kEsperaSinPreferencias, false},

        Camino{"DesatendidoYWindowsInstalaLosDrivers",
               [](Secuencia& s) {
                 s.guion.desatendida = true;
                 Windows(s);
                 // The driver question is answered with yes when unattended, while the upgrade
                 // question is answered with no; the installers are therefore needed here.
                 Drivers(s);
               },
               [](Secuencia& s) { return DriversInstalados(s); },
               [](Secuencia&) { return std::vector<Caja>{kCajaDrivers}; },
               kEsperaPreferencias + 3 * 1000, true}),
    [](const ::testing::TestParamInfo<Camino>& info) { return info.param.nombre; });

// Checks the result on disk, which the table does not do: the links made in the prefix and the
// removal of the script that made them.
TEST_F(Secuencia, WineEnlazaLosPuertosYNoDejaElGuion) {
  Windows(*this, "Wine");
  Variable("WINEPREFIX", Ruta("prefijo wine"));
  plataforma::CrearCarpetas(Ruta("prefijo wine/dosdevices"));
  instalacion::EjecutarInstalacion(ajustes);
  // Stops the test if the run did not reach its end, since the checks below would then report mere
  // consequences.
  ASSERT_EQ(guion.log.back(), "Instalación terminada OK.");
  char destino[64] = {};
  // readlink adds no terminating zero. Reading one byte less than the buffer holds keeps the last
  // zero of the initialiser, so `destino` is a valid string. A missing link gives -1 and fails the
  // check.
  ASSERT_GT(readlink(Ruta("prefijo wine/dosdevices/com4").c_str(), destino, sizeof destino - 1), 0);
  // The numbers differ by one: com4 points to ttyUSB3.
  EXPECT_STREQ(destino, "/dev/ttyUSB3");
  EXPECT_FALSE(plataforma::ExisteArchivo(Ruta("paquete/enlaces.sh")));
}

TEST_F(Secuencia, LaActualizacionMuestraElCursorOcupadoYLoDevuelve) {
  ide = InstalarIde(Ruta("opt/arduino-1.6.5"), "1.6.5");
  EnPath(ide);
  PaqueteIde(*this);
  guion.respuestasCajas.push_back(Boton::Ok);
  instalacion::EjecutarInstalacion(ajustes);
  std::vector<bool> cambios;
  // Keeps just the cursor events, in order. The final state alone would not show whether the busy
  // cursor had appeared at all.
  for (const auto& e : guion.eventos) {
    if (e.tipo == prueba::Evento::Cursor) cambios.push_back(e.ocupado);
  }
  // ActualizarArduino, then EsperarPreferencias.
  EXPECT_EQ(cambios, (std::vector<bool>{true, false, true, false}));
  // The new IDE was installed under the user's own bin folder and its
  // install script ran.
  EXPECT_TRUE(plataforma::ExisteArchivo(casa + "/bin/arduino-1.8.15/install.sh"));
  // The shared record of the IDE must name the new folder, with its final slash, and no longer
  // that of 1.6.5.
  EXPECT_EQ(arduinoide::ide.arduinoDir, casa + "/bin/arduino-1.8.15/");
}

// Errors that no step catches reach the caller without a closing line, with
// the busy cursor back to normal and the earlier library untouched.
struct ErrorEnElCamino {
  std::string nombre;
  std::function<void(Secuencia&)> preparar;
  // The last line logged before the exception. It identifies the step that threw and shows that no
  // closing line came after it.
  std::string ultimaLinea;
};

std::ostream& operator<<(std::ostream& os, const ErrorEnElCamino& e) { return os << e.nombre; }

class ErrorInesperado : public Secuencia, public ::testing::WithParamInterface<ErrorEnElCamino> {};

// The older library is planted first, so that `preparar` may build on it, and it is read again
// after the exception. That makes both cases check that a run which breaks off leaves it as it
// was.
TEST_P(ErrorInesperado, AtraviesaLaSecuenciaSinLineaFinal) {
  Escribir(sketchbook + "/libraries/Corvane/src/Corvane.h", "// anterior\n");
  GetParam().preparar(*this);
  EXPECT_ANY_THROW(instalacion::EjecutarInstalacion(ajustes));
  EXPECT_EQ(guion.log.back(), GetParam().ultimaLinea);
  // The exception passes through code that may have set the busy cursor, so it has to be restored
  // on that way out too.
  EXPECT_FALSE(guion.cursorOcupado);
  EXPECT_EQ(Leer(sketchbook + "/libraries/Corvane/src/Corvane.h"), "// anterior\n");
}

INSTANTIATE_TEST_SUITE_P(
    Errores, ErrorInesperado,
    ::testing::Values(
        ErrorEnElCamino{"ArchivoDeLaLibreriaDanado",
                        [](Secuencia& s) {
                          // The archive exists, so the check for a missing file passes and the
                          // error arises when it is read. By then the step has been announced, and
                          // the older library must still be there.
                          s.Escribir("paquete/installer/cv/Corvane-Arduino-1.3.1.zip", "esto no es un zip");
                        },
                        "Instalando librería Corvane ..."},
        // The forced upgrade of the demo package, without the IDE package.
        ErrorEnElCamino{"ActualizacionForzadaSinElPaqueteDelIde",
                        [](Secuencia& s) {
                          s.ide = s.InstalarIde(s.Ruta("opt/arduino-1.8.10"), "1.8.10");
                          s.EnPath(s.ide);
                          // Forces the upgrade without calling PaqueteIde. The step announces
                          // itself and then throws, long before the library is reached.
                          s.ajustes.forceArduino = "true";
                        },
                        "-- Instalando Arduino 1.8.15 ..."}),
    [](const ::testing::TestParamInfo<ErrorEnElCamino>& info) { return info.param.nombre; });

}  // namespace
