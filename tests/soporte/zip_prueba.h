// Builds ZIP archives for tests with libarchive's writer, so that each test
// makes exactly the archive it needs: files with given content, mode and
// time, folders, symbolic links, any member name at all ("../x", "/abs",
// "."), encrypted members, lying size fields and members marked as made on
// DOS. Plus two ways to damage a finished archive.
//
//   CrearZip(Ruta("a.zip"), {CarpetaZip("lib/"),
//                            ArchivoZip("lib/run.sh", "#!/bin/sh\n", 0755),
//                            EnlaceZip("lib/actual", "run.sh")});
#pragma once

#include <sys/types.h>

struct archive;
struct archive_entry;

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace kova::prueba {

// 2001-02-03 04:05:06 UTC: old enough to tell from "now", and an even
// second, so that it survives the archive's two-second DOS time as well.
inline constexpr time_t kFechaZip = 981173106;

struct MiembroZip {
  enum class Tipo { Archivo, Carpeta, Enlace };
  Tipo tipo = Tipo::Archivo;
  std::string nombre;     // stored byte for byte, never checked or cleaned
  std::string contenido;  // a file's data; a link's target
  unsigned modo = 0644;   // permission bits
  time_t mtime = kFechaZip;
  bool comprimir = true;  // false: stored, so the data can be found and damaged
  // The size written in the headers when it must differ from the data's.
  std::optional<int64_t> tamanoDeclarado;
};

MiembroZip ArchivoZip(const std::string& nombre, const std::string& contenido,
                      unsigned modo = 0644, time_t mtime = kFechaZip);
MiembroZip CarpetaZip(const std::string& nombre, unsigned modo = 0755, time_t mtime = kFechaZip);
MiembroZip EnlaceZip(const std::string& nombre, const std::string& destino);

struct OpcionesZip {
  // Every member encrypted with the traditional ZIP cipher and this
  // password (the writer can only encrypt a whole archive).
  std::optional<std::string> clave;
  // Every member marked in the central directory as made on DOS, whose
  // permission bits the reader must not trust; a member whose owner may
  // not write it carries the DOS read-only attribute.
  bool hechoEnDos = false;
};

// How member names reach libarchive's writer, each platform's own: as
// bytes on POSIX; on Windows as text, written in UTF-8 (the writer would
// otherwise use the system's code page, which cannot hold every name).
void PrepararEscritura(::archive* w);
void NombrarMiembro(::archive_entry* e, const std::string& nombre);

// Writes the archive at `camino` (replacing a file there). Throws
// std::runtime_error with libarchive's message when the writer refuses.
void CrearZip(const std::string& camino, const std::vector<MiembroZip>& miembros,
              const OpcionesZip& opciones = {});

// Writes an archive of stored files by hand, each name exactly the bytes
// given, with the UTF-8 flag (general purpose bit 11) set or clear as
// `utf8` says: libarchive's writer chooses the flag and the bytes itself.
struct ArchivoCrudo {
  std::string nombre;
  std::string contenido;
  // The expanded size written in the headers, when it must differ from
  // the content's (a bomb's records, with none of its data).
  std::optional<uint32_t> expandidoDeclarado = std::nullopt;
};
void CrearZipCrudo(const std::string& camino, const std::vector<ArchivoCrudo>& archivos, bool utf8,
                   bool hechoEnUnix = false);

// Overwrites the first occurrence of `buscado` in the file with `nuevo`, of
// the same length. False when `buscado` is not there.
bool CambiarBytes(const std::string& camino, const std::string& buscado, const std::string& nuevo);

// Cuts the file down to its first `tamano` bytes.
void Truncar(const std::string& camino, off_t tamano);

// The end record of a finished archive: how many members it announces, and
// the size and offset of the central directory. Tests change them, or
// write one at the end of a file of their own, to make damaged archives.
struct FinDeDirectorio {
  uint16_t miembros = 0;
  uint32_t tamano = 0;
  uint32_t desde = 0;
};
FinDeDirectorio LeerFinDeDirectorio(const std::string& camino);
// Rewrites the end record at the end of the file, or appends one.
void EscribirFinDeDirectorio(const std::string& camino, const FinDeDirectorio& fin, bool agregar = false);

// Overwrites `cuantos` bytes from `desde` with zeros.
void PonerCeros(const std::string& camino, off_t desde, std::size_t cuantos);

}  // namespace kova::prueba
