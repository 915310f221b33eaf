// Arduino IDE discovery: executable, version, preferences and sketchbook.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <fstream>
#include <functional>
#include <map>
#include <optional>

#include "arduinoide.h"
#include "entorno_prueba.h"
#include "plataforma/archivos.h"
#include "plataforma/carpetas.h"
#include "plataforma/entorno.h"
#include "registro_falso.h"
#include "secuencia.h"
#include "ejecutor.h"
#include "sisop.h"

namespace kova::prueba {
namespace {

using namespace arduinoide;

// Replaces every occurrence of marca. The search goes on behind the inserted text, so a valor that
// itself contains marca is not expanded again. marca needs at least one character, because an
// empty one matches at every position and the loop would not end.
std::string Reemplazar(std::string texto, const std::string& marca, const std::string& valor) {
  for (auto p = texto.find(marca); p != std::string::npos; p = texto.find(marca, p + valor.size())) {
    texto.replace(p, marca.size(), valor);
  }
  return texto;
}

// Writes exactly the named file, without creating folders from the
// backslashes in its name (Windows paths become plain file names here).
void EscribirPlano(const std::string& camino, const std::string& contenido = "x") {
  // The stream is a temporary that is closed at the end of this statement, so the contents are on
  // disk before the check below. The ASSERT leaves this function alone; the calling test runs on
  // after a failure.
  std::ofstream(camino, std::ios::binary | std::ios::trunc) << contenido;
  ASSERT_TRUE(plataforma::ExisteArchivo(camino)) << camino;
}

// Fixture for searches on Linux. The searches leave their outcome in the global arduinoide::ide,
// so tests that check for clearing or keeping fill its fields first.
class ArduinoBusqueda : public PruebaKova {
protected:
  // Linux is chosen after the base set-up, so it is the system in force when the test body starts.
  void SetUp() override {
    PruebaKova::SetUp();
    sisop::sisOpActual = sisop::soLinux;
  }

  // An IDE folder under the temporary folder, with an executable and
  // lib/version.txt.
  std::string CrearIde(const std::string& relativo, const std::string& version = "1.8.15") {
    // The folder keeps its final slash, the form in which the search reports arduinoDir, so tests
    // can compare the two directly and append file names.
    std::string ide = Ruta(relativo) + "/";
    // The executable bit matters: a search along PATH skips a file without it.
    Escribir(ide + "arduino", "#!/bin/sh\n", 0755);
    Escribir(ide + "lib/version.txt", version + "\n");
    return ide;
  }

  // symlink creates no parent folders, so they are made first. The target need not exist, which
  // lets a test build a broken link.
  void Enlazar(const std::string& destino, const std::string& enlace) {
    plataforma::CrearCarpetas(plataforma::CarpetaDe(enlace));
    ASSERT_EQ(symlink(destino.c_str(), enlace.c_str()), 0) << enlace;
  }

  // The user's applications folder as the search names it.
  std::string AplicacionesPropias() { return "/home/usuario/.local/share/applications/"; }
};

// The executable on PATH is a link into the IDE's folder; the link is
// resolved, also when folders hold blanks.
TEST_F(ArduinoBusqueda, RutaDeBusquedaResuelveElEnlace) {
  struct Caso {
    const char* bin;
    const char* ide;
  };
  // Both rounds share one temporary folder and differ in every path, so the second leaves the
  // first one's files alone and finds its own through PATH.
  for (const Caso& caso : {Caso{"bin", "opt/arduino-1.8.15"},
                           Caso{"bin con blanco", "mis programas/arduino 1.8.15"}}) {
    SCOPED_TRACE(caso.bin);
    std::string ide = CrearIde(caso.ide);
    std::string enlace = Ruta(caso.bin) + "/arduino";
    Enlazar(ide + "arduino", enlace);
    Variable("PATH", Ruta(caso.bin));

    std::string diag = Diagnostico(BuscarArduino);

    // The output of which is logged with its own line end, hence the blank line after it;
    // arduinoExe is the same path without that line end. The last line shows the folder after the
    // link is resolved.
    EXPECT_EQ(diag, "which arduino = " + enlace + "\n\n" + "arduinoExe = " + enlace + "\n" +
                        "Found1: arduinoPath = " + ide + "\n");
    // The local string hides the namespace's ide, so the global needs its qualified name here and
    // in the tests below.
    EXPECT_TRUE(arduinoide::ide.arduinoEncontrado);
    EXPECT_EQ(arduinoide::ide.arduinoDir, ide);
    EXPECT_EQ(arduinoide::ide.arduinoVersion, "1.8.15");
    EXPECT_TRUE(guion.eventos.empty());
  }
}

// The IDE counts as found as soon as PATH yields an executable; the folder comes from the later
// link resolution. Without readlink that step yields nothing, so the folder is empty and the
// version falls to 0.0.0 while the found flag stays true.
TEST_F(ArduinoBusqueda, ResolucionSinSalidaDejaEncontradoSinCarpeta) {
  std::string ide = CrearIde("opt/arduino");
  Variable("PATH", plataforma::CarpetaDe(ide));
  QuitarDelSistema("/bin/readlink");

  BuscarArduino();

  EXPECT_TRUE(arduinoide::ide.arduinoEncontrado);
  EXPECT_EQ(arduinoide::ide.arduinoDir, "");
  EXPECT_EQ(arduinoide::ide.arduinoVersion, "0.0.0");
}

// The desktop association is asked only when PATH holds no arduino. The
// entry file is looked for in the user's folder, then the two system ones.
TEST_F(ArduinoBusqueda, AsociacionDeEscritorio) {
  const std::string sistema = "/usr/share/applications/kova-arduino.desktop";
  const std::string local = "/usr/local/share/applications/kova-arduino.desktop";
  // One row is one state of the three entry files, where nullopt means that the file is absent.
  // Marks such as {ide} are filled in by completar, because the paths under the temporary folder
  // are known only at run time.
  struct Caso {
    const char* nombre;
    std::optional<std::string> propia, delSistema, deLocal;  // entry file contents
    bool encontrado;
    std::string carpeta;
    std::string diagFinal;  // lines after "Found2: icon = ..."
  };
  // The group header belongs to the valid entries: an Exec line counts only under [Desktop Entry],
  // as the case with [Otro] shows.
  const std::string linea = "[Desktop Entry]\nName=Arduino\n";
  // Exec is cut at its field code, and the rest must be confirmed by which. "Exec=%U" leaves
  // nothing, so which fails with an empty argument; a path that does not exist fails with its name
  // in the log. A link named by Exec is not resolved, unlike one found through PATH: the folder is
  // the link's own, {tmp}/enlaces/.
  const std::vector<Caso> casos = {
      {"la propia gana", linea + "Exec={ide}arduino %U\n", linea + "Exec=/sistema/arduino\n",
       std::nullopt, true, "{ide}",
       "Found2: archiv = {propia}\nFound2: arduinoPath = {ide}\n"},
      {"del sistema", std::nullopt, linea + "Exec={ide}arduino\n", linea + "Exec=/local/arduino\n",
       true, "{ide}", "Found2: archiv = {sistema}\nFound2: arduinoPath = {ide}\n"},
      {"local", std::nullopt, std::nullopt, linea + "Exec={ide}arduino %F\n", true, "{ide}",
       "Found2: archiv = {local}\nFound2: arduinoPath = {ide}\n"},
      {"en ninguna", std::nullopt, std::nullopt, std::nullopt, false, "",
       "Icon NOT found in local or system locations !\n"},
      {"sin Exec", "[Desktop Entry]\nName=Arduino\n", std::nullopt, std::nullopt, false, "",
       "Found2: archiv = {propia}\nExec entry NOT found in {propia}\n"},
      {"Exec en otro grupo", "[Otro]\nExec={ide}arduino\n", std::nullopt, std::nullopt, false, "",
       "Found2: archiv = {propia}\nExec entry NOT found in {propia}\n"},
      {"Exec solo codigo", linea + "Exec=%U\n", std::nullopt, std::nullopt, false, "",
       "Found2: archiv = {propia}\nError al ejecutar /usr/bin/which \n"},
      {"Exec que no existe", linea + "Exec={tmp}/no/existe %U\n", std::nullopt, std::nullopt, false,
       "", "Found2: archiv = {propia}\nError al ejecutar /usr/bin/which {tmp}/no/existe\n"},
      {"enlace sin resolver", linea + "Exec={tmp}/enlaces/arduino\n", std::nullopt, std::nullopt,
       true, "{tmp}/enlaces/", "Found2: archiv = {propia}\nFound2: arduinoPath = {tmp}/enlaces/\n"},
  };
  std::string ide = CrearIde("opt/arduino-1.8.19", "1.8.19");
  Enlazar(ide + "arduino", Ruta("enlaces/arduino"));
  // The answer is wrapped in blanks and a tab; the log line with the bare icon name shows that
  // they are trimmed before the entry file is looked for.
  FalsoDelSistema("/usr/bin/xdg-mime", "echo '  kova-arduino.desktop\t'");
  // PATH holds just the folder of fake programs, which has no arduino, so the search has to go on
  // to the desktop association.
  Variable("PATH", binFalso);
  auto completar = [&](std::string texto) {
    texto = Reemplazar(texto, "{ide}", ide);
    texto = Reemplazar(texto, "{tmp}", tmp);
    texto = Reemplazar(texto, "{propia}", AplicacionesPropias() + "kova-arduino.desktop");
    texto = Reemplazar(texto, "{sistema}", sistema);
    return Reemplazar(texto, "{local}", local);
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    // The entry is removed first, also when the case has none, since a file left by the case
    // before would be found in its place.
    auto poner = [&](const std::string& entrada, const std::optional<std::string>& contenido) {
      QuitarDelSistema(entrada);
      if (contenido) Escribir(entrada, completar(*contenido));
    };
    poner(AplicacionesPropias() + "kova-arduino.desktop", caso.propia);
    poner(sistema, caso.delSistema);
    poner(local, caso.deLocal);
    // A marker that a failed search must leave in place and a successful one must overwrite.
    arduinoide::ide.arduinoVersion = "viejo";

    std::string diag = Diagnostico(BuscarArduino);

    // which prints nothing for arduino, so both of its lines end right after the equals sign. The
    // rest depends on the case.
    EXPECT_EQ(diag, "which arduino = \narduinoExe = \nFound2: icon = kova-arduino.desktop\n" +
                        completar(caso.diagFinal));
    EXPECT_EQ(arduinoide::ide.arduinoEncontrado, caso.encontrado);
    EXPECT_EQ(arduinoide::ide.arduinoDir, completar(caso.carpeta));
    // Three outcomes: not found keeps the marker, the real IDE folder gives 1.8.19, and the folder
    // of the unresolved link has no lib/version.txt, so it gives 0.0.0.
    EXPECT_EQ(arduinoide::ide.arduinoVersion, !caso.encontrado ? "viejo" : caso.carpeta == "{ide}" ? "1.8.19" : "0.0.0");
    // Missing or unusable entries are reported in the log alone, without a dialog.
    EXPECT_TRUE(guion.Cajas().empty());
  }
}

// The field code and the blank before it are cut; what is left goes to
// "/usr/bin/which" as it stands.
TEST_F(ArduinoBusqueda, AsociacionPasaElExecSinCodigoDeCampoAWhich) {
  FalsoDelSistema("/usr/bin/xdg-mime", "echo kova.desktop");
  Escribir(AplicacionesPropias() + "kova.desktop",
           "[Desktop Entry]\nExec=/opt/arduino/arduino %U\n");
  // The fake writes down the argument count and the arguments of each call. It fails for plain
  // "arduino", which sends the search on to the association, and answers the second call with a
  // path even though no such file was created.
  FalsoDelSistema("/usr/bin/which",
                  "echo \"$#:$*\" >> '" + Ruta("llamadas") + "'\n"
                  "[ \"$1\" = arduino ] && exit 1\necho /opt/arduino/arduino");

  BuscarArduino();

  // The 1 before each colon shows a single argument per call. A field code left in place would
  // appear after the path in the second line.
  EXPECT_EQ(Leer(Ruta("llamadas")), "1:arduino\n1:/opt/arduino/arduino\n");
  EXPECT_TRUE(arduinoide::ide.arduinoEncontrado);
  EXPECT_EQ(arduinoide::ide.arduinoDir, "/opt/arduino/");
}

// When xdg-mime itself is missing the user is told which package to install, and the log carries
// error 2, ENOENT. The search still ends normally, with the IDE not found.
TEST_F(ArduinoBusqueda, SinXdgMimeAvisaYTerminaSinEncontrar) {
  Variable("PATH", binFalso);
  QuitarDelSistema("/usr/bin/xdg-mime");

  std::string diag = Diagnostico(BuscarArduino);

  const std::vector<Caja> cajas = {{"", "Error: Debe instalar el paquete \"xdg-utils\"", {Boton::Ok}}};
  EXPECT_EQ(guion.Cajas(), cajas);
  EXPECT_EQ(diag, "which arduino = \narduinoExe = \n"
                  "Error 2 al ejecutar /usr/bin/xdg-mime\n"
                  "Arduino NOT Found ni en el path ni en los mime !\n");
  EXPECT_FALSE(arduinoide::ide.arduinoEncontrado);
}

// Here xdg-mime runs but answers with a blank, which is trimmed to nothing. Since the program is
// installed no dialog appears, and the log goes straight to its closing line.
TEST_F(ArduinoBusqueda, AsociacionVaciaNoEncuentraNada) {
  Variable("PATH", binFalso);
  FalsoDelSistema("/usr/bin/xdg-mime", "echo ' '");

  std::string diag = Diagnostico(BuscarArduino);

  EXPECT_EQ(diag, "which arduino = \narduinoExe = \n"
                  "Arduino NOT Found ni en el path ni en los mime !\n");
  EXPECT_TRUE(guion.Cajas().empty());
  EXPECT_FALSE(arduinoide::ide.arduinoEncontrado);
}

// A failed search clears the outcome of an earlier one but leaves the
// version text, which callers read only while the IDE counts as found.
TEST_F(ArduinoBusqueda, BusquedaFallidaLimpiaCarpetaYConservaVersion) {
  std::string ide = CrearIde("ide", "1.8.15");
  // A successful check fills all three fields, so the failed search below has something to clear.
  VerificarArduino(ide + "arduino");
  ASSERT_TRUE(arduinoide::ide.arduinoEncontrado);
  Variable("PATH", binFalso);
  // The shell's true succeeds without output, so there is no association and no entry file is
  // looked up.
  FalsoDelSistema("/usr/bin/xdg-mime", "true");

  BuscarArduino();

  EXPECT_FALSE(arduinoide::ide.arduinoEncontrado);
  EXPECT_EQ(arduinoide::ide.arduinoDir, "");
  EXPECT_EQ(arduinoide::ide.arduinoVersion, "1.8.15");
}

// On macOS and on an unknown system the search clears the earlier outcome and stops there: no
// program is run and no registry key is read.
TEST_F(ArduinoBusqueda, SistemasSinBusquedaNoEjecutanNada) {
  // Both the fake which and the fake registry would supply an IDE and keep a trace of their use,
  // so a search that took the Linux or the Windows route would show in the results and in the
  // traces.
  FalsoDelSistema("/usr/bin/which", "echo x >> '" + Ruta("llamadas") + "'; echo /x/arduino");
  RegistroFalso registro({{".ino", "t"}, {"t\\Shell\\Open\\Command", "C:\\a\\arduino.exe"}});
  for (auto so : {sisop::soMacOS, sisop::soUnknown}) {
    sisop::sisOpActual = so;
    // The fields are filled again in each round, so the clearing is checked for each system and
    // not just the first.
    arduinoide::ide.arduinoEncontrado = true;
    arduinoide::ide.arduinoDir = "/antes/";

    BuscarArduino();

    EXPECT_FALSE(arduinoide::ide.arduinoEncontrado);
    EXPECT_EQ(arduinoide::ide.arduinoDir, "");
  }
  EXPECT_FALSE(plataforma::ExisteArchivo(Ruta("llamadas")));
  EXPECT_TRUE(registro.leidas.empty());
}

// Has no system set in advance; each test picks Windows or Wine itself before it searches.
class ArduinoRegistro : public PruebaKova {};

// The lookup takes two steps: the default value of .ino names a file type, and that type's
// Shell\Open\Command holds the command line.
TEST_F(ArduinoRegistro, AsociacionDeIno) {
  const std::string comando = "Arduino.sketch\\Shell\\Open\\Command";
  struct Caso {
    const char* nombre;
    std::map<std::string, std::string> valores;
    bool encontrado;
    std::string carpeta;
  };
  // Quotes and %1 are dropped and the folder ends at the last separator of either kind, so
  // "C:\Program Files\Arduino\arduino.exe" "%1" gives C:\Program Files\Arduino\. A bare
  // arduino.exe counts as found with an empty folder, while a command of just "%1" leaves nothing
  // and is not found. An empty type ends the lookup, even though a command is registered under the
  // key it would form. The executable need not exist: none is created here.
  const std::vector<Caso> casos = {
      {"comillas y %1",
       {{".ino", "Arduino.sketch"}, {comando, "\"C:\\Program Files\\Arduino\\arduino.exe\" \"%1\""}},
       true, "C:\\Program Files\\Arduino\\"},
      {"sin comillas ni codigo", {{".ino", "Arduino.sketch"}, {comando, "D:\\ide\\arduino.exe"}}, true,
       "D:\\ide\\"},
      {"barras normales", {{".ino", "Arduino.sketch"}, {comando, "C:/ide/arduino.exe %1"}}, true,
       "C:/ide/"},
      {"sin separador", {{".ino", "Arduino.sketch"}, {comando, "arduino.exe %1"}}, true, ""},
      {"solo el codigo", {{".ino", "Arduino.sketch"}, {comando, "\"%1\""}}, false, ""},
      {"sin clave de extension", {{comando, "C:\\ide\\arduino.exe"}}, false, ""},
      {"tipo vacio", {{".ino", ""}, {"\\Shell\\Open\\Command", "C:\\ide\\arduino.exe"}}, false, ""},
      {"sin orden", {{".ino", "Arduino.sketch"}}, false, ""},
  };
  // Wine takes the same route as Windows, so each case runs under both with a registry built anew
  // for it.
  for (auto so : {sisop::soWindows, sisop::soWine}) {
    for (const Caso& caso : casos) {
      SCOPED_TRACE(caso.nombre);
      sisop::sisOpActual = so;
      RegistroFalso registro(caso.valores);

      std::string diag = Diagnostico(BuscarArduino);

      EXPECT_EQ(arduinoide::ide.arduinoEncontrado, caso.encontrado);
      EXPECT_EQ(arduinoide::ide.arduinoDir, caso.carpeta);
      // The registry route is silent, also when nothing is found, where the Linux route logs its
      // steps.
      EXPECT_EQ(diag, "");
    }
  }
}

// The command comes back exactly as registered, with quotes and %1; taking it apart is left to the
// search. The extension is taken from the file name, and the file need not exist.
TEST_F(ArduinoRegistro, ComandoAsociadoLeeTipoYLuegoOrden) {
  RegistroFalso registro({{".ino", "Arduino.sketch"},
                          {"Arduino.sketch\\Shell\\Open\\Command", "\"C:\\a.exe\" \"%1\""}});

  EXPECT_EQ(ComandoAsociado("C:\\x\\prueba.ino"), "\"C:\\a.exe\" \"%1\"");
  // The order is part of the result, since the second key is built from the value of the first. It
  // is compared before the .txt lookup, which could add reads of its own.
  EXPECT_EQ(registro.leidas,
            (std::vector<std::string>{".ino", "Arduino.sketch\\Shell\\Open\\Command"}));
  EXPECT_EQ(ComandoAsociado("prueba.txt"), "");
}

// The version is read from the folder of the registered command; here that
// Windows path is a plain relative name in the working folder.
TEST_F(ArduinoRegistro, LeeLaVersionDeLaCarpetaRegistrada) {
  // The registered path has no leading slash, so on this system it is relative and the working
  // folder must be set before the search.
  Trabajar(Ruta("cwd"));
  // A backslash is an ordinary character here, so "C:\Arduino\lib" is one folder name. The search
  // joins the folder "C:\Arduino\" and "lib/version.txt" into exactly this path.
  ASSERT_TRUE(plataforma::CrearCarpetas(Ruta("cwd/C:\\Arduino\\lib")));
  EscribirPlano(Ruta("cwd/C:\\Arduino\\lib/version.txt"), "1.8.19\r\n");
  sisop::sisOpActual = sisop::soWine;
  RegistroFalso registro({{".ino", "t"}, {"t\\Shell\\Open\\Command", "C:\\Arduino\\arduino.exe %1"}});

  BuscarArduino();

  EXPECT_EQ(arduinoide::ide.arduinoDir, "C:\\Arduino\\");
  EXPECT_EQ(arduinoide::ide.arduinoVersion, "1.8.19");
}

// IDE 2's association names "Arduino IDE.exe", whose folder holds its
// package.json: IDE 2, its version read there, never 0.0.0.
TEST_F(ArduinoRegistro, LaAsociacionDelIde2LlevaAUnIdeModerno) {
  Trabajar(Ruta("cwd"));
  // The whole Windows path is one file name in the working folder, and the search must build it
  // letter for letter, backslashes included, to read the version.
  EscribirPlano(Ruta("cwd/C:\\Users\\ana\\AppData\\Local\\Programs\\Arduino IDE\\resources\\app\\package.json"),
                R"({"name": "arduino-ide", "version": "2.3.6"})");
  sisop::sisOpActual = sisop::soWindows;
  RegistroFalso registro(
      {{".ino", "ino"},
       {"ino\\Shell\\Open\\Command", "\"C:\\Users\\ana\\AppData\\Local\\Programs\\Arduino IDE\\Arduino IDE.exe\" \"%1\""}});

  BuscarArduino();

  EXPECT_TRUE(arduinoide::ide.arduinoEncontrado);
  EXPECT_TRUE(arduinoide::ide.moderno);
  EXPECT_EQ(arduinoide::ide.arduinoVersion, "2.3.6");
  // The command is returned without its quotes and without %1. The program name itself holds a
  // blank, so the quotes decide where it ends; a cut at the first blank would stop at "Arduino".
  EXPECT_EQ(ComandoDelIde(), "C:\\Users\\ana\\AppData\\Local\\Programs\\Arduino IDE\\Arduino IDE.exe");
}

// Outside Windows a lookup answers with an empty string instead of an error.
TEST(ArduinoRegistroPlataforma, FueraDeWindowsNoHayRegistro) {
  EXPECT_EQ(plataforma::RegistroActual().ValorPorDefecto(".ino"), "");
}

// Takes the helpers and the Linux setting from the search fixture.
class ArduinoVerificar : public ArduinoBusqueda {};

// The check asks only whether the path is an existing file; neither its name nor its executable
// bit matters, so an empty cualquiera.txt passes. A folder, a missing path, a broken link and an
// empty path are refused. Refusal clears the folder but keeps the earlier version, while
// acceptance sets both.
TEST_F(ArduinoVerificar, AceptaCualquierArchivoExistente) {
  std::string ide = CrearIde("ide", "1.8.15");
  Escribir("otro/cualquiera.txt", "");
  plataforma::CrearCarpetas(Ruta("carpeta"));
  Enlazar(ide + "arduino", Ruta("enlaces/arduino"));
  Enlazar(Ruta("no-existe"), Ruta("roto/arduino"));
  struct Caso {
    std::string camino;
    bool encontrado;
    std::string carpeta;
    std::string version;
  };
  const std::vector<Caso> casos = {
      {ide + "arduino", true, ide, "1.8.15"},
      {Ruta("otro/cualquiera.txt"), true, Ruta("otro/"), "0.0.0"},
      {Ruta("enlaces/arduino"), true, Ruta("enlaces/"), "0.0.0"},  // not resolved
      {Ruta("carpeta"), false, "", "previa"},
      {Ruta("no/existe"), false, "", "previa"},
      {Ruta("roto/arduino"), false, "", "previa"},
      {"", false, "", "previa"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.camino);
    // The flag starts as the opposite of the expected result, and the other fields hold markers,
    // so a field that the call forgets to set makes the case fail.
    arduinoide::ide.arduinoEncontrado = !caso.encontrado;
    arduinoide::ide.arduinoDir = "/antes/";
    arduinoide::ide.arduinoVersion = "previa";

    std::string diag = Diagnostico([&] { VerificarArduino(caso.camino); });

    EXPECT_EQ(arduinoide::ide.arduinoEncontrado, caso.encontrado);
    EXPECT_EQ(arduinoide::ide.arduinoDir, caso.carpeta);
    EXPECT_EQ(arduinoide::ide.arduinoVersion, caso.version);
    EXPECT_EQ(diag, "");
  }
}

// The number is major * 10000 + minor * 100 + patch: 1.8.15 gives 10000 + 800 + 15 = 10815. The
// parts are not limited to two digits, so 1.7.200 gives 10000 + 700 + 200 = 10900, the same as
// 1.9.0 would. Code that compares these numbers depends on the parts staying below 100.
TEST(VersionANumero, EjemplosYCasosLimite) {
  struct Caso {
    std::string texto;
    int numero;
  };
  const std::vector<Caso> casos = {
      {"1.6.12", 10612},
      {"1.8.15", 10815},
      {"0.0.0", 0},
      {"1.8.19", 10819},
      {"2.0.0", 20000},
      {"1.10.2", 11002},
      {"1.8", 10000},
      {"1.8.15-beta", 10815},
      {"1.8.15.1", 10800},
      {"1.8.x", 10800},
      {"x.8.15", 815},
      {"1.7.200", 10900},
      {"1.8.15 ", 10800},
      {"", 0},
      {"1815", 0},
      {"-1.8.15", 0},
      {"1.8.15-rc.2", 10815},
      {" 1.8.15", 815},
      // What a distribution adds after the IDE's own version does not count.
      {"1.8.19+dfsg1-1", 10819},
      {"1.8.19~beta", 10819},
      {"1.8.19~beta1+dfsg-2", 10819},
      {"1.8+dfsg", 10000},
      {"+1.8.15", 0},
      {"1..15", 10015},
      {"1.8.", 10800},
      {".8.15", 815},
      // Fields out of the 32-bit range count as 0; sums beyond it are clamped.
      {"2147483648.0.0", 0},
      {"1.2147483648.3", 10003},
      {"99999999.0.0", INT_MAX},
      {"2147483647.2147483647.2147483647", INT_MAX},
      // The patch field is cut at 100 characters: 101 digits would not fit anyway.
      {"0.0." + std::string(100, '0') + "7", 0},
      {"0.0." + std::string(99, '0') + "7", 7},
  };
  for (const Caso& caso : casos) {
    // The quotes make leading and trailing blanks visible in a failure message.
    EXPECT_EQ(VersionANumero(caso.texto), caso.numero) << "\"" << caso.texto << "\"";
  }
}

class VersionArduino : public PruebaKova {
protected:
  // Ends with a slash because lib/version.txt is appended to it as it stands. Inside the tests
  // this method hides the global of the same name, so that one is written with its namespace.
  std::string ide() { return Ruta("opt/arduino-1.8.15/"); }
};

// The first line decides alone, even when it is empty, and it must hold a dot or the version is
// 0.0.0. CR, LF and CRLF each end it. Other characters are kept, so "1.8.15 " keeps its blank. The
// distribution's suffix goes before the dot is looked for: "+dfsg.1" leaves nothing and gives
// 0.0.0 in spite of its dot.
TEST_F(VersionArduino, PrimeraLineaConPunto) {
  struct Caso {
    std::string contenido;
    std::string version;
  };
  const std::vector<Caso> casos = {
      {"1.8.15\n", "1.8.15"},
      {"1.8.15", "1.8.15"},
      {"1.8.15 \n", "1.8.15 "},
      {"1.8.15\r\n1.9.0\r\n", "1.8.15"},
      {"1.8.15\r1.9.0", "1.8.15"},
      {"", "0.0.0"},
      {"\n1.8.15\n", "0.0.0"},
      {"ARDUINO\n1.8.15\n", "0.0.0"},
      {"nightly.build\n", "nightly.build"},
      // A distribution's suffix is dropped; a pre-release's "-" is the IDE's own.
      {"1.8.19+dfsg1-1\n", "1.8.19"},
      {"1.8.19~beta\n", "1.8.19"},
      {"1.8.15-beta\n", "1.8.15-beta"},
      {"+dfsg.1\n", "0.0.0"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.contenido);
    Escribir(ide() + "lib/version.txt", caso.contenido);
    arduinoide::ide.arduinoDir = ide();
    // The marker shows that reading sets the version in each case, also when the result is 0.0.0.
    arduinoide::ide.arduinoVersion = "previa";

    std::string diag = Diagnostico(LeerVersionArduino);

    EXPECT_EQ(arduinoide::ide.arduinoVersion, caso.version);
    EXPECT_EQ(diag, "");
  }
}

// A missing version file is an ordinary outcome: 0.0.0 and nothing in the log, whether the IDE
// folder is unset, lacks the file or does not exist.
TEST_F(VersionArduino, SinArchivoOSinCarpetaQuedaCero) {
  for (const std::string& carpeta : {std::string(), Ruta("vacia/"), Ruta("no/existe/")}) {
    plataforma::CrearCarpetas(Ruta("vacia/lib/version.txt"));  // a folder, not a file
    arduinoide::ide.arduinoDir = carpeta;
    arduinoide::ide.arduinoVersion = "previa";

    std::string diag = Diagnostico(LeerVersionArduino);

    EXPECT_EQ(arduinoide::ide.arduinoVersion, "0.0.0") << carpeta;
    EXPECT_EQ(diag, "");
  }
}

// A distribution's launcher outside the IDE's folder: the version is read in
// the folder the launcher names, and `arduinoide::ide.arduinoDir` stays the launcher's.
TEST_F(VersionArduino, ElLanzadorDeUnaDistribucionLlevaALaCarpetaDelIde) {
  struct Caso {
    const char* nombre;
    std::string lanzador;                                 // /usr/bin/arduino
    std::map<std::string, std::string> versiones;  // IDE folder → lib/version.txt
    std::string version;
  };
  // Names the IDE's program and not its folder, so the folder has to be taken from the program's
  // path.
  const std::string otroLanzador = "#!/bin/sh\nexec /opt/arduino-1.8.19/arduino \"$@\"\n";
  // The launcher is read only when its own folder has no version file, and it must begin with
  // "#!". Absolute paths named in it are tried in order until one leads to a version file:
  // /opt/vacia has none, so /opt/ide gives 1.8.13 and /opt/otra is not reached. A relative path is
  // passed over.
  const std::vector<Caso> casos = {
      {"Debian", LanzadorDeDistribucion(), {{"/usr/share/arduino", "1.8.19+dfsg1-1\n"}}, "1.8.19"},
      {"folder quoted, with a slash", "#!/bin/bash\nAPPDIR=\"/usr/share/arduino/\"\n",
       {{"/usr/share/arduino", "1.8.19\n"}}, "1.8.19"},
      {"names the IDE's program", otroLanzador, {{"/opt/arduino-1.8.19", "1.8.19\n"}}, "1.8.19"},
      {"first named folder with a version file", "#!/bin/sh\nA=/opt/vacia\nB=/opt/ide\nC=/opt/otra\n",
       {{"/opt/ide", "1.8.13\n"}, {"/opt/otra", "1.8.10\n"}}, "1.8.13"},
      {"version beside the launcher wins", LanzadorDeDistribucion(),
       {{"/usr/bin", "1.8.10\n"}, {"/usr/share/arduino", "1.8.19\n"}}, "1.8.10"},
      {"named folder without a version file", LanzadorDeDistribucion(), {}, "0.0.0"},
      {"not a script", "APPDIR=/usr/share/arduino\n", {{"/usr/share/arduino", "1.8.19\n"}}, "0.0.0"},
      {"relative path", "#!/bin/sh\nAPPDIR=usr/share/arduino\n", {{"/usr/share/arduino", "1.8.19\n"}},
       "0.0.0"},
      {"no launcher", "", {{"/usr/share/arduino", "1.8.19\n"}}, "0.0.0"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    // Launchers and version files from the case before would change this one, so each place that a
    // case may write to is emptied first.
    for (const char* escrito : {"usr/bin/arduino", "usr/bin/lib", "usr/share", "opt"}) {
      plataforma::BorrarCarpeta(Ruta(escrito));
    }
    // An empty text stands for no launcher at all, so no file is written.
    if (!caso.lanzador.empty()) Escribir("/usr/bin/arduino", caso.lanzador, 0755);
    for (const auto& [carpeta, contenido] : caso.versiones) Escribir(carpeta + "/lib/version.txt", contenido);
    arduinoide::ide.arduinoDir = "/usr/bin/";

    std::string diag = Diagnostico(LeerVersionArduino);

    EXPECT_EQ(arduinoide::ide.arduinoVersion, caso.version);
    // The launcher's folder must stay, since it is where the program that starts the IDE lies;
    // only the version comes from the other folder.
    EXPECT_EQ(arduinoide::ide.arduinoDir, "/usr/bin/");
    EXPECT_EQ(diag, "");
  }
}

// Found through PATH, Debian's launcher is its own resolved path; the IDE
// counts as found in the launcher's folder, at the version of its package.
TEST_F(ArduinoBusqueda, IdeDeLaDistribucionPorLaRutaDeBusqueda) {
  Escribir("/usr/bin/arduino", LanzadorDeDistribucion(), 0755);
  Escribir("/usr/share/arduino/lib/version.txt", "1.8.19+dfsg1-1\n");

  BuscarArduino();

  EXPECT_TRUE(arduinoide::ide.arduinoEncontrado);
  // The search reports where the fake system file really lies, so the expected folder is
  // translated from its system name.
  EXPECT_EQ(arduinoide::ide.arduinoDir, DelSistema("/usr/bin/"));
  EXPECT_EQ(arduinoide::ide.arduinoVersion, "1.8.19");
}

// A version file that exists but cannot be read: a link to this process's
// own memory file, whose first page cannot be read.
TEST_F(VersionArduino, ErrorDeLecturaSeInformaYQuedaCero) {
  plataforma::CrearCarpetas(ide() + "lib");
  // The file opens normally and the failure comes with the first read, at offset 0, which is a
  // different path through the reader than a missing file.
  ASSERT_EQ(symlink("/proc/self/mem", (ide() + "lib/version.txt").c_str()), 0);
  arduinoide::ide.arduinoDir = ide();

  std::string diag = Diagnostico(LeerVersionArduino);

  EXPECT_EQ(arduinoide::ide.arduinoVersion, "0.0.0");
  // Unlike a missing version file, a failed read is logged, with the system's text for EIO. The
  // version is 0.0.0 in both cases.
  EXPECT_EQ(diag, "File handling error: " + plataforma::TextoError(EIO) + "\n");
}

class PreferenciasCarpetaUsuario : public PruebaKova {};

// An unset and an empty variable both mean that there is no such folder. Any other value comes
// back ending in a separator: one that already ends in a backslash or a slash is unchanged, and
// "lad" becomes "lad\". Callers can therefore append a file name directly.
TEST_F(PreferenciasCarpetaUsuario, FueraDeWindowsVieneDeLocalappdata) {
  struct Caso {
    std::optional<std::string> valor;
    std::string carpeta;
  };
  const std::vector<Caso> casos = {
      {std::nullopt, ""},
      {"", ""},
      {"C:\\Users\\maria\\AppData\\Local", "C:\\Users\\maria\\AppData\\Local\\"},
      {"C:\\Users\\maria\\AppData\\Local\\", "C:\\Users\\maria\\AppData\\Local\\"},
      {"/tmp/lad/", "/tmp/lad/"},
      {"lad", "lad\\"},
  };
  for (const Caso& caso : casos) {
    Variable("LOCALAPPDATA", caso.valor);
    // Shows an unset variable differently from an empty one in a failure message.
    EXPECT_EQ(plataforma::CarpetaConfiguracionUsuario(), caso.carpeta) << caso.valor.value_or("(unset)");
  }
}

class PreferenciasBuscar : public PruebaKova {};

TEST_F(PreferenciasBuscar, LinuxPrefiereArduino15) {
  sisop::sisOpActual = sisop::soLinux;
  std::string casa = CasaFalsa("maria");
  // The search reports system names under /home/maria, while the files are written through casa,
  // the place where the fake home really lies.
  std::string nueva = "/home/maria/.arduino15/preferences.txt";
  std::string vieja = "/home/maria/.arduino/preferences.txt";
  Escribir(casa + "/.arduino15/preferences.txt", "");
  Escribir(casa + "/.arduino/preferences.txt", "");

  BuscarPreferencias("");
  EXPECT_EQ(arduinoide::ide.preferencesFile, nueva);

  // With the preferred file gone, the same call must fall back to the older folder, which shows
  // that both were candidates all along.
  ASSERT_TRUE(plataforma::BorrarArchivo(casa + "/.arduino15/preferences.txt"));
  BuscarPreferencias("");
  EXPECT_EQ(arduinoide::ide.preferencesFile, vieja);

  ASSERT_TRUE(plataforma::BorrarArchivo(casa + "/.arduino/preferences.txt"));
  plataforma::CrearCarpetas(casa + "/.arduino/preferences.txt");  // a folder does not count
  BuscarPreferencias("");
  EXPECT_EQ(arduinoide::ide.preferencesFile, "");
}

// Every Windows candidate in its place: each is taken while the ones before
// it are missing. The Windows paths are plain file names in the working
// folder here, the per-user folder a relative one.
TEST_F(PreferenciasBuscar, WindowsYWineRecorrenLosCandidatosEnOrden) {
  // The order of this list is the expected search order. The first two entries come from
  // LOCALAPPDATA and the other eight from USERNAME, so both variables are needed.
  const std::vector<std::string> candidatos = {
      "lad/Arduino15\\preferences.txt",
      "lad/Arduino\\preferences.txt",
      "C:\\Users\\maria\\AppData\\Local\\Arduino15\\preferences.txt",
      "C:\\Users\\maria\\AppData\\Roaming\\Arduino15\\preferences.txt",
      "C:\\Users\\maria\\Local Settings\\Application Data\\Arduino15\\preferences.txt",
      "C:\\Users\\maria\\Configuración Local\\Datos de Programa\\Arduino15\\preferences.txt",
      "C:\\Users\\maria\\AppData\\Roaming\\Arduino\\preferences.txt",
      "C:\\Users\\maria\\Application Data\\Arduino\\preferences.txt",
      "C:\\Documents and Settings\\maria\\Application Data\\Arduino\\preferences.txt",
      "C:\\Documents and Settings\\maria\\Configuración Local\\Datos de Programa\\Arduino15\\"
      "preferences.txt",
  };
  Trabajar(Ruta("cwd"));
  // The slash in "lad/" is the one real folder separator in these names. EscribirPlano creates no
  // folders, so lad has to exist beforehand.
  plataforma::CrearCarpetas(Ruta("cwd/lad"));
  Variable("LOCALAPPDATA", "lad/");
  Variable("USERNAME", "maria");
  for (auto so : {sisop::soWindows, sisop::soWine}) {
    sisop::sisOpActual = so;
    // All ten files exist at the start, and each round removes the one just found, so two
    // candidates in the wrong order would show at once. The list is written again for the second
    // system because the first round leaves none.
    for (const auto& c : candidatos) EscribirPlano(c);
    for (const auto& c : candidatos) {
      BuscarPreferencias("");
      EXPECT_EQ(arduinoide::ide.preferencesFile, c);
      ASSERT_TRUE(plataforma::BorrarArchivo(c));
    }
    // With all the candidates gone, the earlier result must be cleared and not kept.
    BuscarPreferencias("");
    EXPECT_EQ(arduinoide::ide.preferencesFile, "");
  }
}

// Without a per-user folder, the candidates built on it would shrink to relative names and pick up
// files from the working folder. They have to be skipped instead.
TEST_F(PreferenciasBuscar, SinCarpetaPorUsuarioSeSaltanSusCandidatos) {
  Trabajar(Ruta("cwd"));
  Variable("USERNAME", "maria");
  sisop::sisOpActual = sisop::soWindows;
  // A decoy with exactly such a shortened name. The search must pass it over and reach the file
  // below, which is seventh in the full list.
  EscribirPlano("Arduino15\\preferences.txt");
  EscribirPlano("C:\\Users\\maria\\AppData\\Roaming\\Arduino\\preferences.txt");

  BuscarPreferencias("");

  EXPECT_EQ(arduinoide::ide.preferencesFile, "C:\\Users\\maria\\AppData\\Roaming\\Arduino\\preferences.txt");
}

// Valid files for both the Linux and the Windows search are in place, so an empty result means
// that no search took place. The marker shows that the old path is cleared all the same.
TEST_F(PreferenciasBuscar, OtrosSistemasNoBuscan) {
  std::string casa = CasaFalsa("maria");
  Escribir(casa + "/.arduino15/preferences.txt", "");
  Trabajar(Ruta("cwd"));
  Variable("LOCALAPPDATA", "lad/");
  plataforma::CrearCarpetas(Ruta("cwd/lad"));
  EscribirPlano("lad/Arduino15\\preferences.txt");
  for (auto so : {sisop::soUnknown, sisop::soMacOS}) {
    sisop::sisOpActual = so;
    arduinoide::ide.preferencesFile = "previo";
    BuscarPreferencias("");
    EXPECT_EQ(arduinoide::ide.preferencesFile, "");
  }
}

// A file the user picked is taken as it is; a missing one ends the search
// without looking at the usual places.
TEST_F(PreferenciasBuscar, ArchivoElegido) {
  sisop::sisOpActual = sisop::soLinux;
  // The usual file exists, so an empty result for a missing or unsuitable choice shows that the
  // search did not fall back to it.
  std::string casa = CasaFalsa("maria");
  Escribir(casa + "/.arduino15/preferences.txt", "");
  std::string otro = Escribir("elegido/mis ajustes.cfg", "");
  plataforma::CrearCarpetas(Ruta("carpeta"));
  struct Caso {
    std::string archivo;
    std::string esperado;
  };
  // The chosen file may have any name, as "mis ajustes.cfg" shows, but it must be a file: a folder
  // is refused like a missing path.
  for (const Caso& caso : {Caso{otro, otro}, Caso{Ruta("no/existe.txt"), ""}, Caso{Ruta("carpeta"), ""}}) {
    arduinoide::ide.preferencesFile = "previo";
    BuscarPreferencias(caso.archivo);
    EXPECT_EQ(arduinoide::ide.preferencesFile, caso.esperado) << caso.archivo;
  }
}

class SketchbookLeer : public PruebaKova {};

// A line counts when it begins with the 15 characters "sketchbook.path", in this exact case and
// with no blanks before them. The 16th character is skipped whatever it is, and the value starts
// after it, so "sketchbook.pathX=/tmp/x" gives "=/tmp/x". Later lines replace earlier ones. The
// value is kept byte for byte, with its trailing blanks and without conversion of Latin-1 letters.
TEST_F(SketchbookLeer, UltimaLineaSketchbookPathGana) {
  // A value of 4001 characters, to show that long lines are not cut.
  const std::string largo = "/" + std::string(4000, 'a');
  struct Caso {
    const char* nombre;
    std::string contenido;
    std::string sketchbook;
  };
  const std::vector<Caso> casos = {
      {"simple", "a=1\nsketchbook.path=/home/usuario/Arduino\nb=2\n", "/home/usuario/Arduino"},
      {"sin fin de linea", "sketchbook.path=/home/usuario/Arduino", "/home/usuario/Arduino"},
      {"el 16o no se mira", "sketchbook.pathX=/tmp/x\n", "=/tmp/x"},
      {"la ultima gana", "sketchbook.path=/uno\nx=y\nsketchbook.path=/dos\n", "/dos"},
      {"ninguna", "editor.font=Monospaced\n", ""},
      {"blancos delante", "  sketchbook.path=/x\n", ""},
      {"mayusculas", "Sketchbook.path=/x\n", ""},
      {"solo la clave", "sketchbook.path\n", ""},
      {"valor vacio", "sketchbook.path=\n", ""},
      {"blancos guardados", "sketchbook.path=/home/a b/Arduino  \n", "/home/a b/Arduino  "},
      {"CR", "x=1\rsketchbook.path=/c\ry=2\r", "/c"},
      {"CRLF", "x=1\r\nsketchbook.path=C:\\Users\\m\\Arduino\r\ny=2\r\n", "C:\\Users\\m\\Arduino"},
      {"sin corte", "sketchbook.path=" + largo + "\n", largo},
      {"Latin-1 tal cual", "sketchbook.path=/home/u/M\xEDs Sketches\n", "/home/u/M\xEDs Sketches"},
      {"vacio", "", ""},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    arduinoide::ide.preferencesFile = Escribir("preferences.txt", caso.contenido);
    // The marker must disappear even when no line matches, so an old sketchbook does not outlive a
    // new preferences file.
    arduinoide::ide.sketchbookDir = "previo";

    std::string diag = Diagnostico(BuscarSketchbook);

    EXPECT_EQ(arduinoide::ide.sketchbookDir, caso.sketchbook);
    EXPECT_EQ(diag, "");
  }
}

// A preferences file that was chosen but cannot be read is logged with the system's text for the
// error, and the sketchbook is left empty. A missing file gives ENOENT and a folder gives EISDIR.
TEST_F(SketchbookLeer, ArchivoIlegibleSeInforma) {
  plataforma::CrearCarpetas(Ruta("carpeta"));
  struct Caso {
    std::string archivo;
    int error;
  };
  for (const Caso& caso : {Caso{Ruta("no/existe.txt"), ENOENT}, Caso{Ruta("carpeta"), EISDIR}}) {
    arduinoide::ide.preferencesFile = caso.archivo;
    arduinoide::ide.sketchbookDir = "previo";

    std::string diag = Diagnostico(BuscarSketchbook);

    EXPECT_EQ(arduinoide::ide.sketchbookDir, "");
    EXPECT_EQ(diag, "File handling error: " + plataforma::TextoError(caso.error) + "\n");
  }
}

// An empty name is what BuscarPreferencias leaves when it finds nothing, so it is no error here:
// nothing is logged, but the old sketchbook is still cleared.
TEST_F(SketchbookLeer, SinArchivoNoHaceNada) {
  arduinoide::ide.preferencesFile = "";
  arduinoide::ide.sketchbookDir = "previo";
  std::string diag = Diagnostico(BuscarSketchbook);
  EXPECT_EQ(arduinoide::ide.sketchbookDir, "");
  EXPECT_EQ(diag, "");
}

class PreferenciasGenerar : public PruebaKova {};

// The IDE is started and waited for (its record exists on return), also
// from a folder with blanks, and the pause follows.
TEST_F(PreferenciasGenerar, EjecutaElIdeYEspera) {
  // The second folder holds blanks and double quotes, which must reach the system unchanged for
  // the program to be found.
  for (const char* carpeta : {"ide/", "mis programas/arduino \"1.8\"/"}) {
    SCOPED_TRACE(carpeta);
    std::string registro = Ruta("argumentos");
    // The record of the round before would otherwise pass for this one's.
    unlink(registro.c_str());
    // The script sleeps before it writes, so the record would still be missing if the call
    // returned without waiting for the program to end. It writes one argument per line.
    Escribir(Ruta(carpeta) + "arduino",
             "#!/bin/sh\nsleep 0.2\nprintf '%s\\n' \"$@\" > '" + registro + "'\n", 0755);
    arduinoide::ide.arduinoDir = Ruta(carpeta);
    // Drops the pause of the earlier round, so that the count below covers this call alone.
    guion.eventos.clear();

    GenerarPreferencias();

    EXPECT_EQ(Leer(registro), "--get-pref\nnone.path\n");
    // An ASSERT, because the lines below read the first element and need it to exist.
    ASSERT_EQ(guion.eventos.size(), 1u);
    EXPECT_EQ(guion.eventos[0].tipo, Evento::Pausa);
    EXPECT_EQ(guion.eventos[0].milisegundos, 2000);
  }
}

// A program that cannot be started is logged with its error number and full path, and the pause of
// 2000 milliseconds follows all the same.
TEST_F(PreferenciasGenerar, SinIdeEjecutableIgualEspera) {
  arduinoide::ide.arduinoDir = Ruta("vacia/");
  const std::string diag = Diagnostico(GenerarPreferencias);
  EXPECT_EQ(diag, "Error " + std::to_string(ENOENT) + " al ejecutar " + Ruta("vacia/") + "arduino\n");
  EXPECT_EQ(guion.TotalPausas(), 2000);
}

// Without an IDE folder there is nothing to start, and the pause is left out too.
TEST_F(PreferenciasGenerar, SinCarpetaNoHaceNada) {
  arduinoide::ide.arduinoDir = "";
  GenerarPreferencias();
  EXPECT_TRUE(guion.eventos.empty());
}

}  // namespace
}  // namespace kova::prueba
