#include "proceso.h"
#include "raiz.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <thread>

#include "archivos.h"
#include "descriptor.h"
#include "entorno.h"
#include "plazo.h"

namespace kova::plataforma {

namespace {

class Tuberia {
public:
  Tuberia() {
    if (pipe2(fds_, O_CLOEXEC) != 0) fds_[0] = fds_[1] = -1;
  }
  Tuberia(const Tuberia&) = delete;
  Tuberia& operator=(const Tuberia&) = delete;
  ~Tuberia() {
    CerrarLectura();
    CerrarEscritura();
  }
  bool valida() const { return fds_[0] >= 0; }
  int lectura() const { return fds_[0]; }
  int escritura() const { return fds_[1]; }
  void CerrarLectura() { Cerrar(fds_[0]); }
  void CerrarEscritura() { Cerrar(fds_[1]); }

private:
  static void Cerrar(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
  int fds_[2];
};

// Everything the child needs, prepared before fork so that the child only
// makes async-signal-safe calls.
struct ImagenHijo {
  std::vector<char*> argv;
  std::vector<char*> entorno;
  const char* programa;
  const char* directorio;
  int salida;  // -1: inherit standard output and standard error
  int entrada;  // -1: inherit standard input
};

[[noreturn]] void EjecutarEnHijo(const ImagenHijo& imagen) {
  if (imagen.entrada >= 0) dup2(imagen.entrada, STDIN_FILENO);
  if (imagen.salida >= 0) {
    dup2(imagen.salida, STDOUT_FILENO);
    dup2(imagen.salida, STDERR_FILENO);
  }
  if (imagen.directorio != nullptr && chdir(imagen.directorio) != 0) _exit(127);
  // An unattended run ignores SIGPIPE for itself; the program gets the
  // usual default, as ignored signals would stay ignored across exec.
  signal(SIGPIPE, SIG_DFL);
  execve(imagen.programa, imagen.argv.data(), imagen.entorno.data());
  _exit(127);
}

int EsperarHijo(pid_t pid) {
  int estado = 0;
  while (waitpid(pid, &estado, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return estado;
}

// The intermediate child of a detached start ends at once, with the errno
// of its own fork when the program could not be started from it.
int ErrorDelIntermedio(int estado) {
  return WIFEXITED(estado) ? WEXITSTATUS(estado) : 0;
}

// True when `fd` became readable within `milisegundos` (-1: no limit).
bool Legible(int fd, int milisegundos) {
  pollfd p{fd, POLLIN, 0};
  int listos = ::poll(&p, 1, milisegundos);
  return listos > 0;
}

// A descriptor that becomes readable when the child ends, so that its end
// can be waited for with a time limit; -1 where the kernel has none, and
// then the end is looked for every few milliseconds.
int AbrirDescriptorDeProceso(pid_t pid) {
#ifdef SYS_pidfd_open
  return static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
#else
  (void)pid;
  return -1;
#endif
}

// A started program that the caller waits for. Its captured output is read
// to the end and then the program is reaped, in stretches of bounded length,
// so that the caller can handle its window's events in between.
class HijoEnEspera {
public:
  // `tuberia` holds the captured output when `capturar` is set.
  HijoEnEspera(pid_t pid, Tuberia& tuberia, bool capturar, std::string& destino)
      : pid_(pid),
        tuberia_(tuberia),
        salida_(capturar ? tuberia.lectura() : -1),
        fin_(AbrirDescriptorDeProceso(pid)),
        destino_(destino) {}
  HijoEnEspera(const HijoEnEspera&) = delete;
  HijoEnEspera& operator=(const HijoEnEspera&) = delete;
  // A wait given up half way (the caller's waiter threw) still reaps the
  // child; the pipe is closed first, so that it cannot block writing.
  ~HijoEnEspera() {
    tuberia_.CerrarLectura();
    if (!recogido_) EsperarHijo(pid_);
  }

  bool Esperar(int milisegundos) {
    Plazo plazo(milisegundos);
    while (salida_ >= 0) {
      if (!Legible(salida_, plazo.Restante())) return false;
      if (!LeerUnBloque()) salida_ = -1;
    }
    if (!recogido_) recogido_ = Recoger(plazo);
    return recogido_;
  }

private:
  // False at the end of the output (or when it cannot be read any further).
  bool LeerUnBloque() {
    char bloque[1 << 16];
    ssize_t leidos = ::read(salida_, bloque, sizeof bloque);
    if (leidos > 0) {
      destino_.append(bloque, static_cast<std::size_t>(leidos));
      return true;
    }
    return leidos < 0 && errno == EINTR;
  }

  bool Terminado() {
    int estado = 0;
    pid_t r;
    do {
      r = waitpid(pid_, &estado, WNOHANG);
    } while (r < 0 && errno == EINTR);
    return r != 0;  // ended, or no longer ours to wait for
  }

  bool Recoger(const Plazo& plazo) {
    if (Terminado()) return true;
    if (plazo.Restante() < 0) {
      EsperarHijo(pid_);
      return true;
    }
    if (fin_.get() >= 0) return Legible(fin_.get(), plazo.Restante()) && Terminado();
    for (int resto; (resto = plazo.Restante()) > 0;) {
      std::this_thread::sleep_for(std::chrono::milliseconds(std::min(resto, 5)));
      if (Terminado()) return true;
    }
    return false;
  }

  pid_t pid_;
  Tuberia& tuberia_;
  int salida_;  // read end of the capture pipe, -1 when done or not captured
  Descriptor fin_;
  std::string& destino_;
  bool recogido_ = false;
};

// Waits for the child through the caller's waiter, or without a break.
void Esperar(HijoEnEspera& hijo, const Esperador& esperador) {
  TramoDeEspera tramo = [&hijo](int milisegundos) { return hijo.Esperar(milisegundos); };
  if (esperador) {
    esperador(tramo);
  } else {
    while (!tramo(-1)) {
    }
  }
}

// Whether nobody but root and this user can change `camino`: a folder
// writable by others is fine only when sticky (as /tmp), where nobody can
// replace an entry of someone else's.
bool SoloDeConfianza(const std::string& camino, bool esCarpeta) {
  struct stat st {};
  if (lstat(camino.c_str(), &st) != 0) return false;
  if (st.st_uid != 0 && st.st_uid != geteuid()) return false;
  const bool escribibleDeOtros = (st.st_mode & (S_IWGRP | S_IWOTH)) != 0;
  return !escribibleDeOtros || (esCarpeta && (st.st_mode & S_ISVTX));
}

// The program's own file, every link resolved, when it and each folder on
// the way to it can be changed only by root or by this user; nullopt
// otherwise. Run from anywhere else, a program could be swapped by another
// user between the check and the start, and run with this user's rights
// (root's, when a script starts the installer as root). A path that leads
// nowhere is given back as it stands, for the start to fail as usual.
std::optional<std::string> ProgramaDeConfianza(const std::string& programa) {
  std::unique_ptr<char, decltype(&std::free)> real(realpath(programa.c_str(), nullptr), &std::free);
  if (!real) return programa;
  const std::string camino = real.get();
  for (std::size_t barra = 0; barra != std::string::npos; barra = camino.find('/', barra + 1)) {
    if (!SoloDeConfianza(barra == 0 ? "/" : camino.substr(0, barra), true)) return std::nullopt;
  }
  if (!SoloDeConfianza(camino, false)) return std::nullopt;
  // Without a link on the way the name given is started, as a script sees
  // it in $0; the folders it passes through are the ones just checked.
  return CaminoAbsoluto(programa) == camino ? programa : camino;
}

}  // namespace

// A bare name is looked up along PATH only, as a shell does. The working
// folder is the package folder, which may lie in a shared or world-writable
// place: a program someone else put there must never run in the place of
// the system's own.
std::string UbicarPrograma(const std::string& item) { return BuscarPrograma(item, ReglaBusqueda{}); }

std::string CaminoAbsoluto(const std::string& camino) {
  if (!camino.empty() && camino.front() == '/') return camino;
  char actual[4096];
  if (getcwd(actual, sizeof actual) == nullptr) return camino;
  return std::string(actual) + "/" + camino;
}

ResultadoProceso Lanzar(const Arranque& arranque) {
  ResultadoProceso resultado;
  ImagenHijo imagen{};
  for (const auto& a : arranque.argumentos) imagen.argv.push_back(const_cast<char*>(a.c_str()));
  imagen.argv.push_back(nullptr);
  std::vector<std::string> entorno = EntornoDeLosHijos();
  for (auto& v : entorno) imagen.entorno.push_back(v.data());
  imagen.entorno.push_back(nullptr);
  // The file checked is the file started: a link swapped in between would
  // lead elsewhere.
  const std::optional<std::string> programa = ProgramaDeConfianza(RutaEnRaiz(arranque.programa));
  if (!programa) return {EACCES, {}};
  const std::string directorio = RutaEnRaiz(arranque.directorio);
  imagen.programa = programa->c_str();
  imagen.directorio = directorio.empty() ? nullptr : directorio.c_str();
  imagen.salida = -1;
  imagen.entrada = -1;

  Tuberia tuberia;
  if (arranque.capturar && !tuberia.valida()) return {errno, {}};
  Descriptor nulo(arranque.capturar ? ::open("/dev/null", O_RDONLY | O_CLOEXEC) : -1);
  if (arranque.capturar) {
    imagen.salida = tuberia.escritura();
    imagen.entrada = nulo.get();
  }

  const bool desligar = !arranque.esperar && !arranque.capturar;
  pid_t pid = fork();
  if (pid < 0) {
    resultado.errorArranque = errno;
  } else if (pid == 0) {
    // A detached program is started from an intermediate child that ends at
    // once, so the program is adopted by init and reaped there.
    if (desligar) {
      pid_t nieto = fork();
      if (nieto != 0) _exit(nieto < 0 ? errno : 0);
    }
    EjecutarEnHijo(imagen);
  } else if (desligar) {
    resultado.errorArranque = ErrorDelIntermedio(EsperarHijo(pid));
  } else {
    tuberia.CerrarEscritura();
    HijoEnEspera hijo(pid, tuberia, arranque.capturar, resultado.salida);
    Esperar(hijo, arranque.esperador);
  }
  return resultado;
}

}  // namespace kova::plataforma
