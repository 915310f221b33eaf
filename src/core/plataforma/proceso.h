// Process creation without a shell: a program by path, an argument list,
// the installer's environment, optionally another working folder; waited
// for or left to run on its own; optionally with its standard output and
// standard error captured together.
#pragma once

#include <string>
#include <vector>

namespace kova::plataforma {

struct Arranque {
  std::string programa;                 // path of the file to execute
  std::vector<std::string> argumentos;  // argv, argv[0] included
  std::string directorio;               // "" keeps the installer's folder
  bool esperar = true;
  bool capturar = false;  // implies esperar; standard input is /dev/null
};

struct ResultadoProceso {
  int errorArranque = 0;  // errno of a failed start, 0 when it started
  std::string salida;     // captured bytes, unchanged
};

// Starts the program. An exec or chdir failure happens inside the new
// process, which then ends with status 127; for the caller the start has
// succeeded. A program that is not waited for is detached, so it never
// lingers as a zombie of the installer.
ResultadoProceso Lanzar(const Arranque& arranque);

}  // namespace kova::plataforma
