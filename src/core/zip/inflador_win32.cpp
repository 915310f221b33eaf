/*
 * A single zlib stream is set up once and then reset for each member, while `abierto` records
 * whether it is usable; Inflar refuses to run without it and otherwise turns zlib's counters and
 * result into progress and a Paso.
 */
#include <zlib.h>

#include <algorithm>
#include <climits>

#include "inflador.h"

namespace kova::zip {

struct Inflador::Estado {
  z_stream z{};
  bool abierto = false;
};

Inflador::Inflador() : estado_(std::make_unique<Estado>()) { Empezar(); }

Inflador::~Inflador() {
  if (estado_->abierto) inflateEnd(&estado_->z);
}

void Inflador::Empezar() {
  if (estado_->abierto) {
    // A reset keeps the stream's memory and its raw-deflate setting.
    estado_->abierto = inflateReset(&estado_->z) == Z_OK;
  } else {
    // Negative window bits mean raw deflate, without zlib's header or checksum.
    estado_->abierto = inflateInit2(&estado_->z, -MAX_WBITS) == Z_OK;
  }
}

Inflador::Paso Inflador::Inflar(const unsigned char*& entrada, std::size_t& quedan, unsigned char* salida,
                                std::size_t capacidad, std::size_t& producido) {
  producido = 0;
  // Empezar returns nothing, so its failure shows up here, with `producido` already 0.
  if (!estado_->abierto) return Paso::Danado;
  z_stream& z = estado_->z;
  const uInt dados = static_cast<uInt>(std::min<std::size_t>(quedan, UINT_MAX));
  z.next_in = const_cast<Bytef*>(entrada);
  z.avail_in = dados;
  z.next_out = salida;
  z.avail_out = static_cast<uInt>(std::min<std::size_t>(capacidad, UINT_MAX));
  const int r = inflate(&z, Z_NO_FLUSH);
  entrada += dados - z.avail_in;
  quedan -= dados - z.avail_in;
  producido = static_cast<std::size_t>(z.next_out - salida);
  if (r == Z_STREAM_END) return Paso::Fin;
  // Z_BUF_ERROR only means no progress was possible; more input or room lets it go on.
  return r == Z_OK || r == Z_BUF_ERROR ? Paso::Sigue : Paso::Danado;
}

uint32_t Crc32(uint32_t crc, const unsigned char* datos, std::size_t cuantos) {
  uLong r = crc;
  while (cuantos > 0) {
    // zlib's length is a uInt: 5 GiB takes two passes, the second continuing from `r`.
    const uInt parte = static_cast<uInt>(std::min<std::size_t>(cuantos, UINT_MAX));
    r = crc32(r, datos, parte);
    datos += parte;
    cuantos -= parte;
  }
  return static_cast<uint32_t>(r);
}

}  // namespace kova::zip
