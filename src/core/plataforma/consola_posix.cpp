#include "consola.h"

#include <csignal>

namespace kova::plataforma {

// The runner puts SIGPIPE back to its default in every program it starts.
void PrepararSalidaEstandar() { std::signal(SIGPIPE, SIG_IGN); }

}  // namespace kova::plataforma
