// The end record and the central directory of a ZIP archive, read without
// trusting them, before a single member is extracted.
//
// Refused as damaged: an archive without an end record; one whose central
// directory would need more bytes than lie before the end record; one
// without members; one whose directory holds another number of member
// records than the end record announces (a zero-filled directory reads as
// none at all); and one that stores the same name once with the UTF-8
// flag and once without, which would be read as two names. The directory is read in blocks, so memory does not grow
// with what the end record claims.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "nombres.h"
#include "zip.h"

namespace kova::zip {

// Where a member's data lies and what it must inflate to, as the central
// directory records it.
struct DatosMiembro {
  uint64_t cabecera;  // offset of its local header
  uint64_t comprimido, expandido;
  uint32_t crc;
  uint16_t metodo, marcas;
  std::string crudo;  // its name's bytes
};

struct Directorio {
  uint64_t miembros = 0;
  // Names stored without the UTF-8 flag (and without a UTF-8 copy in an
  // extra field) that are not plain ASCII: the archive's bytes, and the
  // name as read. The ZIP format has such names in code page 437, as
  // Windows' tools write them; Unix tools (Info-ZIP's zip among them) store
  // the system's own UTF-8 names as they are, without the flag, so a name
  // recorded on a Unix-like system that is valid UTF-8 is read as UTF-8.
  // The maps below are keyed by names as read, without a trailing "/".
  std::unordered_map<std::string, std::string> sinMarca;
  // Members recorded on a Unix-like system with permission bits, by name
  // without a trailing "/", with those bits. A member made elsewhere has
  // no trustworthy mode: other readers report a made-up one for it.
  std::unordered_map<std::string, unsigned> modosUnix;
  // Members recorded elsewhere that carry the DOS read-only attribute, by
  // name without a trailing "/".
  std::unordered_set<std::string> soloLecturaDos;
  // Every member, by the offset of its local header.
  std::vector<DatosMiembro> datos;
};

// The name a member is read by, from its stored bytes (see sinMarca).
std::string NombreLeido(const Directorio& directorio, const std::string& crudo);

// Reads exactly `cuantos` bytes at `desde` into `destino`; false when the
// file cannot give them.
using LectorEn = std::function<bool(uint64_t desde, unsigned char* destino, std::size_t cuantos)>;

// Throws Rechazo naming the damage, or the member beyond `limites`.
Directorio LeerDirectorio(const LectorEn& leer, uint64_t tamano, const Limites& limites);

// A member's data as it lies in the archive, for the extractor to read
// itself.
struct Tramo {
  uint64_t desde;  // its first byte in the archive
  uint64_t comprimido, expandido;
  uint32_t crc;
  bool desinflar;  // deflated, or else stored
};

// The data of `d`, once its local header (read through `leer`) agrees
// with the central directory: the same name and method, not encrypted,
// inside the archive's `tamano` bytes. nullopt for anything else (another
// method, a disagreement, a header that cannot be read): libarchive then
// reads that member, with its own checks and messages.
std::optional<Tramo> TramoDe(const LectorEn& leer, const DatosMiembro& d, uint64_t tamano);

}  // namespace kova::zip
