// A member's data read and inflated by the extractor itself, on whichever
// thread fills the file: libarchive's reader inflates with zlib inside,
// at half the speed of the platform's own inflater (inflador.h).
#pragma once

#include <string>
#include <vector>

#include "directorio.h"
#include "inflador.h"
#include "recorrido.h"

namespace kova::zip {

// The member's data is damaged or says something else than its records.
struct TramoDanado {
  std::string motivo;
};

// One per thread: its blocks and its inflater serve every member it fills.
class Volcador {
public:
  Volcador();

  // Writes the data of `t`, read through `leer`, through `escribir`,
  // checking it against the sizes and CRC recorded for it. Throws
  // TramoDanado, or what `escribir` throws.
  void Volcar(const LectorEn& leer, const Tramo& t, const Escritor& escribir);

private:
  std::vector<unsigned char> entrada_, salida_;
  Inflador inflador_;
};

}  // namespace kova::zip
