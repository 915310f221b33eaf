/*
 * Reads the running program's path from Linux's /proc and keeps it up to the last slash, and
 * changes the working folder with chdir.
 */
#include "programa.h"

#include <unistd.h>

#include <vector>

namespace kova::plataforma {

std::string CarpetaDelPrograma() {
  std::vector<char> ruta(4096);
  for (;;) {
    const ssize_t n = readlink("/proc/self/exe", ruta.data(), ruta.size());
    if (n < 0) return "";
    // readlink cuts a long path without an error, so a full buffer may hold only part of it:
    // double it and ask again.
    if (static_cast<std::size_t>(n) < ruta.size()) {
      const std::string programa(ruta.data(), static_cast<std::size_t>(n));
      const std::size_t barra = programa.find_last_of('/');
      return barra == std::string::npos ? "" : programa.substr(0, barra + 1);
    }
    ruta.resize(ruta.size() * 2);
  }
}

bool CambiarCarpetaDeTrabajo(const std::string& carpeta) { return chdir(carpeta.c_str()) == 0; }

}  // namespace kova::plataforma
