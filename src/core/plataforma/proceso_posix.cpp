#include "proceso.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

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
  execv(imagen.programa, imagen.argv.data());
  _exit(127);
}

int EsperarHijo(pid_t pid) {
  int estado = 0;
  while (waitpid(pid, &estado, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return estado;
}

void LeerHastaElFin(int fd, std::string& destino) {
  char bloque[1 << 16];
  for (;;) {
    ssize_t leidos = ::read(fd, bloque, sizeof bloque);
    if (leidos > 0) {
      destino.append(bloque, static_cast<std::size_t>(leidos));
    } else if (leidos == 0 || errno != EINTR) {
      return;
    }
  }
}

}  // namespace

ResultadoProceso Lanzar(const Arranque& arranque) {
  ResultadoProceso resultado;
  ImagenHijo imagen{};
  for (const auto& a : arranque.argumentos) imagen.argv.push_back(const_cast<char*>(a.c_str()));
  imagen.argv.push_back(nullptr);
  imagen.programa = arranque.programa.c_str();
  imagen.directorio = arranque.directorio.empty() ? nullptr : arranque.directorio.c_str();
  imagen.salida = -1;
  imagen.entrada = -1;

  Tuberia tuberia;
  int nulo = -1;
  if (arranque.capturar) {
    if (!tuberia.valida()) return {errno, {}};
    nulo = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    imagen.salida = tuberia.escritura();
    imagen.entrada = nulo;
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
      if (nieto != 0) _exit(nieto < 0 ? 1 : 0);
    }
    EjecutarEnHijo(imagen);
  } else {
    if (arranque.capturar) {
      tuberia.CerrarEscritura();
      LeerHastaElFin(tuberia.lectura(), resultado.salida);
    }
    EsperarHijo(pid);
  }
  if (nulo >= 0) ::close(nulo);
  return resultado;
}

}  // namespace kova::plataforma
