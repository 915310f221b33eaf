// ZIP extraction into a target folder, the same contract on every
// platform except where the platform itself differs (below).
//
// The archive must be a regular file; its end record and central directory
// are checked first (directorio.h). Every member is then extracted into a
// hidden staging folder beside the target (same file system) and verified
// there. Only then does each top-level entry of the archive take the place
// of the entry of the same name in the target, whole, and the earlier
// entries are removed (plan.h): a copy is never merged into an earlier one,
// so an earlier copy is either left whole or replaced whole; what the user
// keeps in a folder that is not the component's own goes into the new copy
// first (Enteras, below). Entries of the target that the archive does not
// name stay in place.
//
// Refused like a damaged archive, with the target as it was and nothing
// left behind: a member path that is absolute or has a ".." component, or
// that would be written through a symbolic link the archive made; a member
// name too long for the platform; a place where the target and the archive
// disagree on folder versus file (nothing the user has is removed to make
// room). A symbolic-link member may point anywhere: it is kept as a link
// and never written through. A link of the user's where the archive has a
// top-level entry is replaced as a link, never followed. The target
// itself, when it is a link to a folder, is followed.
//
// Folder members create folders, symbolic-link members symbolic links.
// Modification times are restored. Memory stays flat whatever the size.
//
// What each platform adds:
// - POSIX: names longer than PATH_MAX are refused. Permission bits of
//   members recorded on a Unix-like system pass through the user's umask,
//   as an ordinary user's tar does, without set-ID bits and never writable
//   for everyone; a folder keeps its sticky bit. Other members get the
//   default mode under the umask; a mode or time the file system refuses
//   (FAT, exFAT through FUSE) is left out, with one diagnostic line. Two
//   names are exchanged in one step where the file system can, so a
//   replaced entry is never missing; where it cannot, the earlier entry
//   goes aside first, as on Windows. Large archives are inflated on a
//   second thread.
// - Windows: names longer than the wide calls take (32 767 characters) are
//   refused, and so are names Windows cannot hold or would read as
//   something else (nombres.h: a backslash beside "/", drive letters,
//   device and stream names, a trailing dot or blank, names that differ
//   only in letter case). A name with backslashes alone is read with them
//   as separators, on every platform (libarchive's reading). There are no permission bits: a member its owner may not
//   write, or one carrying the DOS read-only attribute, gets the read-only
//   attribute. Two names cannot be exchanged in one step: each earlier
//   entry is renamed aside and put back if the new one cannot take its
//   place, and a run that died in between is undone by the next one
//   (restos.h). A symbolic-link member this user may not create refuses
//   the archive.
#pragma once

#include <cstdint>
#include <optional>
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
  // the next extraction beside the same target removes (restos.h).
  bool borrada;
};

// What an archive may hold beyond files and folders, and how far it may
// expand. Checked against the central directory before a single member is
// extracted; while inflating, a member that gives more data than its
// record declares is refused on the spot, so no archive expands past what
// was checked.
struct Limites {
  bool enlaces = true;     // symbolic-link members; refused when false
  uint64_t expandido = 0;  // the most all members may hold together; 0: no bound
  uint64_t razon = 0;      // the most a member may expand (expanded / compressed); 0: no bound
  uint64_t razonDesde = 0; // ... counted for members of at least this many bytes
};

// The maker's library and tool archives: sources, examples and a jar of a
// few megabytes, never a link (docs/fabricante.md). The bounds lie far
// beyond any such archive: 512 MiB in all, and no member of 1 MiB or more
// that deflate shrank more than 200 times (real files shrink at most about
// 10 times; 200 times is a file of almost nothing but one repeated byte).
inline constexpr Limites kLimitesComponente{false, 512ull << 20, 200, 1u << 20};
// The Arduino IDE package, whose links are its own: 2 GiB in all (a whole
// IDE with its Java is about 600 MiB), the same bound per member.
inline constexpr Limites kLimitesIde{true, 2ull << 30, 200, 1u << 20};

// Which top-level entries of the archive replace the target's whole: the
// component's own (its earlier copy goes, files the archive no longer
// holds included). A top-level folder of the archive that is not one of
// them, where the target already has a folder, keeps whatever of the
// user's the archive does not hold: those files, links and folders go into
// the new copy before it takes the earlier one's place (hard links to the
// same files where the file system has them, copies elsewhere), so the
// swap stays whole and an interruption still leaves one whole copy with
// them. Where the two disagree on folder versus file below such a folder,
// the archive is refused. nullopt: every top-level entry whole.
using Enteras = std::optional<std::vector<std::string>>;

// Extracts `archivo` into `destino`, creating `destino` and its parents
// when missing (the parents even when the archive is then refused, as
// staging lives beside the target). Returns the earlier entries that were
// replaced. Throws ErrorZip, also for an archive beyond `limites`.
std::vector<Reemplazada> ExtraerZip(const std::string& archivo, const std::string& destino,
                                    const Limites& limites = {}, const Enteras& enteras = std::nullopt);

}  // namespace kova::zip
