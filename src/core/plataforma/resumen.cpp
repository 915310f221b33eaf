/*
 * Writes bytes as text through a digit table, high half first, so the byte 0x3A gives "3a".
 */
#include "resumen.h"

#include <cstddef>

namespace kova::plataforma {

std::string Hexadecimal(const unsigned char* bytes, std::size_t cuantos) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string texto;
  texto.reserve(cuantos * 2);
  for (std::size_t i = 0; i < cuantos; ++i) {
    texto += kHex[bytes[i] >> 4];
    texto += kHex[bytes[i] & 0xF];
  }
  return texto;
}

}  // namespace kova::plataforma
