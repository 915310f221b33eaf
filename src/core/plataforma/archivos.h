// The file-system operations the installer needs, with the platform's own
// semantics spelled out: what follows links, what counts as a file. Every
// path is reached through the machine's root (raiz.h).
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace kova::plataforma {

// An input/output error of file reading or writing. what() is the
// platform's message text (for example "No such file or directory"),
// which callers show after "File handling error: ".
class ErrorES : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// True when `camino` names an existing file that is not a folder; a
// symbolic link counts when its target is such a file.
bool ExisteArchivo(const std::string& camino);

// True when `camino` names an existing folder (links followed).
bool ExisteCarpeta(const std::string& camino);

// Creates a folder with every missing parent. True when it exists afterwards.
bool CrearCarpetas(const std::string& camino);

// Deletes one file or symbolic link. True on success.
bool BorrarArchivo(const std::string& camino);

// Deletes a folder with all its contents. Links inside are removed as links,
// never followed. True only when everything, the folder included, is gone.
bool BorrarCarpeta(const std::string& camino);

// Deletes everything inside a folder (as BorrarCarpeta does) and keeps the
// folder. True only when the folder is left empty.
bool VaciarCarpeta(const std::string& camino);

// Everything up to and including the last "/" or "\"; "" when there is none.
std::string CarpetaDe(const std::string& camino);

// The extension of the last path component with its leading dot, or "".
std::string ExtensionDe(const std::string& camino);

// Splits text into lines at CR LF, lone LF and lone CR; a line end at the
// very end does not start a further line.
std::vector<std::string> DividirLineas(const std::string& texto);

// Reads a whole file. Throws ErrorES when it cannot be opened or read.
std::string LeerArchivo(const std::string& camino);

// Creates or truncates a file and writes `contenido`. Throws ErrorES.
void EscribirArchivo(const std::string& camino, const std::string& contenido);

// The platform's text for an errno value.
std::string TextoError(int numero);

}  // namespace kova::plataforma
