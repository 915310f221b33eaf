/*
 * Stateless helpers on byte strings: decoding by byte-order mark, line ends, trimming, quoting and
 * ASCII case. UTF-16 input is read unit by unit, surrogate pairs are joined, and each code point
 * is encoded as UTF-8. Splitting into lines unifies the line ends first and so searches for LF
 * alone; the one-line form is built on that split.
 */
#include "texto.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace kova {

namespace {

// Appends one to four bytes by the size of `cp`: the lead byte holds the top bits, each further
// byte six more. U+20AC becomes E2 82 AC. Surrogates are not filtered here, so the caller replaces
// them beforehand.
void AgregarUtf8(std::string& destino, std::uint32_t cp) {
  if (cp < 0x80) {
    destino += static_cast<char>(cp);
  } else if (cp < 0x800) {
    destino += static_cast<char>(0xC0 | (cp >> 6));
    destino += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    destino += static_cast<char>(0xE0 | (cp >> 12));
    destino += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    destino += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    destino += static_cast<char>(0xF0 | (cp >> 18));
    destino += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    destino += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    destino += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD and an odd last
// byte is dropped.
std::string Utf16AUtf8(const std::string& bytes, std::size_t desde, bool bigEndian) {
  std::string texto;
  texto.reserve(bytes.size() - desde);
  auto unidad = [&](std::size_t i) -> std::uint32_t {
    // Without the unsigned cast, a byte above 0x7F would be sign-extended where char is signed and
    // spoil the unit.
    auto a = static_cast<unsigned char>(bytes[i]);
    auto b = static_cast<unsigned char>(bytes[i + 1]);
    return bigEndian ? (a << 8 | b) : (b << 8 | a);
  };
  for (std::size_t i = desde; i + 1 < bytes.size(); i += 2) {
    std::uint32_t u = unidad(i);
    // The low half is read only if both its bytes are there. If it is no low surrogate, only the
    // high one is replaced and the next unit is read afresh.
    if (u >= 0xD800 && u <= 0xDBFF && i + 3 < bytes.size()) {
      std::uint32_t baja = unidad(i + 2);
      if (baja >= 0xDC00 && baja <= 0xDFFF) {
        // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        AgregarUtf8(texto, 0x10000 + ((u - 0xD800) << 10) + (baja - 0xDC00));
        i += 2;
        continue;
      }
    }
    AgregarUtf8(texto, (u >= 0xD800 && u <= 0xDFFF) ? 0xFFFD : u);
  }
  return texto;
}

}  // namespace

std::string TextoSegunSuMarca(std::string bytes) {
  if (bytes.starts_with("\xEF\xBB\xBF")) return bytes.erase(0, 3);
  if (bytes.starts_with("\xFF\xFE")) return Utf16AUtf8(bytes, 2, false);
  if (bytes.starts_with("\xFE\xFF")) return Utf16AUtf8(bytes, 2, true);
  return bytes;
}

std::string UnificarFinesDeLinea(std::string texto) {
  char* inicio = texto.data();
  char* fin = inicio + texto.size();
  char* escrito = inicio;
  char* leido = inicio;
  // `escrito` never passes `leido`, as a line end is written in no more bytes than it was read
  // from. The two part at the first CR LF; until then nothing needs moving.
  while (char* cr = static_cast<char*>(std::memchr(leido, '\r', static_cast<std::size_t>(fin - leido)))) {
    std::size_t tramo = static_cast<std::size_t>(cr - leido);
    if (escrito != leido) std::memmove(escrito, leido, tramo);
    escrito += tramo;
    *escrito++ = '\n';
    leido = cr + 1;
    if (leido < fin && *leido == '\n') ++leido;
  }
  std::size_t resto = static_cast<std::size_t>(fin - leido);
  if (escrito != leido) std::memmove(escrito, leido, resto);
  escrito += resto;
  texto.resize(static_cast<std::size_t>(escrito - inicio));
  return texto;
}

std::vector<std::string> DividirLineas(const std::string& texto) {
  const std::string unificado = UnificarFinesDeLinea(texto);
  std::vector<std::string> lineas;
  std::size_t inicio = 0;
  // "a\n\nb" gives "a", "" and "b"; an empty text gives no lines.
  while (inicio < unificado.size()) {
    std::size_t fin = unificado.find('\n', inicio);
    if (fin == std::string::npos) fin = unificado.size();
    lineas.emplace_back(unificado, inicio, fin - inicio);
    inicio = fin + 1;
  }
  return lineas;
}

std::string Recortar(const std::string& texto) {
  auto visible = [](char c) { return static_cast<unsigned char>(c) > ' '; };
  auto inicio = std::find_if(texto.begin(), texto.end(), visible);
  auto fin = std::find_if(texto.rbegin(), texto.rend(), visible).base();
  // In a text with nothing visible, `inicio` is the end and `fin` the beginning, hence the
  // comparison.
  return inicio < fin ? std::string(inicio, fin) : std::string();
}

std::string TextoEnUnaLinea(const std::string& texto) {
  std::string linea;
  for (const std::string& parte : DividirLineas(texto)) {
    if (parte.empty()) continue;
    if (!linea.empty()) linea += ' ';
    linea += parte;
  }
  return linea;
}

std::string CitarParaShell(const std::string& item) {
  std::string citado = "'";
  for (char c : item) {
    // Closes the quotes, adds an escaped quote and reopens them; an empty item still yields the
    // word ''.
    if (c == '\'') citado += "'\\''";
    else citado += c;
  }
  return citado + "'";
}

std::string Minusculas(std::string texto) {
  for (char& c : texto) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return texto;
}

}  // namespace kova
