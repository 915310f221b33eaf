// The walk through an archive's members that every platform's extractor
// makes: libarchive reads the members in archive order, each one is checked
// (readable name, not encrypted, a clean relative path with the platform's
// own refusals, nothing written through a link or in place of a folder),
// and the platform makes it in staging. The checks and the order of the
// steps live here; the platform gives the names, the limits and the system
// calls.
#pragma once

#include <archive.h>
#include <archive_entry.h>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "liberador.h"
#include "directorio.h"
#include "nombres.h"

namespace kova::zip {

// libarchive reads ahead in blocks of this size; large blocks mean few
// system calls while memory stays bounded.
constexpr std::size_t kBloqueLectura = 1 << 20;

using Lectura = Propio<archive, archive_read_free>;

// A time as the archive records it.
struct Momento {
  int64_t segundos = 0;
  long nanos = 0;
};

// A member's access and modification times; an archive without an access
// time gives the modification time for both.
struct Momentos {
  Momento acceso, modificacion;
};
Momentos MomentosDe(archive_entry* e);

// What a member's data made of a file: the length it must have, and
// whether some stretch was skipped (a sparse member), in which case the
// platform sets that length itself; or that the data went past what the
// member declares, and the copy stopped there.
struct Copiado {
  int64_t largo = 0;
  bool huecos = false;
  bool excedido = false;
};

// The refusal of a member that gives more data than it declares.
inline constexpr const char* kExcedido = "el miembro tiene más datos de los que declara";

// Writes all of `cuantos` bytes at offset `desde` of the file, or throws.
using Escritor = std::function<void(const char* datos, std::size_t cuantos, int64_t desde)>;

// Streams the current member's data block by block through `escribir`,
// never past `tope` bytes when there is one. nullopt when libarchive
// reports damage (a bad CRC and a wrong size come as its warnings).
std::optional<Copiado> CopiarDatos(archive* a, const Escritor& escribir, std::optional<int64_t> tope);

// A folder member's own mode (as the platform applies it; nullopt: as
// made) and times. They are given once every member is in: filling a
// folder changes its time, and a read-only folder could not be filled.
struct AtributosCarpeta {
  std::optional<unsigned> modo;
  Momentos momentos;
};

class Recorrido {
public:
  Recorrido(const Recorrido&) = delete;
  Recorrido& operator=(const Recorrido&) = delete;
  virtual ~Recorrido() = default;

protected:
  // `archivo` as the caller named it, for messages. With `plegado`, paths
  // that differ only in letter case are refused (see TablaStaging).
  Recorrido(const std::string& archivo, const Limites& limites, Plegado plegado)
      : archivo_(archivo), limites_(limites), tabla_(plegado) {}

  // Each throws ErrorZip naming the archive and, for a member, the member.
  [[noreturn]] void Fallar(const std::string& motivo) const;
  [[noreturn]] void FallarMiembro(const std::string& motivo) const;
  [[noreturn]] void FallarLibarchive(archive* a) const;
  // For the member in `miembro_`, or for the archive when there is none.
  [[noreturn]] void FallarPor(const Rechazo& r) const;

  // Reads and checks the central directory before anything is made.
  // `leer` must stay usable for the whole walk (see TramoActual).
  void LeerIndice(const LectorEn& leer, uint64_t tamano);

  // The current member's data for the extractor to read itself, when the
  // member libarchive gives is the one the directory records at this place
  // (the same name and size) and its local header agrees (TramoDe).
  std::optional<Tramo> TramoActual(archive_entry* e) const;
  // The archive's reader that LeerIndice was given.
  const LectorEn& Lector() const { return lector_; }

  // A member's header read before the walk began: what
  // archive_read_next_header returned, and the entry it gave.
  struct Adelantada {
    int resultado;
    archive_entry* entrada;
  };

  // Walks every member of the opened reader, starting with `primera` when
  // given, and makes it in staging through the hooks below, until the
  // archive ends or Detener says so.
  void Recorrer(archive* a, std::optional<Adelantada> primera = std::nullopt);

  // After the walk: every member the directory announced was read.
  void ComprobarLeidos() const;

  // The current member's stored Unix permission bits (with the sticky bit
  // for a folder); nullopt for a member not recorded on a Unix-like system.
  std::optional<unsigned> ModoGuardado(bool carpeta) const;

  // Folder members below the top level, deepest first (a folder's own
  // attributes after its contents'), or the top-level ones in name order.
  std::vector<std::pair<std::string, AtributosCarpeta>> Carpetas(bool superiores) const;

  // The platform's part. Each hook throws Rechazo for the current member.
  virtual bool Detener() { return false; }
  // The member's name as text, nullopt when it cannot be read.
  virtual std::optional<std::string> Nombre(archive_entry* e) const = 0;
  // The clean relative path of `miembro_`, with the platform's own limits.
  virtual std::string Relativo() const = 0;
  // The mode a folder member is given; by default none.
  virtual std::optional<unsigned> ModoCarpeta() const { return std::nullopt; }
  virtual void CrearCarpeta(const std::string& rel) = 0;
  // Removes an earlier file or link member of the same name from staging.
  virtual void Quitar(const std::string& rel) = 0;
  virtual void CrearEnlace(archive_entry* e, const std::string& rel) = 0;
  virtual void CrearArchivo(archive* a, archive_entry* e, const std::string& rel) = 0;

  const std::string& archivo_;
  const Limites limites_;
  Directorio directorio_;
  TablaStaging tabla_;
  std::string miembro_;  // the member being handled, for messages
  uint64_t leidos_ = 0;  // members read so far

private:
  void Hacer(archive* a, archive_entry* e);
  void AsegurarCarpetas(const std::string& rel, bool incluida);
  void LiberarSitio(const std::string& rel);

  std::map<std::string, AtributosCarpeta> carpetas_;  // folder members
  LectorEn lector_;
  uint64_t tamano_ = 0;
};

}  // namespace kova::zip
