// Host checks: a running Arduino IDE and the serial-port group.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>

#include "entorno_prueba.h"
#include "plataforma/archivos.h"
#include "plataforma/simulacion.h"
#include "plataforma/usuario.h"
#include "sisop.h"

namespace kova::prueba {
namespace {

class VerificacionesEjecucion : public PruebaKova {
protected:
  // A fake program on PATH that records its arguments, one per line, and
  // prints `salida` byte for byte.
  void Programa(const std::string& nombre, const std::string& salida) {
    std::string datos = Escribir("salida-" + nombre, salida);
    Falso(nombre, "printf '%s\\n' \"$@\" > '" + Argumentos(nombre) + "'\ncat '" + datos + "'");
  }
  std::string Argumentos(const std::string& nombre) { return Ruta("argumentos-" + nombre); }
  // The same at the system's own pgrep.
  void PgrepDelSistema(const std::string& salida) {
    std::string datos = Escribir("salida-pgrep", salida);
    FalsoDelSistema("/usr/bin/pgrep", "printf '%s\\n' \"$@\" > '" + Argumentos("pgrep") + "'\ncat '" + datos + "'");
  }
};

TEST_F(VerificacionesEjecucion, LinuxBuscaUnProcesoLlamadoJava) {
  struct Caso {
    std::string salida;
    bool resultado;
    std::string diagnostico;
  };
  const std::vector<Caso> casos = {
      {"1234 arduino\n1240 java\n", true, "1234 arduino\n1240 java\n\n"},
      {"1240 java\n1300 bash\n", true, "1240 java\n1300 bash\n\n"},
      {"1240 java", true, "1240 java\n\n"},
      {"1240 java\r\n", true, "1240 java\n\n"},
      {"1240 javaw\n", false, "1240 javaw\n\n"},
      {"2210 arduino-ide\n", true, "2210 arduino-ide\n\n"},
      {"2210 arduino-ide-x\n", false, "2210 arduino-ide-x\n\n"},
      {"1240 Java\n", false, "1240 Java\n\n"},
      {"1240  java\n", false, "1240  java\n\n"},
      {"1240 java \n", false, "1240 java \n\n"},
      {"java\n", false, "java\n\n"},
      {"", false, ""},
      // A line that begins with a quote is a quoted item, which spans the
      // line end up to the closing quote.
      {"\"1 x\n2 java\"\n", false, "1 x\n2 java\n\n"},
  };
  sisop::sisOpActual = sisop::soLinux;
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.salida);
    PgrepDelSistema(caso.salida);
    bool resultado = false;

    std::string diag = Diagnostico([&] { resultado = sisop::ArduinoEnEjecucion(); });

    EXPECT_EQ(resultado, caso.resultado);
    EXPECT_EQ(diag, caso.diagnostico);
    // Only the installing user's own processes: another user's IDE on a
    // shared machine does not postpone anyone.
    EXPECT_EQ(Leer(Argumentos("pgrep")), "-u\n1000\n-i\n-l\n-f\narduino\n");
  }
}

// Only the system's own pgrep: one that PATH offers may belong to another
// user (a script started as root with a student's PATH) and is never run.
TEST_F(VerificacionesEjecucion, LinuxSinPgrepDelSistemaEsFalsoAunqueHayaUnoEnElPath) {
  sisop::sisOpActual = sisop::soLinux;
  QuitarDelSistema("/usr/bin/pgrep");
  Programa("pgrep", "1240 java\n");
  bool resultado = true;

  std::string diag = Diagnostico([&] { resultado = sisop::ArduinoEnEjecucion(); });

  EXPECT_FALSE(resultado);
  EXPECT_EQ(diag, "Error 2 al ejecutar /usr/bin/pgrep\n");  // the runner's own line only
  EXPECT_EQ(Leer(Argumentos("pgrep")), "");
}

// Windows asks tasklist, Wine asks winedbg; either way only a process
// named exactly "javaw.exe" (the classic IDE) or "Arduino IDE.exe" (IDE 2)
// counts. tasklist is asked for each name in turn, until one is there.
TEST_F(VerificacionesEjecucion, WindowsYWineBuscanJavawOArduinoIdeExactos) {
  struct Caso {
    sisop::nameSisOp sistema;
    std::string programa, salida;
    bool resultado;
    std::string ultimaConsulta;  // the arguments of the last call
  };
  const std::string javaw = "/FI\nIMAGENAME eq javaw.exe\n/FO\nCSV\n/NH\n";
  const std::string ide2 = "/FI\nIMAGENAME eq Arduino IDE.exe\n/FO\nCSV\n/NH\n";
  const std::string winedbg = "--command\ninfo process\n";
  const std::vector<Caso> casos = {
      {sisop::soWindows, "tasklist", "\"javaw.exe\",\"4312\",\"Console\",\"1\",\"98.204 K\"\r\n", true, javaw},
      {sisop::soWindows, "tasklist", "\"Arduino IDE.exe\",\"5120\",\"Console\",\"1\",\"120.004 K\"\r\n", true, ide2},
      {sisop::soWindows, "tasklist", "\"JAVAW.EXE\",\"4312\",\"Console\",\"1\",\"98.204 K\"\r\n", false, ide2},
      {sisop::soWindows, "tasklist", "INFO: No tasks are running which match the specified criteria.\r\n", false, ide2},
      {sisop::soWindows, "tasklist", "", false, ide2},
      {sisop::soWine, "winedbg",
       " pid      threads  executable (all id:s are in hex)\n"
       " 00000020 3        'services.exe'\n"
       " 00000104 27       'javaw.exe'\n",
       true, winedbg},
      {sisop::soWine, "winedbg", " 00000020 3        'services.exe'\n 00000230 31       'Arduino IDE.exe'\n", true,
       winedbg},
      {sisop::soWine, "winedbg", " 00000020 3        'services.exe'\n 00000104 27       'JAVAW.EXE'\n", false, winedbg},
      {sisop::soWine, "winedbg", "", false, winedbg},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.programa + ": " + caso.salida);
    sisop::sisOpActual = caso.sistema;
    Programa(caso.programa, caso.salida);
    bool resultado = !caso.resultado;

    std::string diag = Diagnostico([&] { resultado = sisop::ArduinoEnEjecucion(); });

    EXPECT_EQ(resultado, caso.resultado);
    EXPECT_EQ(diag, "");
    EXPECT_EQ(Leer(Argumentos(caso.programa)), caso.ultimaConsulta);
  }
}

TEST_F(VerificacionesEjecucion, OtrosSistemasNoEjecutanNada) {
  for (const char* nombre : {"pgrep", "tasklist", "winedbg"}) Programa(nombre, "1 java\njavaw.exe\n");
  for (auto so : {sisop::soMacOS, sisop::soUnknown}) {
    sisop::sisOpActual = so;
    EXPECT_FALSE(sisop::ArduinoEnEjecucion());
  }
  for (const char* nombre : {"pgrep", "tasklist", "winedbg"}) {
    EXPECT_FALSE(plataforma::ExisteArchivo(Argumentos(nombre))) << nombre;
  }
}

const std::string kAviso =
    " debe pertencer al grupo dialout.\r"
    "A continuación se pedirá el password para poder agregarlo.\r"
    "Esta modificación se activará luego de cerrar y volver a abrir la sesión\r\r";
const std::string kFaltaGksu = "Error: Debe instalar el paquete \"gksu\"";
const std::string kNombreNoValido =
    "El nombre de usuario no es válido.\r"
    "Debe agregar el usuario al grupo dialout manualmente.";

std::string OtroUsuario(const std::string& nombre) {
  return "La variable USER no corresponde al usuario " + nombre + " de esta sesión.\r"
         "Debe agregar el usuario al grupo dialout manualmente.";
}

Caja Plana(const std::string& texto) { return {"", texto, {Boton::Ok}}; }

class VerificacionesDialout : public PruebaKova {
protected:
  void SetUp() override {
    PruebaKova::SetUp();
    sisop::sisOpActual = sisop::soLinux;
    Usuario("maria", "maria");
    Grupos("uid=1000(maria) gid=1000(maria) groups=1000(maria),24(cdrom)");
  }

  // The login name of the process's own user, and what USER says.
  void Usuario(const std::string& nombre, const std::optional<std::string>& variable) {
    plataforma::SimularUsuario(plataforma::Usuario{"1000", nombre, "/home/" + nombre});
    Variable("USER", variable);
  }

  // What "/usr/bin/id" prints; every call is recorded.
  void Grupos(const std::string& salida) {
    std::string datos = Escribir("salida-id", salida + "\n");
    FalsoDelSistema("/usr/bin/id", "echo x >> '" + Ruta("llamadas-id") + "'\ncat '" + datos + "'");
  }

  // The privilege tools present, as fakes that record their arguments one per
  // line; the others missing.
  void Herramientas(bool gksudo, bool gksu, bool pkexec) {
    Herramienta("/usr/bin/gksudo", "gksudo", gksudo);
    Herramienta("/usr/bin/gksu", "gksu", gksu);
    Herramienta("/usr/bin/pkexec", "pkexec", pkexec);
  }
  void Herramienta(const std::string& ruta, const std::string& nombre, bool presente) {
    if (presente) {
      FalsoDelSistema(ruta, "printf '%s\\n' \"$@\" > '" + Argumentos(nombre) + "'");
    } else {
      QuitarDelSistema(ruta);
    }
  }
  std::string Argumentos(const std::string& nombre) { return Ruta("argumentos-" + nombre); }
  std::optional<std::string> Recibio(const std::string& nombre) {
    if (!plataforma::ExisteArchivo(Argumentos(nombre))) return std::nullopt;
    return Leer(Argumentos(nombre));
  }
};

TEST_F(VerificacionesDialout, MiembroDelGrupoNoHaceNada) {
  Grupos("uid=1000(maria) gid=1000(maria) groups=1000(maria),20(dialout),27(sudo)");
  Herramientas(true, true, true);

  sisop::VerificarGrupoDialout();

  EXPECT_TRUE(guion.eventos.empty());
  for (const char* h : {"gksudo", "gksu", "pkexec"}) EXPECT_EQ(Recibio(h), std::nullopt) << h;
}

TEST_F(VerificacionesDialout, FueraDeLinuxNoHaceNada) {
  Herramientas(true, true, true);
  for (auto so : {sisop::soWindows, sisop::soWine, sisop::soMacOS, sisop::soUnknown}) {
    sisop::sisOpActual = so;
    sisop::VerificarGrupoDialout();
  }
  EXPECT_TRUE(guion.eventos.empty());
  EXPECT_FALSE(plataforma::ExisteArchivo(Ruta("llamadas-id")));
  for (const char* h : {"gksudo", "gksu", "pkexec"}) EXPECT_EQ(Recibio(h), std::nullopt) << h;
}

// Which tool runs, with which arguments, and which boxes come first, for
// every combination of "(sudo)" and present tools.
TEST_F(VerificacionesDialout, EligeLaHerramienta) {
  struct Caso {
    const char* nombre;
    bool sudo, gksudo, gksu, pkexec;
    bool avisaFaltaGksu;
    const char* ejecuta;  // nullptr: nothing runs
    std::string argumentos;
  };
  const std::string gk = "usermod -aG dialout maria\n";
  const std::string pk = "/usr/sbin/usermod\n-aG\ndialout\nmaria\n";
  const std::vector<Caso> casos = {
      {"sudo con gksudo", true, true, true, true, false, "gksudo", gk},
      {"sin sudo con gksu", false, true, true, true, false, "gksu", gk},
      {"sudo solo con gksu", true, false, true, true, true, nullptr, ""},
      {"sin sudo solo con gksudo", false, true, false, true, true, nullptr, ""},
      {"solo pkexec, sudo", true, false, false, true, false, "pkexec", pk},
      {"solo pkexec, sin sudo", false, false, false, true, false, "pkexec", pk},
      {"ninguna", false, false, false, false, true, nullptr, ""},
      {"ninguna, sudo", true, false, false, false, true, nullptr, ""},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    guion.eventos.clear();
    for (const char* h : {"gksudo", "gksu", "pkexec"}) plataforma::BorrarArchivo(Argumentos(h));
    Grupos(caso.sudo ? "uid=1000(maria) gid=1000(maria) groups=1000(maria),27(sudo)"
                     : "uid=1000(maria) gid=1000(maria) groups=1000(maria)");
    Herramientas(caso.gksudo, caso.gksu, caso.pkexec);

    sisop::VerificarGrupoDialout();

    std::vector<Caja> cajas = {Plana("El usuario maria" + kAviso)};
    if (caso.avisaFaltaGksu) cajas.push_back(Plana(kFaltaGksu));
    EXPECT_EQ(guion.Cajas(), cajas);
    for (const char* h : {"gksudo", "gksu", "pkexec"}) {
      bool ejecutada = caso.ejecuta != nullptr && std::string(caso.ejecuta) == h;
      EXPECT_EQ(Recibio(h), ejecutada ? std::optional<std::string>(caso.argumentos) : std::nullopt)
          << h;
    }
  }
}

// The tool is waited for: its record is complete when the check returns.
TEST_F(VerificacionesDialout, EsperaALaHerramienta) {
  Herramientas(false, false, false);
  FalsoDelSistema("/usr/bin/gksu", "sleep 0.3\necho hecho > '" + Argumentos("gksu") + "'");

  sisop::VerificarGrupoDialout();

  EXPECT_EQ(Recibio("gksu"), "hecho\n");
}

// A login name that is not a plain one never reaches a command run as
// administrator: the explanation box, then a box that asks for the change
// by hand, and nothing runs. "" is a user without an entry in the user
// database.
TEST_F(VerificacionesDialout, NombreNoValidoNoLlegaANingunaHerramienta) {
  const std::vector<std::string> nombres = {
      "",
      "maria lopez",
      "maria\" ; rm -rf ~ ; \"",
      "maria;id",
      "maria$(id)",
      "maria`id`",
      "-maria",
      "--help",
      "josé",
      "ma\tria",
      "ma/ria",
      "maria\n",
      "María",
  };
  for (bool gksu : {true, false}) {
    for (const auto& nombre : nombres) {
      SCOPED_TRACE(nombre);
      Usuario(nombre, nombre);
      Herramientas(gksu, gksu, !gksu);
      guion.eventos.clear();

      sisop::VerificarGrupoDialout();

      const std::vector<Caja> cajas = {Plana("El usuario " + nombre + kAviso),
                                       Plana(kNombreNoValido)};
      EXPECT_EQ(guion.Cajas(), cajas);
      for (const char* h : {"gksudo", "gksu", "pkexec"}) EXPECT_EQ(Recibio(h), std::nullopt) << h;
    }
  }
}

// The name handed to the tool is the login name of the process's own user.
// USER may be unset; when it names someone else the user is told so and
// nothing runs, whatever that other name is.
TEST_F(VerificacionesDialout, ElNombreEsElDelUsuarioDelProceso) {
  struct Caso {
    std::string nombre;
    std::optional<std::string> variable;
    bool llega;
  };
  const std::vector<Caso> casos = {
      {"maria", "maria", true},
      {"m.garcia", "m.garcia", true},
      {"user_01", "user_01", true},
      {"ana-belen", "ana-belen", true},
      {"9lives", "9lives", true},
      {"M", "M", true},
      {"maria", std::nullopt, true},
      {"maria", "", true},
      {"maria", "root", false},
      {"maria", "mario", false},
      {"maria", "maria ", false},
      {"maria", "maria lopez", false},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.variable.value_or("(unset)"));
    Usuario(caso.nombre, caso.variable);
    for (bool gksu : {true, false}) {
      Herramientas(false, gksu, !gksu);
      for (const char* h : {"gksu", "pkexec"}) plataforma::BorrarArchivo(Argumentos(h));
      guion.eventos.clear();

      sisop::VerificarGrupoDialout();

      std::vector<Caja> cajas = {Plana("El usuario " + caso.nombre + kAviso)};
      if (!caso.llega) cajas.push_back(Plana(OtroUsuario(caso.nombre)));
      EXPECT_EQ(guion.Cajas(), cajas);
      const std::optional<std::string> esperado =
          !caso.llega ? std::nullopt
          : gksu      ? std::optional<std::string>("usermod -aG dialout " + caso.nombre + "\n")
                      : "/usr/sbin/usermod\n-aG\ndialout\n" + caso.nombre + "\n";
      EXPECT_EQ(Recibio(gksu ? "gksu" : "pkexec"), esperado);
    }
  }
}

}  // namespace
}  // namespace kova::prueba
