// The command runner and system detection, against small real programs.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <functional>
#include <thread>

#include "entorno_prueba.h"
#include "montaje.h"
#include "plataforma/archivos.h"
#include "plataforma/entorno.h"
#include "plataforma/proceso.h"
#include "ejecutor.h"
#include "depuracion.h"
#include "sisop.h"

using namespace kova;
using kova::prueba::EnHijo;
using kova::prueba::Fallas;
using kova::prueba::Leer;
using kova::prueba::PruebaKova;
using kova::prueba::QuePaso;

// How many more processes may be made before fork fails with EAGAIN, -1
// without a limit. A child inherits the count, so 1 lets only the runner's
// first fork through and fails the one made inside that child.
static int forksAntesDelFallo = -1;

// Stands in for the C library's fork in this test program, so that a fork
// failure can be made to happen where the machine would hardly ever give one.
extern "C" pid_t fork() noexcept {
  using Fork = pid_t (*)();
  static const Fork real = reinterpret_cast<Fork>(dlsym(RTLD_NEXT, "fork"));
  if (forksAntesDelFallo == 0) {
    errno = EAGAIN;
    return -1;
  }
  if (forksAntesDelFallo > 0) --forksAntesDelFallo;
  return real();
}

namespace {

class Ejecutor : public PruebaKova {
protected:
  void SetUp() override {
    PruebaKova::SetUp();
    ProgramaReal(eco);
    ProgramaReal("/bin/true");
  }
  std::string eco = KOVA_ECO;
};

TEST_F(Ejecutor, PasaLosArgumentosTalCualYCortaEnElPrimerVacio) {
  struct Caso {
    std::string argumentos;
    std::string salida;
  };
  const Caso casos[] = {
      {" -m ", "[-m]\n"},
      {" \"arg \" \"con \"\"comillas\"\"\" $HOME *", "[arg ]\n[con \"comillas\"]\n[$HOME]\n[*]\n"},
      {"  perdido", ""},
      {" a \"\" b", "[a]\n"},
      {" a;b|c>d", "[a;b|c>d]\n"},
  };
  for (const auto& c : casos) {
    const sisop::Ejecucion ejecucion = sisop::EjecutarYLeer(eco + c.argumentos);
    const std::string& salida = ejecucion.salida;
    EXPECT_EQ(salida.substr(salida.find('\n') + 1), "[" + eco + "]\n" + c.salida) << c.argumentos;
    EXPECT_EQ(ejecucion.ultimoCodigo, 0);
  }
}

// The process reads its local zone once (TZ=":/etc/localtime" when the
// user set none); the programs it starts get the user's environment as it
// was, without that value.
TEST_F(Ejecutor, LosProgramasNoHeredanLaZonaHorariaDelProceso) {
  struct Caso {
    const char* delUsuario;  // nullptr: unset
    const char* enElProceso;
    std::string enElHijo;
  };
  const Caso casos[] = {
      {nullptr, ":/etc/localtime", "TZ sin valor\n"},
      {"Europe/Madrid", "Europe/Madrid", "TZ=Europe/Madrid\n"},
      {":/etc/localtime", ":/etc/localtime", "TZ=:/etc/localtime\n"},
  };
  for (const Caso& c : casos) {
    const int fallas = EnHijo([&] {
      if (c.delUsuario) {
        setenv("TZ", c.delUsuario, 1);
      } else {
        unsetenv("TZ");
      }
      setenv("KOVA_ECO_MODO", "variable:TZ", 1);
      plataforma::LeerZonaHorariaUnaVez();
      const char* propia = std::getenv("TZ");
      const std::string salida = sisop::EjecutarYLeer(eco).salida;
      std::fprintf(stderr, "%s\n", salida.c_str());
      return Fallas({propia != nullptr && std::string(propia) == c.enElProceso, salida == c.enElHijo});
    });
    EXPECT_EQ(fallas, 0) << (c.delUsuario ? c.delUsuario : "(unset)") << ": " << QuePaso(fallas);
  }
}

TEST_F(Ejecutor, CapturaSalidaYErroresEnOrdenDeEscritura) {
  Variable("KOVA_ECO_MODO", "intercalar");
  EXPECT_EQ(sisop::EjecutarYLeer(eco).salida,
            "out0\nerr0\nout1\nerr1\nout2\nerr2\nout3\nerr3\nout4\nerr4\n");
}

TEST_F(Ejecutor, NoSeBloqueaConSalidasGrandes) {
  const long total = 40L * 1024 * 1024;
  Variable("KOVA_ECO_MODO", "salida:" + std::to_string(total));
  std::string salida = sisop::EjecutarYLeer(eco).salida;
  // Every line end becomes one LF; CR LF pairs shrink by one byte each.
  EXPECT_GT(salida.size(), static_cast<std::size_t>(total) * 9 / 10);
  EXPECT_EQ(salida.find('\r'), std::string::npos);
  EXPECT_EQ(salida.back(), '\n');
}

// The working folder is the package folder, which others may be able to
// write to: a bare name is looked up along PATH only, while a name with a
// folder part is taken as it stands.
TEST_F(Ejecutor, BuscaElProgramaSegunSuPropiaRegla) {
  Falso("saluda", "echo hola");
  Trabajar(Ruta("paquete"));
  for (const char* nombre : {"saluda", "local", "sub/prog"}) {
    Escribir(std::string("paquete/") + nombre, std::string("#!/bin/sh\necho ") + nombre + "\n", 0755);
  }
  Escribir("otra/solo-aqui", "#!/bin/sh\necho no\n", 0755);
  // A folder of that name on PATH does not count; the program further on does.
  plataforma::CrearCarpetas(binFalso + "/adelante");
  Escribir("bin2/adelante", "#!/bin/sh\necho adelante\n", 0755);
  // Empty PATH entries do not stand for the current folder either.
  Variable("PATH", std::string("::") + binFalso + "::" + Ruta("bin2") + ":/usr/bin");
  struct Caso {
    std::string comando;
    std::string salida;
    int codigo;
  };
  const Caso casos[] = {
      {"saluda", "hola\n", 0},  // not the file planted in the working folder
      {"local", "", 2},
      {"./local", "local\n", 0},
      {"sub/prog", "sub/prog\n", 0},
      {Ruta("paquete/local"), "local\n", 0},
      {"solo-aqui", "", 2},
      {"adelante", "adelante\n", 0},
  };
  for (const Caso& caso : casos) {
    const sisop::Ejecucion ejecucion = sisop::EjecutarYLeer(caso.comando);
    EXPECT_EQ(ejecucion.salida, caso.salida) << caso.comando;
    EXPECT_EQ(ejecucion.ultimoCodigo, caso.codigo) << caso.comando;
  }

  // Where the platform itself looks in the working folder first, the shared
  // lookup does so when asked to.
  plataforma::ReglaBusqueda primeroLaCarpeta;
  primeroLaCarpeta.carpetaDeTrabajoPrimero = true;
  EXPECT_EQ(plataforma::BuscarPrograma("saluda", primeroLaCarpeta), "saluda");
  EXPECT_EQ(plataforma::BuscarPrograma("local", primeroLaCarpeta), "local");
  EXPECT_EQ(plataforma::BuscarPrograma("solo-aqui", primeroLaCarpeta), "");
}

// Windows' own conventions in the shared lookup: a name without extension
// means its ".exe" first, PATH entries may be quoted.
TEST_F(Ejecutor, BuscaConExtensionYEntradasEntreComillas) {
  Escribir("con blanco/prog.exe", "");
  Escribir("con blanco/prog", "");
  Escribir("con blanco/solo", "");
  Escribir("con blanco/otro.bat", "");
  Escribir("paquete/datos.v1", "");
  Trabajar(Ruta("paquete"));
  Variable("PATH", "/no/existe;\"" + Ruta("con blanco") + "\"");
  plataforma::ReglaBusqueda regla;
  regla.separadorPath = ';';
  regla.extensionPorDefecto = ".exe";
  regla.entradasEntreComillas = true;
  EXPECT_EQ(plataforma::BuscarPrograma("prog", regla), Ruta("con blanco") + "/prog.exe");
  EXPECT_EQ(plataforma::BuscarPrograma("solo", regla), Ruta("con blanco") + "/solo");
  EXPECT_EQ(plataforma::BuscarPrograma("otro.bat", regla), Ruta("con blanco") + "/otro.bat");
  EXPECT_EQ(plataforma::BuscarPrograma("otro", regla), "");
  EXPECT_EQ(plataforma::BuscarPrograma("./datos.v1", regla), "./datos.v1");
  regla.entradasEntreComillas = false;
  EXPECT_EQ(plataforma::BuscarPrograma("prog", regla), "");
}

TEST_F(Ejecutor, FalloDeArranqueRegistraElErrorDelSistema) {
  sisop::Ejecucion noExiste, vacio;
  std::string depuracion = prueba::Diagnostico([&] {
    noExiste = sisop::EjecutarYLeer("no-existe-este-programa arg");
    vacio = sisop::EjecutarComando(" /bin/true", true);  // empty program item
  });
  EXPECT_EQ(noExiste.salida, "");
  EXPECT_EQ(noExiste.ultimoCodigo, 2);
  EXPECT_EQ(vacio.ultimoCodigo, 2);
  EXPECT_EQ(depuracion,
            "Error 2 al ejecutar no-existe-este-programa\nError 2 al ejecutar \n");
  EXPECT_EQ(sisop::TextoUltimoCodigo(noExiste), "Runtime code 2");
  EXPECT_EQ(sisop::TextoErrorAlEjecutar("prog", noExiste), "Error al ejecutar prog\rError 2: Runtime code 2");

  // Each run stands alone: a successful start after a failed one gives 0.
  EXPECT_EQ(sisop::EjecutarComando("/bin/true", true).ultimoCodigo, 0);
}

TEST_F(Ejecutor, LineaVaciaEsUnErrorParaElLlamador) {
  EXPECT_THROW(sisop::EjecutarComando("", true), std::invalid_argument);
  EXPECT_THROW(sisop::EjecutarYLeer(""), std::invalid_argument);
}

TEST_F(Ejecutor, ProgramaNoEjecutableTerminaEn127YCuentaComoArrancado) {
  std::string noEjecutable = Escribir("datos.txt", "hola\n", 0644);
  sisop::Ejecucion ejecucion;
  std::string depuracion = prueba::Diagnostico([&] { ejecucion = sisop::EjecutarYLeer(noEjecutable); });
  EXPECT_EQ(ejecucion.salida, "");
  EXPECT_EQ(ejecucion.ultimoCodigo, 0);
  EXPECT_EQ(depuracion, "");
}

TEST_F(Ejecutor, CodigoDeSalidaDelProgramaNoSeRegistra) {
  Variable("KOVA_ECO_CODIGO", "3");
  sisop::Ejecucion ejecucion;
  std::string salida = prueba::Diagnostico([&] { ejecucion = sisop::EjecutarComando(eco + " x", true); });
  EXPECT_EQ(ejecucion.ultimoCodigo, 0);
  EXPECT_EQ(salida.find("Error"), std::string::npos);
}

TEST_F(Ejecutor, EnDirectorioArrancaEnLaCarpetaDelPrograma) {
  Trabajar(Ruta("paquete"));
  plataforma::CrearCarpetas(Ruta("paquete/drivers/CH340"));
  std::string programa = "drivers/CH340/setup";
  Escribir("paquete/" + programa, "#!/bin/sh\npwd > \"$KOVA_SALIDA\"\n", 0755);
  Variable("KOVA_SALIDA", Ruta("pwd.txt"));
  EXPECT_EQ(sisop::EjecutarProceso(programa, true, true).ultimoCodigo, 0);
  EXPECT_EQ(Leer(Ruta("pwd.txt")), Ruta("paquete/drivers/CH340") + "\n");

  sisop::EjecutarProceso(programa, true, false);
  EXPECT_EQ(Leer(Ruta("pwd.txt")), Ruta("paquete") + "\n");
}

TEST_F(Ejecutor, SinEsperarVuelveEnseguidaYNoDejaZombis) {
  ArrancarSinEsperar(eco);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  // The program was adopted elsewhere: we have no child left to reap.
  EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
}

TEST_F(Ejecutor, SinEsperarUnArranqueSinProcesoPropioEsUnFallo) {
  forksAntesDelFallo = 1;
  sisop::Ejecucion ejecucion;
  std::string depuracion = prueba::Diagnostico([&] { ejecucion = sisop::EjecutarComando(eco, false); });
  forksAntesDelFallo = -1;
  EXPECT_EQ(ejecucion.ultimoCodigo, EAGAIN);
  EXPECT_EQ(depuracion, "Error " + std::to_string(EAGAIN) + " al ejecutar " + eco + "\n");
}

// A backend that looks at the program in short stretches, as one with a
// window does, and counts them.
class InterfazPorTramos : public prueba::InterfazGuion {
public:
  void EsperarPrograma(const std::function<bool(int)>& terminado) override {
    ++esperas;
    while (!terminado(10)) ++tramos;
  }
  int esperas = 0;
  int tramos = 0;
};

TEST_F(Ejecutor, LaEsperaPasaPorLaInterfazEnTramosHastaElFinDelPrograma) {
  InterfazPorTramos interfaz;
  InstalarInterfaz(&interfaz);
  const std::string marca = Ruta("marca");
  Variable("KOVA_MARCA", marca);
  struct Caso {
    const char* nombre;
    std::function<void()> correr;
    std::string salidaEsperada;
  };
  std::string salida;
  // The last one closes its output long before it ends: the wait goes on
  // until the program itself has ended.
  Falso("lento", "sleep 0.3; echo fin; : > \"$KOVA_MARCA\"");
  Falso("callado", "exec >&- 2>&-; sleep 0.3; : > \"$KOVA_MARCA\"");
  const Caso casos[] = {
      {"waited", [] { sisop::EjecutarComando("lento", true); }, ""},
      {"captured", [&] { salida = sisop::EjecutarYLeer("lento").salida; }, "fin\n"},
      {"output closed early", [&] { salida = sisop::EjecutarYLeer("callado").salida; }, ""},
  };
  for (const Caso& caso : casos) {
    plataforma::BorrarArchivo(marca);
    salida.clear();
    interfaz.esperas = interfaz.tramos = 0;
    caso.correr();
    EXPECT_TRUE(plataforma::ExisteArchivo(marca)) << caso.nombre;
    EXPECT_EQ(salida, caso.salidaEsperada) << caso.nombre;
    EXPECT_EQ(interfaz.esperas, 1) << caso.nombre;
    EXPECT_GE(interfaz.tramos, 10) << caso.nombre;
  }

  // Output far beyond a pipe's buffer arrives whole through the stretches.
  const long total = 4L * 1024 * 1024;
  Variable("KOVA_ECO_MODO", "salida:" + std::to_string(total));
  salida = sisop::EjecutarYLeer(eco).salida;
  EXPECT_GT(salida.size(), static_cast<std::size_t>(total) * 9 / 10);

  // A program that is not waited for, or that cannot start, is no wait.
  interfaz.esperas = 0;
  sisop::EjecutarComando("/bin/true", false);
  sisop::EjecutarComando("no-existe-este-programa", true);
  EXPECT_EQ(interfaz.esperas, 0);
  InstalarInterfaz(&guion);
}

TEST_F(Ejecutor, DepurarSoloEscribeEnModoDepuracion) {
  std::string salida = prueba::Diagnostico([] {
    sisop::modoDepuracion = false;
    sisop::Depurar("oculto");
    sisop::modoDepuracion = true;
    sisop::Depurar("visible\rcon retorno");
  });
  EXPECT_EQ(salida, "visible\rcon retorno\n");
}

struct CasoDeteccion {
  std::string path;
  std::optional<std::string> os, procesador, wine;
  std::string uname;  // what the fake /bin/uname prints
  sisop::nameSisOp sistema;
  sisop::archSisOp arquitectura;
  std::string nombreSistema, nombreArquitectura;
};

class Deteccion : public PruebaKova, public ::testing::WithParamInterface<CasoDeteccion> {};

TEST_P(Deteccion, SigueLaTablaDeDecision) {
  const auto& c = GetParam();
  FalsoDelSistema("/bin/uname", "printf '" + c.uname + "'; echo corrio >> \"" + Ruta("uname.log") + "\"");
  Variable("PATH", c.path);
  Variable("OS", c.os);
  Variable("PROCESSOR_ARCHITECTURE", c.procesador);
  Variable("WINELOADERNOEXEC", c.wine);
  sisop::sisOpActual = sisop::soMacOS;  // nothing of an earlier run survives
  sisop::archActual = sisop::arch64;
  sisop::DetectarSisOp();
  EXPECT_EQ(sisop::sisOpActual, c.sistema);
  EXPECT_EQ(sisop::archActual, c.arquitectura);
  EXPECT_EQ(sisop::NombreSisOp(), c.nombreSistema);
  EXPECT_EQ(sisop::NombreArch(), c.nombreArquitectura);
  bool linux = c.path.find("/usr/bin") != std::string::npos;
  EXPECT_EQ(plataforma::ExisteArchivo(Ruta("uname.log")), linux) << "uname runs only on Linux";
}

const auto no = std::nullopt;
INSTANTIATE_TEST_SUITE_P(
    Tabla, Deteccion,
    ::testing::Values(
        CasoDeteccion{"/usr/local/bin:/usr/bin:/bin", no, no, no, "x86_64\\n", sisop::soLinux, sisop::arch64, "Linux", "64"},
        CasoDeteccion{"/opt/usr/bin2", no, no, no, "i686\\n", sisop::soLinux, sisop::arch32, "Linux", "32"},
        CasoDeteccion{"/usr/bin", "Windows_NT", "AMD64", "1", "i386\\n", sisop::soLinux, sisop::arch32, "Linux", "32"},
        CasoDeteccion{"/usr/bin", no, no, no, "aarch64\\n", sisop::soLinux, sisop::arch00, "Linux", "00"},
        CasoDeteccion{"/usr/bin", no, no, no, "armv7l\\n", sisop::soLinux, sisop::arch00, "Linux", "00"},
        CasoDeteccion{"/usr/bin", no, no, no, "i586\\n", sisop::soLinux, sisop::arch00, "Linux", "00"},
        CasoDeteccion{"/usr/bin", no, no, no, "X86_64\\n", sisop::soLinux, sisop::arch00, "Linux", "00"},
        CasoDeteccion{"/usr/bin", no, no, no, "", sisop::soLinux, sisop::arch00, "Linux", "00"},
        CasoDeteccion{"C:\\Windows", "Windows_NT", "x86", no, "", sisop::soWindows, sisop::arch32, "Windows", "32"},
        CasoDeteccion{"C:\\Windows", "Windows_NT", "AMD64", "", "", sisop::soWindows, sisop::arch64, "Windows", "64"},
        CasoDeteccion{"C:\\Windows", "Windows_NT", "amd64", no, "", sisop::soWindows, sisop::arch00, "Windows", "00"},
        CasoDeteccion{"C:\\Windows", "Windows_NT", "ARM64", no, "", sisop::soWindows, sisop::arch00, "Windows", "00"},
        CasoDeteccion{"C:\\Windows", "Windows_NT", "x86", "1", "", sisop::soWine, sisop::arch32, "Wine", "32"},
        CasoDeteccion{"C:\\Windows", "Windows_NT", "AMD64", "x", "", sisop::soWine, sisop::arch64, "Wine", "64"},
        CasoDeteccion{"C:\\Windows", "Windows_NT", no, "1", "", sisop::soWine, sisop::arch00, "Wine", "00"},
        CasoDeteccion{"C:\\Windows", "windows_nt", "AMD64", no, "", sisop::soUnknown, sisop::arch00, "Unknown", "00"},
        CasoDeteccion{"", no, no, no, "", sisop::soUnknown, sisop::arch00, "Unknown", "00"}),
    [](const ::testing::TestParamInfo<CasoDeteccion>& info) {
      return std::to_string(info.index) + "_" + info.param.nombreSistema + info.param.nombreArquitectura;
    });

TEST(NombreSisOp, MacOSTieneSuNombre) {
  sisop::sisOpActual = sisop::soMacOS;
  EXPECT_EQ(sisop::NombreSisOp(), "MacOS");
  sisop::Reiniciar();
}

}  // namespace
