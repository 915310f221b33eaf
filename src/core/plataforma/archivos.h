// The file-system operations the installer needs, with the platform's own
// semantics spelled out: what follows links, what counts as a file. Every
// path is reached through the machine's root (raiz.h).
#pragma once

#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kova::plataforma {

// An input/output error of file reading or writing. what() is the
// platform's message text (for example "No such file or directory").
class ErrorES : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// How an ErrorES is shown, in a box or a diagnostic line:
// "File handling error: " and the platform's text.
inline std::string TextoErrorES(const ErrorES& error) {
  return std::string("File handling error: ") + error.what();
}

// True when `camino` names an existing file that is not a folder; a
// symbolic link counts when its target is such a file.
bool ExisteArchivo(const std::string& camino);

// True when `camino` names an existing folder (links followed).
bool ExisteCarpeta(const std::string& camino);

// True only when nothing at all exists at `camino` (not even a broken
// link); false also when the system cannot tell.
bool NoExiste(const std::string& camino);

// Creates a folder with every missing parent, none of them writable for
// everyone whatever the umask. True when it exists afterwards.
bool CrearCarpetas(const std::string& camino);

// Deletes one file or symbolic link. True on success.
bool BorrarArchivo(const std::string& camino);

// Deletes a folder with all its contents, or the file or link at
// `camino`. The last component is never followed: a link is removed as a
// link. Below it the walk goes through folder descriptors, so no link is
// ever followed, not even one swapped in while the walk is inside a
// folder, and it stays on the file system it started on. The user's own
// read-only folders are made writable before they are emptied. True only
// when everything, the folder included, is gone.
bool BorrarCarpeta(const std::string& camino);

// Deletes the file, link or folder at `relativo` ("a/b/c") inside
// `carpeta`, as BorrarCarpeta does, without following a link anywhere on
// the way: neither `carpeta` itself nor any folder of `relativo` may be
// one. True when it is gone.
bool BorrarDebajo(const std::string& carpeta, const std::string& relativo);

// Everything up to and including the last "/" or "\"; "" when there is none.
std::string CarpetaDe(const std::string& camino);

// The extension of the last path component with its leading dot, or "".
std::string ExtensionDe(const std::string& camino);

// The most LeerArchivo reads: the files it serves (settings, the IDE's
// preferences and version) are a few kilobytes.
constexpr std::size_t kLimiteLectura = 4u << 20;

// The texts of LeerArchivo's own refusals, the same on every platform.
inline constexpr const char* kNoRegular = "Not a regular file";
inline constexpr const char* kDemasiadoGrande = "File too large (more than 4 MiB)";

// Reads a whole regular file of at most kLimiteLectura bytes. Throws ErrorES
// when it cannot be opened or read; when it is not a regular file ("Not a
// regular file": a FIFO is never waited on, a device never read); and when
// it is larger ("File too large (more than 4 MiB)").
std::string LeerArchivo(const std::string& camino);

// Creates or truncates a regular file and writes `contenido`. A symbolic
// link in the file's place is replaced by the file, never written
// through; a FIFO or device there is refused without waiting. Throws ErrorES.
void EscribirArchivo(const std::string& camino, const std::string& contenido);

// Gives a file a new name in the same file system, replacing a file that
// has that name already. Throws ErrorES.
void RenombrarArchivo(const std::string& desde, const std::string& hasta);

// Whether the file or folder at `camino` (or, when nothing is there yet,
// its nearest existing folder) belongs to the user this process runs as,
// links followed. On Windows always true: there the folders' access rights
// decide what a program may change.
bool EsDelUsuario(const std::string& camino);

// Whether `carpeta` is a folder of this user's own that nobody else may
// write, inside a folder from which nobody else can move it away (one that
// only its owner, this user or root, may write, or a sticky one such as
// /tmp). On Windows always true.
bool EsCarpetaPrivada(const std::string& carpeta);

// The names of the entries of the folder `carpeta` ("." and ".." left
// out), in no particular order; empty when it cannot be read.
std::vector<std::string> ListarCarpeta(const std::string& carpeta);

// Reads the regular file `camino` from start to end in pieces, whatever
// its size, handing each to `parte`. Throws ErrorES.
void LeerPorPartes(const std::string& camino, const std::function<void(std::string_view)>& parte);

// The platform's text for an error number (errno; on Windows a Win32
// error code).
std::string TextoError(int numero);

}  // namespace kova::plataforma
