#include "depuracion.h"

#include <cstdio>

namespace kova::sisop {

bool modoDepuracion = false;

void Depurar(const std::string& texto) {
  if (!modoDepuracion) return;
  // A closed or full standard output must not disturb the installation.
  std::fwrite(texto.data(), 1, texto.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

}  // namespace kova::sisop
