// ZIP extraction into a target folder.
//
// The archive must be a regular file; its end record and central directory
// are checked first (directorio.h). Every member is then extracted into
// a hidden staging folder beside the target (same file system) and
// verified there. Only then does each top-level entry of the archive take
// the place of the entry of the same name in the target, whole, and the
// earlier entries are removed (plan.h): a copy is never merged into an
// earlier one, so an earlier copy is either left whole or replaced whole.
// Entries of the target that the archive does not name stay in place.
//
// Refused like a damaged archive, with the target as it was and nothing
// left behind: a member path that is absolute or has a ".." component, or
// that would be written through a symbolic link the archive made; a member
// name that would not fit in PATH_MAX; a place where the target and the
// archive disagree on folder versus file (nothing the user has is removed
// to make room). A symbolic-link member may point anywhere: it is kept as a
// link and never written through. A link of the user's where the archive
// has a top-level entry is replaced as a link, never followed. The target
// itself, when it is a link to a folder, is followed.
//
// Folder members create folders, symbolic-link members symbolic links.
// Modification times are restored. Permission bits of members recorded on
// a Unix-like system pass through the user's umask, as an ordinary user's
// tar does, without set-ID bits and never writable for everyone; a folder
// keeps its sticky bit. Other members get the default mode under the
// umask. Memory stays flat whatever the size.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace kova::zip {

// Raised for every extraction failure; the message names the archive and,
// where there is one, the member.
class ErrorZip : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// An earlier entry of the target that the archive replaced.
struct Reemplazada {
  std::string camino;  // where it was: the target as given, "/", its name
  // Removed completely. When not, it stays in a hidden staging folder, which
  // the next extraction beside the same target removes.
  bool borrada;
};

// Extracts `archivo` into `destino`, creating `destino` and its parents
// when missing (the parents even when the archive is then refused, as
// staging lives beside the target). Returns the earlier entries that were
// replaced. Throws ErrorZip.
std::vector<Reemplazada> ExtraerZip(const std::string& archivo, const std::string& destino);

}  // namespace kova::zip
