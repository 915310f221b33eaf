#include "consola.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace kova::plataforma {

// The runner puts SIGPIPE back to its default in every program it starts.
void PrepararSalidaEstandar() { std::signal(SIGPIPE, SIG_IGN); }

// In order from 0: open() gives the lowest free number, which is then the
// closed one being filled.
void AbrirFlujosEstandarCerrados() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    const int nulo = open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    if (nulo != -1 && nulo != fd) close(nulo);
  }
}

}  // namespace kova::plataforma
