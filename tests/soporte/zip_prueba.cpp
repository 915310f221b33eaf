/*
 * Writes zip files for tests and edits finished ones. CrearZip goes through libarchive and then
 * patches the closed file for what the library would write differently, while CrearZipCrudo lays
 * out each header itself and so controls flags, names and sizes directly. The other public
 * functions damage or adjust an existing archive. Those that handle the end record take it to be
 * the last 22 bytes, so they suit archives without a comment.
 */
#include "zip_prueba.h"

#include <archive.h>
#include <archive_entry.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "liberador.h"

namespace kova::prueba {

namespace {


// Anything but ARCHIVE_OK throws, a warning included. The message may be null, which a std::string
// cannot be built from, hence the "?".
void Comprobar(archive* a, int r, const char* que) {
  if (r == ARCHIVE_OK) return;
  const char* texto = archive_error_string(a);
  throw std::runtime_error(std::string("zip de prueba: ") + que + ": " + (texto ? texto : "?"));
}

// A file that cannot be opened reads as empty text, not as an error; callers notice by not finding
// what they look for.
std::string LeerTodo(const std::string& camino) {
  std::ifstream f(camino, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

void EscribirTodo(const std::string& camino, const std::string& datos) {
  std::ofstream(camino, std::ios::binary | std::ios::trunc) << datos;
}

// Reads little-endian from the highest byte down: 50 4B 01 02 gives 0x02014B50. The cast keeps
// bytes from 0x80 up from being sign-extended. The caller must make sure that four bytes exist at
// `p`.
uint32_t Le32(const std::string& s, std::size_t p) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(s[p + i]);
  return v;
}
uint16_t Le16(const std::string& s, std::size_t p) {
  return static_cast<uint16_t>(static_cast<unsigned char>(s[p]) |
                               (static_cast<unsigned char>(s[p + 1]) << 8));
}

// Rewrites each central-directory record as a DOS archiver would write it:
// system 0 in "version made by" and DOS attributes (archive bit, folder
// bit, read-only bit where the owner may not write).
void MarcarDos(const std::string& camino) {
  std::string datos = LeerTodo(camino);
  // Searched from the back, because the end record closes the file and the same four bytes could
  // occur earlier in a member's data.
  std::size_t eocd = datos.rfind(std::string("PK\x05\x06", 4));
  if (eocd == std::string::npos) throw std::runtime_error("zip de prueba sin directorio");
  std::size_t p = Le32(datos, eocd + 16);
  // 46 is the fixed part of a central record. The walk ends at the first other signature, normally
  // that of the end record.
  while (p + 46 <= datos.size() && Le32(datos, p) == 0x02014b50) {
    // The Unix mode is the upper half of the external attributes and must be read before they are
    // overwritten below. A folder of mode 0755 gets 0x10; a file of mode 0444 gets 0x20 | 0x01 =
    // 0x21.
    const uint32_t modo = Le32(datos, p + 38) >> 16;
    const bool carpeta = (modo & 0170000) == 0040000;
    datos[p + 5] = 0;
    uint32_t atributos = (carpeta ? 0x10 : 0x20) | ((modo & 0200) ? 0 : 0x01);
    for (int i = 0; i < 4; ++i) datos[p + 38 + i] = static_cast<char>((atributos >> (8 * i)) & 0xff);
    // The name, the extra field and the comment follow the fixed part, with their lengths at 28,
    // 30 and 32.
    p += 46 + Le16(datos, p + 28) + Le16(datos, p + 30) + Le16(datos, p + 32);
  }
  EscribirTodo(camino, datos);
}

// libarchive's writer for Windows turns "\\" in names into "/"; such names
// are written with a stand-in byte, put back afterwards.
constexpr char kBarraInvertida = '\\', kEnLugarDeBarra = '\x1d';

std::string ConSustituto(std::string nombre) {
  std::replace(nombre.begin(), nombre.end(), kBarraInvertida, kEnLugarDeBarra);
  return nombre;
}

void DevolverBarras(const std::string& camino, const std::vector<MiembroZip>& miembros) {
  std::string datos = LeerTodo(camino);
  bool cambiado = false;
  for (const MiembroZip& m : miembros) {
    if (m.nombre.find(kBarraInvertida) == std::string::npos) continue;
    const std::string escrito = ConSustituto(m.nombre);
    for (std::size_t p = datos.find(escrito); p != std::string::npos; p = datos.find(escrito, p + 1)) {
      // The name stands in both the local header and the central record, so the search goes on
      // after the first hit. Both spellings have the same length, so no offset or size in the
      // archive changes.
      datos.replace(p, escrito.size(), m.nombre);
      cambiado = true;
    }
  }
  if (cambiado) EscribirTodo(camino, datos);
}

}  // namespace

MiembroZip ArchivoZip(const std::string& nombre, const std::string& contenido, unsigned modo,
                      time_t mtime) {
  MiembroZip m;
  m.nombre = nombre;
  m.contenido = contenido;
  m.modo = modo;
  m.mtime = mtime;
  return m;
}

MiembroZip CarpetaZip(const std::string& nombre, unsigned modo, time_t mtime) {
  MiembroZip m = ArchivoZip(nombre, "", modo, mtime);
  m.tipo = MiembroZip::Tipo::Carpeta;
  return m;
}

// The link's target travels in `contenido`; CrearZip hands it over as the symlink's target instead
// of writing it as data.
MiembroZip EnlaceZip(const std::string& nombre, const std::string& destino) {
  MiembroZip m = ArchivoZip(nombre, destino, 0777);
  m.tipo = MiembroZip::Tipo::Enlace;
  return m;
}

void CrearZip(const std::string& camino, const std::vector<MiembroZip>& miembros,
              const OpcionesZip& opciones) {
  Propio<archive, archive_write_free> a(archive_write_new());
  archive* w = a.get();
  // The order matters: format and encryption are set before the file is opened, the members
  // follow, and the patches come only once the archive is closed.
  Comprobar(w, archive_write_set_format_zip(w), "formato");
  PrepararEscritura(w);
  if (opciones.clave) {
    Comprobar(w, archive_write_set_options(w, "zip:encryption=zipcrypt"), "cifrado");
    Comprobar(w, archive_write_set_passphrase(w, opciones.clave->c_str()), "clave");
  }
  // Starts from a fresh file, so an old link or second name of the file is not written through.
  // The result is ignored because there may be nothing to remove.
  unlink(camino.c_str());
  Comprobar(w, archive_write_open_filename(w, camino.c_str()), "abrir");
  for (const MiembroZip& m : miembros) {
    Propio<archive_entry, archive_entry_free> e(archive_entry_new());
    NombrarMiembro(e.get(), ConSustituto(m.nombre));
    archive_entry_set_mtime(e.get(), m.mtime, 0);
    archive_entry_set_perm(e.get(), m.modo);
    switch (m.tipo) {
      case MiembroZip::Tipo::Carpeta:
        archive_entry_set_filetype(e.get(), AE_IFDIR);
        break;
      case MiembroZip::Tipo::Enlace:
        archive_entry_set_filetype(e.get(), AE_IFLNK);
        archive_entry_copy_symlink(e.get(), m.contenido.c_str());
        break;
      case MiembroZip::Tipo::Archivo:
        archive_entry_set_filetype(e.get(), AE_IFREG);
        // A declared size takes the place of the real one, even when the two disagree.
        archive_entry_set_size(e.get(), m.tamanoDeclarado.value_or(
                                            static_cast<int64_t>(m.contenido.size())));
        break;
    }
    // Has to come before the header, since the method applies to the entries that start after it.
    Comprobar(w, m.comprimir ? archive_write_zip_set_compression_deflate(w)
                             : archive_write_zip_set_compression_store(w),
              "compresión");
    Comprobar(w, archive_write_header(w, e.get()), m.nombre.c_str());
    if (m.tipo == MiembroZip::Tipo::Archivo && !m.contenido.empty()) {
      la_ssize_t r = archive_write_data(w, m.contenido.data(), m.contenido.size());
      // A positive result is the number of bytes written, not a status, so only negative ones go
      // to Comprobar.
      if (r < 0) Comprobar(w, static_cast<int>(r), m.nombre.c_str());
    }
  }
  // Closing writes the central directory. Doing it here, and not leaving it to the release of the
  // writer, lets a failure be reported.
  Comprobar(w, archive_write_close(w), "cerrar");
  a.reset();
  DevolverBarras(camino, miembros);
  if (opciones.hechoEnDos) MarcarDos(camino);
}

namespace {

uint32_t Crc32(const std::string& datos) {
  uint32_t crc = 0xFFFFFFFF;
  for (unsigned char c : datos) {
    crc ^= c;
    // `0 - (crc & 1)` is all ones when the low bit is set and zero otherwise, so the polynomial is
    // applied without a branch. Empty data gives 0.
    for (int i = 0; i < 8; ++i) crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
  }
  return ~crc;
}

// Appends the low `bytes` bytes, lowest first: 0x0314 in 2 bytes becomes 14 03, which is version
// 2.0 made on system 3, Unix.
void Poner(std::string& r, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) r += static_cast<char>((v >> (8 * i)) & 0xff);
}

}  // namespace

void CrearZipCrudo(const std::string& camino, const std::vector<ArchivoCrudo>& archivos, bool utf8,
                   bool hechoEnUnix) {
  // Bit 11 declares the names to be UTF-8. The names are copied as given whatever the flag says,
  // so the two can disagree.
  const uint32_t banderas = utf8 ? 0x800 : 0;
  std::string datos, directorio;
  for (const ArchivoCrudo& a : archivos) {
    // The offset is taken before the member's header is added. After a first file "a" holding "xy"
    // the second starts at 30 + 1 + 2 = 33.
    const uint32_t desde = static_cast<uint32_t>(datos.size()), crc = Crc32(a.contenido);
    const uint32_t largo = static_cast<uint32_t>(a.contenido.size());
    // Only the announced expanded size can be false; the stored length stays real, so the next
    // header is still where it should be.
    const uint32_t expandido = a.expandidoDeclarado.value_or(largo);
    // Version 2.0, the flags, stored, a DOS time of 1980-01-01, sizes, name.
    auto comunes = [&](std::string& r) {
      Poner(r, 20, 2), Poner(r, banderas, 2), Poner(r, 0, 2), Poner(r, 0, 2), Poner(r, 0x21, 2);
      Poner(r, crc, 4), Poner(r, largo, 4), Poner(r, expandido, 4);
      Poner(r, static_cast<uint32_t>(a.nombre.size()), 2);
      Poner(r, 0, 2);
    };
    Poner(datos, 0x04034b50, 4);
    comunes(datos);
    datos += a.nombre + a.contenido;
    Poner(directorio, 0x02014b50, 4);
    Poner(directorio, hechoEnUnix ? 0x0314 : 20, 2);  // made on Unix or on DOS
    comunes(directorio);
    // Comment length, disk, internal and external attributes. The last being zero, even a record
    // made on Unix carries no file mode.
    Poner(directorio, 0, 2), Poner(directorio, 0, 2), Poner(directorio, 0, 2), Poner(directorio, 0, 4);
    Poner(directorio, desde, 4);
    directorio += a.nombre;
  }
  std::string fin;
  Poner(fin, 0x06054b50, 4), Poner(fin, 0, 2), Poner(fin, 0, 2);
  Poner(fin, static_cast<uint32_t>(archivos.size()), 2), Poner(fin, static_cast<uint32_t>(archivos.size()), 2);
  Poner(fin, static_cast<uint32_t>(directorio.size()), 4), Poner(fin, static_cast<uint32_t>(datos.size()), 4);
  Poner(fin, 0, 2);
  EscribirTodo(camino, datos + directorio + fin);
}

bool CambiarBytes(const std::string& camino, const std::string& buscado, const std::string& nuevo) {
  // Another length would shift what follows and break the archive's offsets. Only the first match
  // is replaced, and the stored CRC stays as it was.
  if (buscado.size() != nuevo.size()) throw std::invalid_argument("CambiarBytes: largos distintos");
  std::string datos = LeerTodo(camino);
  std::size_t p = datos.find(buscado);
  if (p == std::string::npos) return false;
  datos.replace(p, nuevo.size(), nuevo);
  EscribirTodo(camino, datos);
  return true;
}

namespace {

constexpr std::size_t kLargoFin = 22;

std::string CodificarFin(const FinDeDirectorio& fin) {
  std::string r("PK\x05\x06", 4);
  auto poner = [&r](uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) r += static_cast<char>((v >> (8 * i)) & 0xff);
  };
  poner(0, 2);  // this disk
  poner(0, 2);  // disk of the directory
  // The count goes in twice, for this disk and for the whole archive.
  poner(fin.miembros, 2);
  poner(fin.miembros, 2);
  poner(fin.tamano, 4);
  poner(fin.desde, 4);
  poner(0, 2);  // no comment
  return r;
}

}  // namespace

FinDeDirectorio LeerFinDeDirectorio(const std::string& camino) {
  std::string datos = LeerTodo(camino);
  // The size is tested first, because the unsigned subtraction would wrap on a shorter file.
  if (datos.size() < kLargoFin || Le32(datos, datos.size() - kLargoFin) != 0x06054b50)
    throw std::runtime_error("zip de prueba sin registro final: " + camino);
  const std::size_t p = datos.size() - kLargoFin;
  return {Le16(datos, p + 10), Le32(datos, p + 12), Le32(datos, p + 16)};
}

// Overwrites the last 22 bytes, or with `agregar` leaves the old record and adds another after it.
// Opening for both reading and writing keeps the content and fails if the file does not exist.
void EscribirFinDeDirectorio(const std::string& camino, const FinDeDirectorio& fin, bool agregar) {
  std::fstream f(camino, std::ios::binary | std::ios::in | std::ios::out);
  if (!f) throw std::runtime_error("no se puede abrir " + camino);
  f.seekp(0, std::ios::end);
  if (!agregar) f.seekp(-static_cast<std::streamoff>(kLargoFin), std::ios::end);
  f << CodificarFin(fin);
}

// Overwrites in place; a range that runs past the end makes the file longer.
void PonerCeros(const std::string& camino, off_t desde, std::size_t cuantos) {
  std::fstream f(camino, std::ios::binary | std::ios::in | std::ios::out);
  f.seekp(desde);
  f << std::string(cuantos, '\0');
}

// A size above the present one extends the file with zeros instead of cutting it.
void Truncar(const std::string& camino, off_t tamano) {
  if (truncate(camino.c_str(), tamano) != 0) throw std::runtime_error("no se puede truncar " + camino);
}

}  // namespace kova::prueba
