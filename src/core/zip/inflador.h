// Raw deflate, as ZIP members store it, inflated block by block, and the
// CRC-32 ZIP records of each member. The fastest inflater each platform's
// build carries: ISA-L on Linux, zlib on Windows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace kova::zip {

class Inflador {
public:
  enum class Paso { Sigue, Fin, Danado };

  Inflador();
  Inflador(const Inflador&) = delete;
  Inflador& operator=(const Inflador&) = delete;
  ~Inflador();

  // Starts a new member.
  void Empezar();

  // Inflates from `entrada` (its `quedan` bytes) into `salida`, which holds
  // `capacidad`; advances `entrada` and `quedan` past what was used and
  // sets `producido`. Fin once the member's last block is out.
  Paso Inflar(const unsigned char*& entrada, std::size_t& quedan, unsigned char* salida, std::size_t capacidad,
              std::size_t& producido);

private:
  struct Estado;
  std::unique_ptr<Estado> estado_;
};

uint32_t Crc32(uint32_t crc, const unsigned char* datos, std::size_t cuantos);

}  // namespace kova::zip
