/*
 * One ISA-L state lives across calls, so a member can be fed in pieces: Empezar resets it, and
 * each Inflar lends it the caller's buffers and works out progress from the counters ISA-L
 * updates.
 */
#include <crc.h>
#include <igzip_lib.h>

#include <algorithm>
#include <climits>

#include "inflador.h"

namespace kova::zip {

struct Inflador::Estado {
  inflate_state isal;
};

Inflador::Inflador() : estado_(std::make_unique<Estado>()) { Empezar(); }

Inflador::~Inflador() = default;

void Inflador::Empezar() {
  isal_inflate_init(&estado_->isal);
  // Set after the init, which resets this field too; bare deflate has no gzip or zlib wrapper to
  // parse.
  estado_->isal.crc_flag = ISAL_DEFLATE;
}

Inflador::Paso Inflador::Inflar(const unsigned char*& entrada, std::size_t& quedan, unsigned char* salida,
                                std::size_t capacidad, std::size_t& producido) {
  inflate_state& s = estado_->isal;
  // ISA-L counts in 32 bits; the caller's blocks are far smaller.
  const uint32_t dados = static_cast<uint32_t>(std::min<std::size_t>(quedan, UINT32_MAX));
  s.next_in = const_cast<unsigned char*>(entrada);
  s.avail_in = dados;
  s.next_out = salida;
  s.avail_out = static_cast<uint32_t>(std::min<std::size_t>(capacidad, UINT32_MAX));
  const int r = isal_inflate(&s);
  // avail_in now holds what is unread: 1000 given and 200 left moves `entrada` by 800.
  entrada += dados - s.avail_in;
  quedan -= dados - s.avail_in;
  producido = static_cast<std::size_t>(s.next_out - salida);
  if (r < 0) return Paso::Danado;
  // Running out of input or output room is no error, so it gives Sigue.
  return s.block_state == ISAL_BLOCK_FINISH ? Paso::Fin : Paso::Sigue;
}

uint32_t Crc32(uint32_t crc, const unsigned char* datos, std::size_t cuantos) {
  while (cuantos > 0) {
    const uint64_t parte = std::min<std::size_t>(cuantos, UINT32_MAX);
    crc = crc32_gzip_refl(crc, datos, parte);
    datos += parte;
    cuantos -= parte;
  }
  return crc;
}

}  // namespace kova::zip
