// VersionANumero on arbitrary text, under UndefinedBehaviorSanitizer: no
// overflow or other undefined behaviour whatever the fields hold. Besides:
// - the number is never negative;
// - a text without "." gives 0;
// - anything after a "-", "+" or "~" does not count.
#include <cstddef>
#include <cstdint>
#include <string>

#include "arduinoide.h"
#include "comprobar.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t tam) {
  const std::string texto(reinterpret_cast<const char*>(datos), tam);
  const int numero = kova::arduinoide::VersionANumero(texto);
  KOVA_COMPROBAR(numero >= 0);
  if (texto.find('.') == std::string::npos) KOVA_COMPROBAR(numero == 0);
  for (const char* sufijo : {"-", "+", "~"}) {
    KOVA_COMPROBAR(kova::arduinoide::VersionANumero(texto + sufijo + texto) == numero);
  }
  const std::size_t corte = texto.find_first_of("-+~");
  if (corte != std::string::npos) {
    KOVA_COMPROBAR(kova::arduinoide::VersionANumero(texto.substr(0, corte)) == numero);
  }
  return 0;
}
