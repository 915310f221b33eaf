// The install sequence's own overhead: the whole Linux road (IDE found,
// preferences present) through the scripted backend, pauses recorded but
// not slept, every external program a small fake. Each fake notes its own
// path when it runs; after the sequence the same fakes run once more alone,
// one by one, and their time is what the sequence could not avoid.
//
// Usage: kova_bench_secuencia [rounds]
// Prints one line per round:
//   "<total us> <external us> <pauses ms> <programs> <own CPU us>"
// where the own CPU time is this process's user and system time during the
// sequence (what the load of a shared machine cannot inflate).
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "instalacion.h"
#include "interfaz_guion.h"
#include "maquina.h"
#include "modulos.h"
#include "plataforma/archivos.h"
#include "plataforma/raiz.h"
#include "plataforma/simulacion.h"

extern char** environ;

namespace {

using namespace kova;
using Reloj = std::chrono::steady_clock;

long long Micros(Reloj::time_point desde) {
  return std::chrono::duration_cast<std::chrono::microseconds>(Reloj::now() - desde).count();
}

void Ejecutar(const std::string& orden) {
  if (std::system(orden.c_str()) != 0) {
    std::fprintf(stderr, "failed: %s\n", orden.c_str());
    std::exit(1);
  }
}

// The computer one run sees (the tests' own, soporte/maquina.h), all inside
// a temporary folder, with every program noting that it ran.
class Banco {
public:
  Banco() {
    char plantilla[] = "/tmp/kova-bench-XXXXXX";
    if (!mkdtemp(plantilla)) std::exit(1);
    tmp_ = plantilla;
    // The temporary folder stands in for the machine's root.
    plataforma::SimularRaiz(tmp_);
    prueba::Maquina maquina(tmp_);
    maquina.AnotarProgramas();
    const std::string binFalso = tmp_ + "/bin-falso";
    const std::string casa = tmp_ + "/home/usuario";
    const std::string sketchbook = tmp_ + "/Mis Sketches";
    plataforma::CrearCarpetas(binFalso);
    plataforma::CrearCarpetas(casa);
    for (const char* nombre : prueba::kVariablesDeOtroSistema) unsetenv(nombre);
    setenv("USER", "usuario", 1);
    setenv("HOME", casa.c_str(), 1);
    setenv(prueba::kVariableSketchbook, sketchbook.c_str(), 1);
    setenv(prueba::kVariableRegistroIde, (tmp_ + "/ide.log").c_str(), 1);
    setenv(prueba::kVariableIdeEscribe, "1", 1);
    setenv(prueba::kVariableRegistroProgramas, Registro().c_str(), 1);

    const std::string paquete = tmp_ + "/paquete";
    maquina.Paquete(paquete);
    maquina.ProgramasDelSistema();
    // The real system programs the road runs, each behind a fake that notes
    // it and then hands over.
    for (const char* real : {"/usr/bin/which", "/bin/readlink"})
      maquina.Programa(real, std::string("exec ") + real + " \"$@\"");
    maquina.Programa(binFalso + "/pgrep", "");
    const std::string ide = maquina.Ide(tmp_ + "/opt/arduino-1.8.15", "1.8.15");
    if (symlink(ide.c_str(), (binFalso + "/arduino").c_str()) != 0) std::exit(1);
    maquina.Preferencias(casa, sketchbook);
    const char* path = std::getenv("PATH");
    pathOriginal_ = path ? path : "/usr/bin:/bin";
    setenv("PATH", (binFalso + ":" + tmp_ + "/usr/bin").c_str(), 1);
    if (chdir(paquete.c_str()) != 0) std::exit(1);
  }
  Banco(const Banco&) = delete;
  Banco& operator=(const Banco&) = delete;
  ~Banco() {
    plataforma::SimularRaiz("");
    setenv("PATH", pathOriginal_.c_str(), 1);
    if (chdir("/") == 0) Ejecutar("chmod -R u+rwx '" + tmp_ + "'; rm -rf '" + tmp_ + "'");
  }

  std::string Registro() const { return tmp_ + "/programas.log"; }

private:
  std::string tmp_;
  std::string pathOriginal_;
};

using Orden = std::vector<std::string>;

std::vector<Orden> ProgramasQueCorrieron(const std::string& registro) {
  std::ifstream entrada(registro);
  std::vector<Orden> programas;
  for (std::string linea; std::getline(entrada, linea);) {
    Orden orden;
    std::istringstream campos(linea);
    for (std::string campo; std::getline(campos, campo, '\t');) orden.push_back(campo);
    programas.push_back(orden);
  }
  return programas;
}

// The fakes alone: spawned and waited for one by one, as the runner does.
long long TiempoExterno(const std::vector<Orden>& programas) {
  setenv(prueba::kVariableRegistroProgramas, "/dev/null", 1);
  posix_spawn_file_actions_t acciones;
  posix_spawn_file_actions_init(&acciones);
  posix_spawn_file_actions_addopen(&acciones, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&acciones, STDOUT_FILENO, STDERR_FILENO);
  auto inicio = Reloj::now();
  for (const Orden& orden : programas) {
    std::vector<char*> argumentos;
    for (const std::string& a : orden) argumentos.push_back(const_cast<char*>(a.c_str()));
    argumentos.push_back(nullptr);
    pid_t hijo = 0;
    if (posix_spawn(&hijo, argumentos[0], &acciones, nullptr, argumentos.data(), environ) != 0) continue;
    int estado = 0;
    waitpid(hijo, &estado, 0);
  }
  long long us = Micros(inicio);
  posix_spawn_file_actions_destroy(&acciones);
  return us;
}

// User and system time of this process alone, children not included.
long long CpuPropia() {
  rusage uso{};
  getrusage(RUSAGE_SELF, &uso);
  return (uso.ru_utime.tv_sec + uso.ru_stime.tv_sec) * 1000000LL + uso.ru_utime.tv_usec +
         uso.ru_stime.tv_usec;
}

int Ronda() {
  ReiniciarModulos();
  Banco banco;
  prueba::InterfazGuion guion;
  InstalarInterfaz(&guion);
  long long cpuAntes = CpuPropia();
  auto inicio = Reloj::now();
  instalacion::EjecutarInstalacion(configuracion::Configuracion{});
  long long total = Micros(inicio);
  long long cpu = CpuPropia() - cpuAntes;
  InstalarInterfaz(nullptr);
  if (guion.log.empty() || guion.log.back() != "Instalación terminada OK.") {
    std::fprintf(stderr, "the install sequence did not end well:\n");
    for (const auto& linea : guion.log) std::fprintf(stderr, "  %s\n", linea.c_str());
    return 1;
  }
  auto programas = ProgramasQueCorrieron(banco.Registro());
  long long externo = TiempoExterno(programas);
  std::printf("%lld %lld %d %zu %lld\n", total, externo, guion.TotalPausas(), programas.size(), cpu);
  std::fflush(stdout);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  int rondas = argc > 1 ? std::atoi(argv[1]) : 1;
  for (int i = 0; i < rondas; ++i) {
    if (Ronda() != 0) return 1;
  }
  ReiniciarModulos();
  return 0;
}
