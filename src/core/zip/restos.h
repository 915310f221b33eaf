// What a staging folder records of itself, and what the next extraction
// does with one that an interrupted run left behind. The same on every
// platform; each platform reads and writes the record, lists and renames.
//
// The record is a small text file inside the staging folder, written when
// the folder is made: it marks the folder as this installer's and names
// the target it serves. Before the swap's first rename, the names of the
// earlier entries that may be put aside are added to it and it is synced;
// once every new entry is in place, "hecho" is added, before any earlier
// entry is removed. A later extraction beside the same target then knows,
// for each earlier entry a leftover holds, whether the new one took its
// place: if nothing stands there, it goes back; nothing of the user's is
// removed while it has nowhere else to be.
//
// A folder is a leftover only when its name is exactly one the template
// makes (plan.h), it is this user's and it holds this user's record whose
// first line is the installer's own: a folder of the user's that merely
// looks like one is never touched.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kova::zip {

// The record's name inside a staging folder.
inline constexpr const char* kRegistro = "registro";

// The most a record may hold: a few lines per top-level entry.
inline constexpr std::size_t kLargoRegistroMaximo = 1u << 20;

struct Registro {
  // The target's name in the staging folder's own folder; "." when the
  // target is that folder itself (staging inside a mount point or a root).
  std::string destino;
  // Top-level names whose earlier entries may have gone aside.
  std::vector<std::string> aparte;
  // Every new entry was in place: what lies aside is only to be removed.
  bool hecho = false;
};

// What the record says at each stage, to be written or appended whole.
std::string TextoInicial(const std::string& destino);
std::string TextoAparte(const std::vector<std::string>& nombres);
std::string TextoHecho();

// The record in `texto`; nullopt when it is not this installer's, or it
// names a target that is not one plain name. A last line without its
// line end (a write cut short) does not count.
std::optional<Registro> LeerRegistro(const std::string& texto);

// What becomes of an earlier entry that a leftover holds aside.
enum class Suerte {
  Devolver,   // nothing took its place: it goes back into the target
  Descartar,  // the new entry took its place: removed with the leftover
  Conservar,  // the record does not explain it: the leftover stays
};

// What stands under an entry's name in the target.
enum class EnSuLugar {
  Nada,
  Algo,
  Incierto,  // the system cannot tell, or the target itself is gone
};

Suerte QueHacerCon(const Registro& registro, const std::string& nombre, EnSuLugar lugar);

}  // namespace kova::zip
