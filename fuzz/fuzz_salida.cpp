// Decoding of captured output and line splitting, on arbitrary bytes.
// - DecodificarSalida never leaves a CR and ends with LF unless empty;
// - without a byte-order mark (or after a UTF-8 one) it is exactly the lines
//   of DividirLineas, each followed by one LF;
// - after a UTF-16 mark the text is well-formed UTF-8;
// - DividirLineas gives lines without CR or LF, and splitting its own
//   joined output gives the same lines back.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "comprobar.h"
#include "texto.h"
#include "ejecutor.h"

namespace {

std::string ConFinDeLinea(const std::vector<std::string>& lineas) {
  std::string texto;
  for (const auto& linea : lineas) texto += linea + '\n';
  return texto;
}

// Well-formed UTF-8: shortest forms only, no surrogates, nothing past U+10FFFF.
bool EsUtf8(const std::string& texto) {
  std::size_t i = 0;
  while (i < texto.size()) {
    const auto b = static_cast<unsigned char>(texto[i]);
    std::size_t largo;
    std::uint32_t cp;
    if (b < 0x80) { largo = 1; cp = b; }
    else if ((b & 0xE0) == 0xC0) { largo = 2; cp = b & 0x1F; }
    else if ((b & 0xF0) == 0xE0) { largo = 3; cp = b & 0x0F; }
    else if ((b & 0xF8) == 0xF0) { largo = 4; cp = b & 0x07; }
    else return false;
    if (i + largo > texto.size()) return false;
    for (std::size_t k = 1; k < largo; ++k) {
      const auto c = static_cast<unsigned char>(texto[i + k]);
      if ((c & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (c & 0x3F);
    }
    static constexpr std::uint32_t kMinimo[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kMinimo[largo] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += largo;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t tam) {
  const std::string bytes(reinterpret_cast<const char*>(datos), tam);

  const std::vector<std::string> lineas = kova::DividirLineas(bytes);
  for (const auto& linea : lineas) KOVA_COMPROBAR(linea.find_first_of("\r\n") == std::string::npos);
  KOVA_COMPROBAR(kova::DividirLineas(ConFinDeLinea(lineas)) == lineas);

  const std::string texto = kova::sisop::DecodificarSalida(bytes);
  KOVA_COMPROBAR(texto.find('\r') == std::string::npos);
  KOVA_COMPROBAR(texto.empty() || texto.back() == '\n');

  if (bytes.starts_with("\xEF\xBB\xBF")) {
    KOVA_COMPROBAR(texto == ConFinDeLinea(kova::DividirLineas(bytes.substr(3))));
  } else if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) {
    KOVA_COMPROBAR(EsUtf8(texto));
  } else {
    KOVA_COMPROBAR(texto == ConFinDeLinea(lineas));
  }
  return 0;
}
