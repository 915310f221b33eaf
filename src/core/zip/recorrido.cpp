/*
 * Walks the members of an archive and has the platform's hooks make each one in staging.
 * LeerIndice first loads the central directory; Recorrer then reads header after header, and Hacer
 * checks each path against tabla_ before a hook creates anything. miembro_ and leidos_ describe
 * the current member and are shared by the error messages, TramoActual and ModoGuardado. Folder
 * attributes are only collected on the way, for the platform to fetch through Carpetas.
 */
#include "recorrido.h"

#include <algorithm>

#include "zip.h"

namespace kova::zip {

Momentos MomentosDe(archive_entry* e) {
  Momentos m;
  m.modificacion = {archive_entry_mtime(e), archive_entry_mtime_nsec(e)};
  m.acceso = archive_entry_atime_is_set(e) ? Momento{archive_entry_atime(e), archive_entry_atime_nsec(e)}
                                           : m.modificacion;
  return m;
}

std::optional<Copiado> CopiarDatos(archive* a, const Escritor& escribir, std::optional<int64_t> tope) {
  Copiado copia;
  for (;;) {
    const void* datos = nullptr;
    size_t tam = 0;
    la_int64_t desde = 0;
    const int r = archive_read_data_block(a, &datos, &tam, &desde);
    if (r == ARCHIVE_EOF) return copia;
    if (r != ARCHIVE_OK) return std::nullopt;
    // Compared by subtraction because desde + tam could overflow. With a limit of 100, a block of
    // 11 bytes at 90 exceeds the 10 left, and none of it is written.
    if (tope && (desde > *tope || static_cast<int64_t>(tam) > *tope - desde)) {
      copia.excedido = true;
      return copia;
    }
    // A block that does not start where the data so far ended marks a gap: 10 bytes written and
    // the next block at 4096, for example.
    if (desde != copia.largo) copia.huecos = true;
    escribir(static_cast<const char*>(datos), tam, desde);
    copia.largo = std::max<int64_t>(copia.largo, desde + static_cast<int64_t>(tam));
  }
}

void Recorrido::Fallar(const std::string& motivo) const {
  throw ErrorZip("No se puede extraer \"" + archivo_ + "\": " + motivo);
}

void Recorrido::FallarMiembro(const std::string& motivo) const {
  throw ErrorZip("No se puede extraer \"" + archivo_ + "\", miembro \"" + miembro_ + "\": " + motivo);
}

void Recorrido::FallarLibarchive(archive* a) const {
  const char* texto = archive_error_string(a);
  std::string motivo = texto ? texto : "archivo dañado";
  // Fallar does not return, so the line after it runs only when a member is known.
  if (miembro_.empty()) Fallar("archivo ZIP dañado o no válido: " + motivo);
  FallarMiembro("archivo ZIP dañado: " + motivo);
}

void Recorrido::FallarPor(const Rechazo& r) const {
  if (miembro_.empty()) Fallar(r.motivo);
  FallarMiembro(r.motivo);
}

void Recorrido::LeerIndice(const LectorEn& leer, uint64_t tamano) {
  try {
    directorio_ = LeerDirectorio(leer, tamano, limites_);
  } catch (const Rechazo& r) {
    Fallar(r.motivo);
  }
  // Kept only once the directory has been accepted; until then TramoActual finds no reader and
  // gives nullopt.
  lector_ = leer;
  tamano_ = tamano;
}

// libarchive's seekable reader gives the members in the order of their
// local headers, as the directory's records are sorted.
std::optional<Tramo> Recorrido::TramoActual(archive_entry* e) const {
  // leidos_ already counts the current member, so the first one has leidos_ 1 and record 0.
  if (!lector_ || leidos_ == 0 || leidos_ > directorio_.datos.size()) return std::nullopt;
  const DatosMiembro& d = directorio_.datos[leidos_ - 1];
  const char* crudo = archive_entry_pathname(e);
  // A mismatch is not an error here: the caller just gets no stretch to read by itself.
  if (!crudo || d.crudo != crudo || !archive_entry_size_is_set(e) ||
      static_cast<uint64_t>(archive_entry_size(e)) != d.expandido) {
    return std::nullopt;
  }
  return TramoDe(lector_, d, tamano_);
}

void Recorrido::Recorrer(archive* a, std::optional<Adelantada> primera) {
  for (;;) {
    archive_entry* e = nullptr;
    // Cleared first, so that a failure before the next name is known is not blamed on the previous
    // member.
    miembro_.clear();
    if (Detener()) break;
    int r = ARCHIVE_FATAL;
    if (primera) {
      r = primera->resultado;
      e = primera->entrada;
      primera.reset();
    } else {
      r = archive_read_next_header(a, &e);
    }
    if (r == ARCHIVE_EOF) break;
    // Counted before any check, since TramoActual and ComprobarLeidos both rely on this number.
    ++leidos_;
    const std::optional<std::string> nombre = e ? Nombre(e) : std::nullopt;
    // The name is taken before the result is tested, so that a damaged header can still be
    // reported with its member. Warnings from libarchive end the walk too, as anything but
    // ARCHIVE_OK fails.
    if (nombre) miembro_ = *nombre;
    if (r != ARCHIVE_OK) FallarLibarchive(a);
    if (!nombre) FallarMiembro("nombre ilegible");
    if (archive_entry_is_encrypted(e)) FallarMiembro("el miembro está cifrado");
    try {
      Hacer(a, e);
    } catch (const Rechazo& rechazo) {
      FallarMiembro(rechazo.motivo);
    }
  }
}

// A non-folder member naming the target itself (".") is refused; a folder
// member naming it is ignored, so the target's own mode and times stay the
// user's.
void Recorrido::Hacer(archive* a, archive_entry* e) {
  const std::string rel = Relativo();
  switch (archive_entry_filetype(e)) {
    case AE_IFDIR:
      if (rel.empty()) return;
      AsegurarCarpetas(rel, true);
      // Only folders with a member of their own get an entry, not parents made on the way. When a
      // folder member is repeated, the last one's attributes stay.
      carpetas_[rel] = {ModoCarpeta(), MomentosDe(e)};
      return;
    case AE_IFLNK:
      if (!limites_.enlaces) throw Rechazo{"es un enlace simbólico, que este archivo no puede tener"};
      if (rel.empty()) throw Rechazo{"un enlace simbólico no puede sustituir a la carpeta de destino"};
      AsegurarCarpetas(rel, false);
      LiberarSitio(rel);
      tabla_.Anotar(rel, Tipo::Enlace);
      CrearEnlace(e, rel);
      return;
    default:
      if (rel.empty()) throw Rechazo{"un archivo no puede sustituir a la carpeta de destino"};
      // The order matters: the parents are proved to be real folders before anything is removed
      // below them, and Liberar must see the earlier member's type before Anotar overwrites it.
      // Anotar may still refuse the path, so it precedes the creation.
      AsegurarCarpetas(rel, false);
      LiberarSitio(rel);
      tabla_.Anotar(rel, Tipo::Archivo);
      CrearArchivo(a, e, rel);
      return;
  }
}

void Recorrido::AsegurarCarpetas(const std::string& rel, bool incluida) {
  for (const std::string& carpeta : tabla_.CarpetasPorCrear(rel, incluida)) CrearCarpeta(carpeta);
}

// An earlier file or link of the same name is replaced, a folder is not.
void Recorrido::LiberarSitio(const std::string& rel) {
  if (tabla_.Liberar(rel)) Quitar(rel);
}

void Recorrido::ComprobarLeidos() const {
  if (leidos_ != directorio_.miembros) {
    Fallar("archivo ZIP dañado o no válido: se leyeron " + std::to_string(leidos_) + " miembros de los " +
           std::to_string(directorio_.miembros) + " anunciados");
  }
}

std::optional<unsigned> Recorrido::ModoGuardado(bool carpeta) const {
  // The key has no trailing "/", so a folder stored as "a/" is looked up as "a".
  auto it = directorio_.modosUnix.find(SinBarraFinal(miembro_));
  if (it == directorio_.modosUnix.end()) return std::nullopt;
  // The set-user and set-group bits are dropped: 04755 on a file becomes 0755.
  return it->second & (carpeta ? 01777u : 0777u);
}

std::vector<std::pair<std::string, AtributosCarpeta>> Recorrido::Carpetas(bool superiores) const {
  std::vector<std::pair<std::string, AtributosCarpeta>> elegidas;
  // In the map a folder sorts before the paths inside it, so walking backwards gives "a/b/c"
  // before "a/b".
  for (auto it = carpetas_.rbegin(); it != carpetas_.rend(); ++it) {
    if ((it->first.find('/') == std::string::npos) == superiores) elegidas.emplace_back(*it);
  }
  // The backward walk left the top-level folders in reverse, so this restores name order.
  if (superiores) std::reverse(elegidas.begin(), elegidas.end());
  return elegidas;
}

}  // namespace kova::zip
