#include "tramo.h"

#include <algorithm>

namespace kova::zip {

namespace {

constexpr std::size_t kBloqueEntrada = 256 << 10;

}  // namespace

Volcador::Volcador() : entrada_(kBloqueEntrada), salida_(kBloqueLectura) {}

void Volcador::Volcar(const LectorEn& leer, const Tramo& t, const Escritor& escribir) {
  uint64_t leido = 0, escrito = 0;
  uint32_t crc = 0;
  const auto leerBloque = [&]() -> std::size_t {
    const std::size_t cuantos = static_cast<std::size_t>(std::min<uint64_t>(entrada_.size(), t.comprimido - leido));
    if (!leer(t.desde + leido, entrada_.data(), cuantos)) throw TramoDanado{"archivo ZIP dañado: no se puede leer"};
    leido += cuantos;
    return cuantos;
  };
  const auto escribirBloque = [&](const unsigned char* datos, std::size_t cuantos) {
    if (cuantos > t.expandido - escrito) throw TramoDanado{kExcedido};
    crc = Crc32(crc, datos, cuantos);
    escribir(reinterpret_cast<const char*>(datos), cuantos, static_cast<int64_t>(escrito));
    escrito += cuantos;
  };

  if (!t.desinflar) {
    while (leido < t.comprimido) escribirBloque(entrada_.data(), leerBloque());
  } else {
    inflador_.Empezar();
    const unsigned char* entrada = nullptr;
    std::size_t quedan = 0;
    for (Inflador::Paso paso = Inflador::Paso::Sigue; paso != Inflador::Paso::Fin;) {
      if (quedan == 0 && leido < t.comprimido) {
        quedan = leerBloque();
        entrada = entrada_.data();
      }
      // Once the last input is taken, the inflater may still hold the end
      // of the data when the output block filled first: it is asked again
      // with no input until it ends or gives nothing more.
      const std::size_t antes = quedan;
      std::size_t producido = 0;
      paso = inflador_.Inflar(entrada, quedan, salida_.data(), salida_.size(), producido);
      if (paso == Inflador::Paso::Danado) throw TramoDanado{"archivo ZIP dañado: los datos comprimidos no son válidos"};
      // A stream that neither takes input nor gives output would spin.
      if (paso == Inflador::Paso::Sigue && producido == 0 && quedan == antes) {
        throw TramoDanado{quedan == 0 ? "archivo ZIP dañado: los datos comprimidos se acaban antes de tiempo"
                                      : "archivo ZIP dañado: los datos comprimidos no son válidos"};
      }
      if (producido > 0) escribirBloque(salida_.data(), producido);
    }
  }
  if (escrito != t.expandido) throw TramoDanado{"el tamaño declarado no coincide con los datos"};
  if (crc != t.crc) throw TramoDanado{"archivo ZIP dañado: el CRC de los datos no coincide"};
}

}  // namespace kova::zip
