// Host system services: the command runner, the diagnostic-line writer,
// operating system and architecture detection, and the host checks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kova::sisop {

// Code recorded by the most recent run: 0 when the program was started,
// the operating system's error number when it could not be (2 for a
// program that does not exist).
extern std::int32_t ultimoCodigo;

// Diagnostic lines go to standard output only while this is set.
extern bool modoDepuracion;

// Splits a command line into items: single blanks separate, a leading
// double quote makes a quoted item where "" stands for one quote, and every
// blank beyond the first between two items gives an empty item.
std::vector<std::string> DividirComando(const std::string& comando);

// Quotes one item so that DividirComando gives it back unchanged, blanks
// and quotes included.
std::string CitarArgumento(const std::string& item);

// Runs a command line without a shell. Throws std::invalid_argument for an
// empty command line; every other failure is recorded in `ultimoCodigo`.
void EjecutarComando(const std::string& comando, bool esperar);
void EjecutarProceso(const std::string& comando, bool esperar, bool enDirectorio);

// Runs a command line, waits for it and returns what it printed on standard
// output and standard error together, each line followed by one LF.
std::string EjecutarYLeer(const std::string& comando);

// Turns captured bytes into the runner's text: a byte-order mark selects
// UTF-8 or UTF-16 (converted to UTF-8), then every CR LF, LF and lone CR
// ends a line and each line is followed by one LF.
std::string DecodificarSalida(std::string bytes);

std::string TextoCodigoSalida(std::int32_t codigo);
std::string TextoUltimoCodigo();

// What the user is told about a program that failed in the latest run:
// "Error al ejecutar " + `programa` (as the user knows it), then on a new
// line "Error " with `ultimoCodigo` and its text.
std::string TextoErrorAlEjecutar(const std::string& programa);

void Depurar(const std::string& texto);

// The operating system kind and the processor architecture, as detected.
// DetectarSisOp never gives soMacOS: the installer is built for Linux and
// Windows only. The kind is named so that each choice by system (paths,
// programs) says what a macOS build would have to supply.
enum nameSisOp { soUnknown, soLinux, soWindows, soWine, soMacOS };
enum archSisOp { arch00, arch32, arch64 };

extern nameSisOp sisOpActual;
extern archSisOp archActual;

void DetectarSisOp();
std::string NombreSisOp();
std::string NombreArch();

// Host checks: an Arduino IDE of this user already running, and on Linux
// the user's membership of "dialout" (asked for when missing).
bool ArduinoEnEjecucion();
void VerificarGrupoDialout();

// The command an administrator must run so that the user may use serial
// ports ("usermod -aG dialout " and the login name), "" when the user
// belongs to "dialout" already. Asks nothing and starts no privilege tool.
std::string OrdenPendienteGrupoDialout();

// Puts every global of this module back to its value at program start.
void Reiniciar();

}  // namespace kova::sisop
