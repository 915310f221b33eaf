// The log of a run, left behind: at the end of every run its whole log,
// with the date, the installer's version and a line about the system, is
// written to a file that the user can find and send. The previous run's
// file is kept beside it. A log that cannot be saved never changes how the
// run ends.
#pragma once

#include <string>
#include <vector>

namespace kova::bitacora {

inline constexpr const char* kArchivo = "instalacion.log";
inline constexpr const char* kArchivoAnterior = "instalacion.1.log";

// The saved file's text: the installer and its version, "Fecha: " + `fecha`,
// "Sistema: " + `sistema`, a blank line, the log lines and, when an error
// report ended the run, "Error inesperado: " + `error`. Each line ends in
// LF.
std::string Texto(const std::vector<std::string>& lineas, const std::string& error,
                  const std::string& fecha, const std::string& sistema);

// Why the installer may not keep its files in the state folder `carpeta`,
// "" when it may: created when missing, it must be this user's own and
// nobody else's to write ("" is no folder). Otherwise someone else could
// read the log, or put a link in its place.
std::string MotivoParaNoUsar(const std::string& carpeta);

// Writes `texto` as kArchivo in `carpeta` (see MotivoParaNoUsar), the
// file there before becoming kArchivoAnterior. The new file is complete
// before either name changes and replaces the old one in a single rename,
// so the log is never missing and a failed write keeps both old files.
// Never throws: a failure is one diagnostic line and false.
bool Guardar(const std::string& carpeta, const std::string& texto);

// Writes `texto` as the file `nombre` of the platform's state folder (see
// MotivoParaNoUsar), replacing the earlier one in a single rename. Never
// throws: a failure is one diagnostic line and false.
bool GuardarEnEstado(const std::string& nombre, const std::string& texto);

// Saves the log of the run that just ended in the platform's state folder,
// dated now. `error` is the error report's text, "" when the run ended
// with a closing line.
void GuardarCorrida(const std::vector<std::string>& lineas, const std::string& error);

}  // namespace kova::bitacora
