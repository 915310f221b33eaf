// The command runner: every external program the installer starts goes
// through here, never through a shell.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kova::sisop {

// What one run of a command line gave.
struct Ejecucion {
  // 0 when the program was started, the operating system's error number
  // when it could not be (2 for a program that does not exist). The
  // program's own exit status is not looked at.
  std::int32_t ultimoCodigo = 0;
  // EjecutarYLeer only: what the program printed on standard output and
  // standard error together, each line followed by one LF; "" when it
  // could not be started.
  std::string salida;
};

// Splits a command line into items: single blanks separate, a leading
// double quote makes a quoted item where "" stands for one quote, and every
// blank beyond the first between two items gives an empty item.
std::vector<std::string> DividirComando(const std::string& comando);

// Quotes one item so that DividirComando gives it back unchanged, blanks
// and quotes included.
std::string CitarArgumento(const std::string& item);

// Runs a command line without a shell. Throws std::invalid_argument for an
// empty command line; every other failure is in the result's `ultimoCodigo`
// and a diagnostic line.
Ejecucion EjecutarComando(const std::string& comando, bool esperar);
Ejecucion EjecutarProceso(const std::string& comando, bool esperar, bool enDirectorio);

// Runs a command line, waits for it and keeps what it printed in `salida`.
Ejecucion EjecutarYLeer(const std::string& comando);

// Turns captured bytes into the runner's text: a byte-order mark selects
// UTF-8 or UTF-16 (converted to UTF-8), then every CR LF, LF and lone CR
// ends a line and each line is followed by one LF.
std::string DecodificarSalida(std::string bytes);

std::string TextoCodigoSalida(std::int32_t codigo);
std::string TextoUltimoCodigo(const Ejecucion& ejecucion);

// What the user is told about a program that could not be started:
// "Error al ejecutar " + `programa` (as the user knows it), then on a new
// line "Error " with `ultimoCodigo` and its text.
std::string TextoErrorAlEjecutar(const std::string& programa, const Ejecucion& ejecucion);

}  // namespace kova::sisop
