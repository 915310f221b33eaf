#include "directorio.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace kova::zip {

namespace {

constexpr uint32_t kCabeceraLocal = 0x04034b50;
constexpr std::size_t kLargoLocal = 30;
// Traditional and strong encryption.
constexpr uint16_t kCifrado = 0x0001 | 0x0040;
constexpr uint16_t kGuardado = 0, kDesinflado = 8;
constexpr uint32_t kFinDirectorio = 0x06054b50, kLocalizador64 = 0x07064b50,
                   kFinDirectorio64 = 0x06064b50, kCabeceraCentral = 0x02014b50;
constexpr std::size_t kLargoFin = 22, kLargoCabecera = 46;
constexpr uint32_t kSoloLecturaDos = 0x01;
constexpr uint16_t kNombreUtf8 = 0x800, kExtraNombreUnicode = 0x7075, kExtraZip64 = 0x0001;
constexpr uint32_t kLleno = 0xFFFFFFFF;
constexpr unsigned kTipoUnix = 0170000, kEnlaceUnix = 0120000;
constexpr std::size_t kBloque = 64 << 10;

uint16_t Le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t Le32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint64_t Le64(const unsigned char* p) {
  return static_cast<uint64_t>(Le32(p)) | (static_cast<uint64_t>(Le32(p + 4)) << 32);
}

[[noreturn]] void Danado(const std::string& que) { throw Rechazo{"archivo ZIP dañado o no válido: " + que}; }

// Reads a stretch of the file front to back through a block of fixed size.
class Flujo {
public:
  Flujo(const LectorEn& leer, uint64_t desde, uint64_t hasta) : leer_(leer), posicion_(desde), fin_(hasta) {}

  // The next `cuantos` bytes, or nullptr when the stretch ends before.
  const unsigned char* Tomar(std::size_t cuantos) {
    if (fin_ - posicion_ < cuantos) return nullptr;
    if (bloque_.size() - usado_ < cuantos) {
      const uint64_t desde = posicion_;
      const std::size_t largo = static_cast<std::size_t>(std::min<uint64_t>(fin_ - desde, std::max(kBloque, cuantos)));
      bloque_.resize(largo);
      if (!leer_(desde, bloque_.data(), largo)) Danado("no se puede leer el directorio central");
      usado_ = 0;
    }
    const unsigned char* p = bloque_.data() + usado_;
    usado_ += cuantos;
    posicion_ += cuantos;
    return p;
  }

private:
  const LectorEn& leer_;
  uint64_t posicion_, fin_;
  std::vector<unsigned char> bloque_;
  std::size_t usado_ = 0;
};

struct Fin {
  uint64_t miembros, tamanoDirectorio, finDirectorio;
};

// Finds the end record (the last one, as a comment may hold the
// signature) and, when its fields are full, the ZIP64 record it points to.
Fin LeerFin(const LectorEn& leer, uint64_t tamano) {
  if (tamano < kLargoFin) Danado("falta el registro final del directorio central");
  std::vector<unsigned char> cola(static_cast<std::size_t>(std::min<uint64_t>(tamano, 65535 + kLargoFin)));
  const uint64_t inicioCola = tamano - cola.size();
  if (!leer(inicioCola, cola.data(), cola.size())) Danado("no se puede leer");
  std::size_t fin = cola.size() - kLargoFin + 1;
  while (fin > 0 && Le32(&cola[fin - 1]) != kFinDirectorio) --fin;
  if (fin == 0) Danado("falta el registro final del directorio central");
  const unsigned char* eocd = &cola[fin - 1];
  const uint64_t posicion = inicioCola + (fin - 1);
  Fin r{Le16(eocd + 10), Le32(eocd + 12), posicion};
  if (Le32(eocd + 16) != 0xFFFFFFFF && r.tamanoDirectorio != 0xFFFFFFFF && r.miembros != 0xFFFF) return r;
  unsigned char localizador[20], eocd64[56];
  if (posicion < sizeof localizador || !leer(posicion - sizeof localizador, localizador, sizeof localizador) ||
      Le32(localizador) != kLocalizador64)
    Danado("registro final ZIP64 ausente");
  const uint64_t posicion64 = Le64(localizador + 8);
  if (posicion64 > posicion - sizeof localizador || posicion - sizeof localizador - posicion64 < sizeof eocd64 ||
      !leer(posicion64, eocd64, sizeof eocd64) || Le32(eocd64) != kFinDirectorio64)
    Danado("registro final ZIP64 ilegible");
  return {Le64(eocd64 + 32), Le64(eocd64 + 40), posicion64};
}

bool EsAscii(const std::string& texto) {
  for (unsigned char c : texto) {
    if (c >= 0x80) return false;
  }
  return true;
}

// Well-formed UTF-8: no overlong forms, no surrogates, nothing past
// U+10FFFF.
bool EsUtf8(const std::string& texto) {
  for (std::size_t i = 0; i < texto.size();) {
    const auto c = static_cast<unsigned char>(texto[i]);
    std::size_t largo;
    uint32_t punto;
    if (c < 0x80) {
      ++i;
      continue;
    } else if (c >= 0xC2 && c <= 0xDF) {
      largo = 2, punto = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      largo = 3, punto = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      largo = 4, punto = c & 0x07;
    } else {
      return false;
    }
    if (i + largo > texto.size()) return false;
    for (std::size_t k = 1; k < largo; ++k) {
      const auto s = static_cast<unsigned char>(texto[i + k]);
      if ((s & 0xC0) != 0x80) return false;
      punto = (punto << 6) | (s & 0x3F);
    }
    const uint32_t menor[] = {0, 0, 0x80, 0x800, 0x10000};
    if (punto < menor[largo] || punto > 0x10FFFF || (punto >= 0xD800 && punto <= 0xDFFF)) return false;
    i += largo;
  }
  return true;
}

// The data of the extra field's record of the kind `id`, nullptr when
// there is none; `largo` becomes its length.
const unsigned char* Extra(const unsigned char* p, std::size_t& largo, uint16_t id) {
  for (std::size_t i = 0; i + 4 <= largo;) {
    const std::size_t dato = Le16(p + i + 2);
    if (i + 4 + dato > largo) break;
    if (Le16(p + i) == id) {
      largo = dato;
      return p + i + 4;
    }
    i += 4 + dato;
  }
  return nullptr;
}

bool TieneExtra(const unsigned char* p, std::size_t largo, uint16_t id) { return Extra(p, largo, id) != nullptr; }

struct Tamanos {
  uint64_t expandido, comprimido, cabecera;
};

// A member's sizes and where its local header is; the full 32-bit fields
// send to the ZIP64 record, which holds them in that order. Without that
// record they stay full, as large as they can be.
Tamanos TamanosDe(const unsigned char* c, const unsigned char* extra, std::size_t largoExtra) {
  Tamanos t{Le32(c + 24), Le32(c + 20), Le32(c + 42)};
  const unsigned char* zip64 = Extra(extra, largoExtra, kExtraZip64);
  std::size_t usado = 0;
  for (uint64_t* campo : {&t.expandido, &t.comprimido, &t.cabecera}) {
    if (*campo != kLleno) continue;
    if (!zip64 || usado + 8 > largoExtra) break;
    *campo = Le64(zip64 + usado);
    usado += 8;
  }
  return t;
}

std::string EnMiB(uint64_t bytes) { return std::to_string(bytes >> 20) + " MiB"; }

// Refuses a member beyond the bounds; `total` adds up the expanded sizes.
void Limitar(const Limites& limites, const std::string& nombre, const Tamanos& t, bool enlace, uint64_t& total) {
  if (enlace && !limites.enlaces) {
    throw Rechazo{"el miembro \"" + nombre + "\" es un enlace simbólico, que este archivo no puede tener"};
  }
  if (limites.razon != 0 && t.expandido >= limites.razonDesde && t.expandido / limites.razon > t.comprimido) {
    throw Rechazo{"el miembro \"" + nombre + "\" se expande más de " + std::to_string(limites.razon) +
                  " veces (" + EnMiB(t.expandido) + "): parece una bomba de descompresión"};
  }
  total += t.expandido;
  if (limites.expandido != 0 && (total > limites.expandido || total < t.expandido)) {
    throw Rechazo{"sus miembros ocupan más de " + EnMiB(limites.expandido) + " descomprimidos"};
  }
}

}  // namespace

std::string NombreLeido(const Directorio& directorio, const std::string& crudo) {
  const auto it = directorio.sinMarca.find(crudo);
  return it == directorio.sinMarca.end() ? crudo : it->second;
}

Directorio LeerDirectorio(const LectorEn& leer, uint64_t tamano, const Limites& limites) {
  const Fin fin = LeerFin(leer, tamano);
  // Measured back from its end, the directory is found even behind a
  // prefix (self-extracting archives).
  if (fin.tamanoDirectorio > fin.finDirectorio) Danado("el directorio central es mayor que el archivo");
  if (fin.miembros == 0) Danado("el archivo no tiene miembros");
  Directorio directorio;
  std::unordered_set<std::string> conMarca;  // non-ASCII names stored with the UTF-8 flag
  uint64_t total = 0;
  Flujo flujo(leer, fin.finDirectorio - fin.tamanoDirectorio, fin.finDirectorio);
  while (directorio.miembros < fin.miembros) {
    // Copied out: taking the name or the extra field may refill the block
    // the record lies in.
    unsigned char c[kLargoCabecera];
    const unsigned char* registro = flujo.Tomar(kLargoCabecera);
    if (!registro || Le32(registro) != kCabeceraCentral) break;
    std::memcpy(c, registro, kLargoCabecera);
    const std::size_t largoNombre = Le16(c + 28), largoExtra = Le16(c + 30), largoComentario = Le16(c + 32);
    const bool hechoEnUnix = (Le16(c + 4) >> 8) == 3;
    const bool utf8 = (Le16(c + 8) & kNombreUtf8) != 0;
    const uint32_t atributos = Le32(c + 38);
    const unsigned modo = (atributos >> 16) & 07777;
    const unsigned char* p = flujo.Tomar(largoNombre);
    if (!p) break;
    const std::string crudo(reinterpret_cast<const char*>(p), largoNombre);
    const unsigned char* extra = flujo.Tomar(largoExtra);
    if (!extra) break;
    const Tamanos tamanos = TamanosDe(c, extra, largoExtra);
    if (!EsAscii(crudo)) {
      if (utf8) conMarca.insert(crudo);
      // libarchive reads the name from a UTF-8 copy in the extra field
      // when there is one.
      else if (!TieneExtra(extra, largoExtra, kExtraNombreUnicode))
        directorio.sinMarca.emplace(crudo, hechoEnUnix && EsUtf8(crudo) ? crudo : Cp437AUtf8(crudo));
    }
    if (!flujo.Tomar(largoComentario)) break;
    std::string nombre = SinBarraFinal(NombreLeido(directorio, crudo));
    Limitar(limites, nombre, tamanos, hechoEnUnix && ((atributos >> 16) & kTipoUnix) == kEnlaceUnix, total);
    if (hechoEnUnix && modo != 0) {
      directorio.modosUnix.insert_or_assign(std::move(nombre), modo);
    } else if (!hechoEnUnix && (atributos & kSoloLecturaDos) != 0) {
      directorio.soloLecturaDos.insert(std::move(nombre));
    }
    directorio.datos.push_back({tamanos.cabecera, tamanos.comprimido, tamanos.expandido, Le32(c + 16),
                                Le16(c + 10), Le16(c + 8), crudo});
    ++directorio.miembros;
  }
  // In the order libarchive's seekable reader walks the members.
  std::stable_sort(directorio.datos.begin(), directorio.datos.end(),
                   [](const DatosMiembro& a, const DatosMiembro& b) { return a.cabecera < b.cabecera; });
  for (const std::string& crudo : conMarca) {
    if (directorio.sinMarca.count(crudo)) Danado("un nombre aparece con la marca UTF-8 y sin ella");
  }
  if (directorio.miembros != fin.miembros) {
    Danado("el directorio central tiene " + std::to_string(directorio.miembros) + " miembros de los " +
           std::to_string(fin.miembros) + " anunciados");
  }
  return directorio;
}

std::optional<Tramo> TramoDe(const LectorEn& leer, const DatosMiembro& d, uint64_t tamano) {
  if ((d.marcas & kCifrado) != 0 || (d.metodo != kGuardado && d.metodo != kDesinflado)) return std::nullopt;
  if (d.metodo == kGuardado && d.comprimido != d.expandido) return std::nullopt;
  // The fixed part and the name the directory gives, in one read: a
  // sound local header names the member the same way.
  const std::size_t largo = kLargoLocal + d.crudo.size();
  if (d.cabecera > tamano || tamano - d.cabecera < largo) return std::nullopt;
  std::string local(largo, '\0');
  auto* bytes = reinterpret_cast<unsigned char*>(local.data());
  if (!leer(d.cabecera, bytes, largo)) return std::nullopt;
  if (Le32(bytes) != kCabeceraLocal || Le16(bytes + 8) != d.metodo || (Le16(bytes + 6) & kCifrado) != 0) {
    return std::nullopt;
  }
  const std::size_t largoNombre = Le16(bytes + 26), largoExtra = Le16(bytes + 28);
  const uint64_t desde = d.cabecera + kLargoLocal + largoNombre + largoExtra;
  if (largoNombre != d.crudo.size() || desde > tamano || d.comprimido > tamano - desde ||
      local.compare(kLargoLocal, largoNombre, d.crudo) != 0) {
    return std::nullopt;
  }
  return Tramo{desde, d.comprimido, d.expandido, d.crc, d.metodo == kDesinflado};
}

}  // namespace kova::zip
