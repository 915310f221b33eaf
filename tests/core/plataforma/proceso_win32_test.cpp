// The command runner over CreateProcessW, against the helper program.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "entorno_prueba.h"
#include "plataforma/archivos.h"
#include "plataforma/proceso.h"
#include "plataforma/proceso_win32.h"
#include "ejecutor.h"

using namespace kova;
using kova::prueba::Guion;
using kova::prueba::Leer;
using kova::prueba::PruebaKova;

namespace {

class ProcesoWindows : public PruebaKova {
protected:
  void SetUp() override {
    PruebaKova::SetUp();
    ProgramaReal(eco);
  }

  // What the helper prints for these arguments, through the platform
  // layer itself (which, unlike a command line, can pass "" along).
  std::string Eco(const std::vector<std::string>& argumentos) {
    plataforma::Arranque arranque;
    arranque.programa = eco;
    arranque.argumentos = {eco};
    arranque.argumentos.insert(arranque.argumentos.end(), argumentos.begin(), argumentos.end());
    arranque.capturar = true;
    plataforma::ResultadoProceso r = plataforma::Lanzar(arranque);
    EXPECT_EQ(r.errorArranque, 0);
    return r.salida.substr(r.salida.find('\n') + 1);
  }
};

TEST_F(ProcesoWindows, CadaArgumentoLlegaEnteroPorLasReglasDelRuntimeDeC) {
  const std::vector<std::string> argumentos = {
      "arg ", "", "a\"b", "c:\\dir\\", "\\\\servidor\\\"x\\", "dos  blancos", "\ttab", "\xC3\xB1" "and\xC3\xBA",
      "\"", "\\", "a\\\\\"b", "%PATH%", "*", "a&b|c>d"};
  std::string esperado = "[" + eco + "]\n";
  for (const auto& a : argumentos) esperado += "[" + a + "]\n";
  EXPECT_EQ(Eco(argumentos), esperado);
}

TEST_F(ProcesoWindows, ElRunnerPasaSusItemsEnteros) {
  const sisop::Ejecucion ejecucion = sisop::EjecutarYLeer(sisop::CitarArgumento(eco) + " \"con blanco\" c:\\dir\\ " +
                                                         "\"a\"\"b\" \xC3\xB1" "and\xC3\xBA");
  const std::string& salida = ejecucion.salida;
  EXPECT_EQ(salida.substr(salida.find('\n') + 1),
            "[" + eco + "]\n[con blanco]\n[c:\\dir\\]\n[a\"b]\n[\xC3\xB1" "and\xC3\xBA]\n");
  EXPECT_EQ(ejecucion.ultimoCodigo, 0);
}

TEST_F(ProcesoWindows, CapturaSalidaYErroresEnOrdenYSinEntrada) {
  Variable("KOVA_ECO_MODO", "intercalar");
  EXPECT_EQ(sisop::EjecutarYLeer(eco).salida,
            "out0\nerr0\nout1\nerr1\nout2\nerr2\nout3\nerr3\nout4\nerr4\n");
  // Standard input is the null device: read at once to its end.
  Variable("KOVA_ECO_MODO", "leer");
  EXPECT_EQ(sisop::EjecutarYLeer(eco).salida, "leidos=0\n");
}

TEST_F(ProcesoWindows, SalidaUtf16SeConvierte) {
  Variable("KOVA_ECO_MODO", "utf16");
  EXPECT_EQ(sisop::EjecutarYLeer(eco).salida, "\xC3\xB1" "and\xC3\xBA\nl\xC3\xADnea 2\n");
}

TEST_F(ProcesoWindows, NoSeBloqueaConSalidasGrandes) {
  const long total = 40L * 1024 * 1024;
  Variable("KOVA_ECO_MODO", "salida:" + std::to_string(total));
  std::string salida = sisop::EjecutarYLeer(eco).salida;
  EXPECT_GT(salida.size(), static_cast<std::size_t>(total) * 9 / 10);
  EXPECT_EQ(salida.find('\r'), std::string::npos);
}

// Windows' own lookup: the working folder first, then PATH entries
// separated by ';' (quoted ones too), ".exe" added to a name without
// extension.
TEST_F(ProcesoWindows, BuscaEnLaCarpetaDeTrabajoYLuegoEnPath) {
  Programa("saluda", Guion().Imprime("desde PATH\n"));
  Programa("citado", Guion().Imprime("citado\n"));
  ProgramaEn(Ruta("con blanco/solo-alli.exe"), Guion().Imprime("entre comillas\n"));
  Variable("PATH", "C:\\no\\existe;;" + binFalso + ";\"" + Ruta("con blanco") + "\"");
  EXPECT_EQ(sisop::EjecutarYLeer("saluda").salida, "desde PATH\n");
  EXPECT_EQ(sisop::EjecutarYLeer("saluda.exe").salida, "desde PATH\n");
  EXPECT_EQ(sisop::EjecutarYLeer("solo-alli").salida, "entre comillas\n");

  Trabajar(Ruta("paquete"));
  ProgramaEn(Ruta("paquete/saluda.exe"), Guion().Imprime("desde la carpeta\n"));
  EXPECT_EQ(sisop::EjecutarYLeer("saluda").salida, "desde la carpeta\n");
  ProgramaEn(Ruta("paquete/installer/windows/prog.exe"), Guion().Imprime("por su camino\n"));
  EXPECT_EQ(sisop::EjecutarYLeer("installer\\windows\\prog.exe").salida, "por su camino\n");
  EXPECT_EQ(sisop::EjecutarYLeer("installer/windows/prog").salida, "por su camino\n");
  // A name with a folder part is never looked for along PATH.
  const sisop::Ejecucion otra = sisop::EjecutarYLeer("otra\\citado");
  EXPECT_EQ(otra.salida, "");
  EXPECT_EQ(otra.ultimoCodigo, 2);
  // A folder of the program's name does not count.
  plataforma::CrearCarpetas(Ruta("paquete/citado.exe"));
  EXPECT_EQ(sisop::EjecutarYLeer("citado").salida, "citado\n");
}

TEST_F(ProcesoWindows, ProgramaQueNoExisteRegistraElErrorDelSistema) {
  const sisop::Ejecucion noExiste = sisop::EjecutarYLeer("no-existe-este-programa arg");
  EXPECT_EQ(noExiste.salida, "");
  EXPECT_EQ(noExiste.ultimoCodigo, 2);
  EXPECT_EQ(sisop::EjecutarComando(" " + eco, true).ultimoCodigo, 2);  // empty program item
  EXPECT_EQ(sisop::EjecutarComando(eco, true).ultimoCodigo, 0);
}

// A found file that is not a program (error 193) counts as started, as
// on Linux; nothing runs.
TEST_F(ProcesoWindows, ArchivoQueNoEsProgramaCuentaComoArrancado) {
  std::string datos = Escribir("datos.txt", "hola\n");
  const sisop::Ejecucion ejecucion = sisop::EjecutarYLeer(datos);
  EXPECT_EQ(ejecucion.salida, "");
  EXPECT_EQ(ejecucion.ultimoCodigo, 0);
}

// A working folder that cannot be entered (error 267) counts as started.
TEST_F(ProcesoWindows, CarpetaDeTrabajoQueNoExisteCuentaComoArrancado) {
  plataforma::Arranque arranque;
  arranque.programa = eco;
  arranque.argumentos = {eco};
  arranque.directorio = Ruta("no-existe");
  arranque.capturar = true;
  plataforma::ResultadoProceso r = plataforma::Lanzar(arranque);
  EXPECT_EQ(r.errorArranque, 0);
  EXPECT_EQ(r.salida, "");
}

// Errors that Wine never gives (a program that needs elevation gives 740 on
// Windows) are classified here, without a real program.
TEST(FalloCreacion, ClasificacionDeLosErroresDeCreateProcess) {
  struct Caso {
    unsigned long error;
    bool comoArrancado;
    int codigo;
  };
  const Caso casos[] = {{2, false, 2},   {3, false, 3},     {5, false, 5},   {193, true, 0},
                        {216, true, 0}, {267, true, 0},    {740, false, 740}};
  for (const auto& c : casos) {
    auto f = plataforma::ClasificarFalloCreacion(c.error);
    EXPECT_EQ(f.comoArrancado, c.comoArrancado) << c.error;
    if (!c.comoArrancado) {
      EXPECT_EQ(f.codigo, c.codigo) << c.error;
    }
  }
}

TEST_F(ProcesoWindows, EnDirectorioArrancaEnLaCarpetaDelPrograma) {
  Trabajar(Ruta("paquete"));
  ProgramaEn("drivers\\CH340\\setup.exe", Guion().AnotaCarpeta(Ruta("cwd.txt")));
  EXPECT_EQ(sisop::EjecutarProceso("drivers\\CH340\\setup.exe", true, true).ultimoCodigo, 0);
  EXPECT_EQ(Leer(Ruta("cwd.txt")), plataforma::CaminoAbsoluto(Ruta("paquete\\drivers\\CH340")) + "\n");

  sisop::EjecutarProceso("drivers\\CH340\\setup.exe", true, false);
  EXPECT_EQ(Leer(Ruta("cwd.txt")), plataforma::CaminoAbsoluto(Ruta("paquete")) + "\n");
}

TEST_F(ProcesoWindows, EsperaSoloCuandoSeLePide) {
  Programa("lento", Guion().Espera(1000));
  ArrancarSinEsperar(eco);

  const auto inicio = std::chrono::steady_clock::now();
  sisop::EjecutarComando("lento", true);
  EXPECT_GE(std::chrono::steady_clock::now() - inicio, std::chrono::milliseconds(1000));
}

TEST_F(ProcesoWindows, ElCodigoDeSalidaNoSeRegistra) {
  Programa("falla", Guion().Termina(3));
  sisop::Ejecucion ejecucion;
  std::string diagnostico = prueba::Diagnostico([&] { ejecucion = sisop::EjecutarComando("falla", true); });
  EXPECT_EQ(ejecucion.ultimoCodigo, 0);
  EXPECT_EQ(diagnostico, "");
}

}  // namespace
