// Process creation without a shell: a program by path, an argument list,
// the installer's environment, optionally another working folder; waited
// for or left to run on its own; optionally with its standard output and
// standard error captured together. The program and the working folder
// are reached through the machine's root (raiz.h); the arguments are passed
// as they stand.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace kova::plataforma {

// One stretch of the wait for a program: waits at most `milisegundos`
// (-1: as long as it takes) and says whether the program has ended, its
// output read to the end when it is captured.
using TramoDeEspera = std::function<bool(int milisegundos)>;

// Lives through the wait for a program by calling the stretch until it says
// the program has ended; in between, a window can handle its own events.
using Esperador = std::function<void(const TramoDeEspera&)>;

struct Arranque {
  std::string programa;                 // path of the file to execute
  std::vector<std::string> argumentos;  // argv, argv[0] included
  std::string directorio;               // "" keeps the installer's folder
  bool esperar = true;
  bool capturar = false;  // implies esperar; standard input is the null device
  Esperador esperador;    // unset: the wait blocks until the program ends
};

struct ResultadoProceso {
  int errorArranque = 0;  // the system's error number of a failed start, 0 when it started
  std::string salida;     // captured bytes, unchanged
};

// How a platform finds the program that a command line names.
struct ReglaBusqueda {
  // Whether a bare name (one without a folder part) is looked for in the
  // working folder before PATH. Only where the platform itself does so.
  bool carpetaDeTrabajoPrimero = false;
  char separadorPath = ':';
  // Characters that give a name a folder part; the first one joins a PATH
  // entry and a name. Both by default, as the installer names the programs
  // of its own package with either ("installer\windows\...").
  std::string separadoresCarpeta = "/\\";
  // Tried first for a name without an extension (Windows: ".exe").
  std::string extensionPorDefecto;
  // PATH entries may stand between double quotes (Windows).
  bool entradasEntreComillas = false;
};

// The file to start for the program item of a command line, or "" when
// there is none. A name with a folder part ("installer/x", "./x", "/usr/bin/x")
// is taken as it stands, relative to the working folder; a bare name is
// looked for in each non-empty PATH entry in order (an empty entry does not
// stand for the working folder). Only files that are not folders count.
// Each place is tried with the rule's default extension first, when the
// name has none, then as it stands.
std::string BuscarPrograma(const std::string& item, const ReglaBusqueda& regla);

// BuscarPrograma with the platform's own rule.
std::string UbicarPrograma(const std::string& item);

// `camino` made absolute against the installer's working folder, so that it
// names the same file once a new program starts in another folder.
std::string CaminoAbsoluto(const std::string& camino);

// Starts the program. A found file that is not a program, or a working
// folder that cannot be entered, counts as started: the new process (on
// Windows, the process that was never made) ends with status 127. A
// program that is not waited for is detached, so it never lingers as a
// zombie of the installer; when the detached program's own process cannot
// be made, that is a failed start too.
ResultadoProceso Lanzar(const Arranque& arranque);

}  // namespace kova::plataforma
