/*
 * Checks the names an archive stores, turns them into paths below the target, and keeps a table of
 * what staging holds at each path. The name functions carry no state and refuse by throwing
 * Rechazo. In TablaStaging, entradas_ gives the type of each path and plegadas_ the first spelling
 * seen of each folded path. For a file or link the caller asks CarpetasPorCrear for the parents,
 * then Liberar for the path itself, and only then calls Anotar.
 */
#include "nombres.h"

namespace kova::zip {

std::string RutaRelativa(const std::string& nombre) {
  if (!nombre.empty() && nombre.front() == '/') throw Rechazo{"ruta absoluta"};
  std::string rel;
  std::size_t i = 0;
  // The bound is "<=" so that a name ending in "/" gets one last, empty part, which is dropped;
  // substr accepts a start equal to the size. Without a further "/" j is the size, so i becomes
  // size + 1 and the loop ends.
  while (i <= nombre.size()) {
    std::size_t j = nombre.find('/', i);
    if (j == std::string::npos) j = nombre.size();
    std::string parte = nombre.substr(i, j - i);
    // Refused, not resolved: "a/../b" throws too, though it would stay inside. Only the exact part
    // counts, so "a..b" is an ordinary name.
    if (parte == "..") throw Rechazo{"la ruta sale de la carpeta de destino (\"..\")"};
    if (!parte.empty() && parte != ".") {
      if (!rel.empty()) rel += '/';
      rel += parte;
    }
    i = j + 1;
  }
  return rel;
}

// Without a "/" find gives npos, and substr then takes the whole path.
std::string Superior(const std::string& rel) { return rel.substr(0, rel.find('/')); }

std::string SinBarraFinal(std::string nombre) {
  while (!nombre.empty() && nombre.back() == '/') nombre.pop_back();
  return nombre;
}

std::string Cp437AUtf8(const std::string& bytes) {
  // The upper half of code page 437; the lower half is ASCII.
  static constexpr char16_t kMitadAlta[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
  };
  std::string texto;
  // The bytes must be read as unsigned: where char is signed, 0x82 would be negative and miss the
  // table. As it is, 0x82 takes index 2, U+00E9, written as C3 A9.
  for (unsigned char c : bytes) {
    const char32_t punto = c < 0x80 ? c : kMitadAlta[c - 0x80];
    if (punto < 0x80) {
      texto += static_cast<char>(punto);
    } else if (punto < 0x800) {
      texto += static_cast<char>(0xC0 | (punto >> 6));
      texto += static_cast<char>(0x80 | (punto & 0x3F));
    } else {
      // Three bytes are enough, as the table holds nothing above U+FFFF. U+2500 becomes E2 94 80.
      texto += static_cast<char>(0xE0 | (punto >> 12));
      texto += static_cast<char>(0x80 | ((punto >> 6) & 0x3F));
      texto += static_cast<char>(0x80 | (punto & 0x3F));
    }
  }
  return texto;
}

namespace {

bool EsSeparadorWindows(char c) { return c == '/' || c == '\\'; }

bool EsLetra(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

std::string Mayusculas(std::string texto) {
  for (char& c : texto) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return texto;
}

// The device names Win32 still reserves in every folder, whatever follows
// the first dot.
bool EsNombreReservado(const std::string& componente) {
  // Cut at the first dot, not the last: "nul.tar.gz" is tested as "nul". Blanks before the dot go
  // as well, so "NUL .txt" is also refused.
  std::string base = componente.substr(0, componente.find('.'));
  while (!base.empty() && base.back() == ' ') base.pop_back();
  base = Mayusculas(base);
  if (base == "CON" || base == "PRN" || base == "AUX" || base == "NUL" || base == "CONIN$" || base == "CONOUT$") {
    return true;
  }
  // A bare "COM" has no digit and is allowed, and so are "COM0" and "COM10", which match neither
  // test below.
  if (base.size() < 4 || (base.compare(0, 3, "COM") != 0 && base.compare(0, 3, "LPT") != 0)) return false;
  const std::string cifra = base.substr(3);
  if (cifra.size() == 1) return cifra[0] >= '1' && cifra[0] <= '9';
  // Superscript one, two and three (U+00B9, U+00B2, U+00B3) in UTF-8.
  return cifra == "\xC2\xB9" || cifra == "\xC2\xB2" || cifra == "\xC2\xB3";
}

void ComprobarComponenteWindows(const std::string& componente) {
  // "." and ".." would otherwise fail the trailing dot test. They are left to RutaRelativa, which
  // drops the first and refuses the second.
  if (componente.empty() || componente == "." || componente == "..") return;
  for (char c : componente) {
    if (c == ':') throw Rechazo{"el nombre pide un flujo de datos alternativo (\":\")"};
    // Without the cast, a signed char would make each byte of a non-ASCII UTF-8 letter negative,
    // and so a control character.
    const bool control = static_cast<unsigned char>(c) < 32;
    if (control || c == '<' || c == '>' || c == '"' || c == '|' || c == '?' || c == '*') {
      throw Rechazo{"el nombre tiene un carácter que Windows no admite"};
    }
  }
  if (componente.back() == '.' || componente.back() == ' ') {
    throw Rechazo{"\"" + componente + "\" termina en punto o en blanco, que Windows quitaría"};
  }
  if (EsNombreReservado(componente)) {
    throw Rechazo{"\"" + componente + "\" es un nombre de dispositivo reservado de Windows"};
  }
}

}  // namespace

void ComprobarNombreWindows(const std::string& nombre) {
  // This test and the drive test come before the general ones so that the message names the real
  // cause: "C:/x" would otherwise be reported as a data stream. A single leading "/" passes here
  // and is refused by RutaRelativa.
  if (nombre.size() >= 2 && EsSeparadorWindows(nombre[0]) && EsSeparadorWindows(nombre[1])) {
    throw Rechazo{"ruta de red o de dispositivo"};
  }
  // The name is always taken below the target: "a:b" is the stream "b" of
  // a file "a", and only a letter and ":" alone or before a separator is
  // a drive.
  if (nombre.size() >= 2 && EsLetra(nombre[0]) && nombre[1] == ':' &&
      (nombre.size() == 2 || EsSeparadorWindows(nombre[2]))) {
    throw Rechazo{"ruta con letra de unidad"};
  }
  if (nombre.find('\\') != std::string::npos) throw Rechazo{"barra invertida en el nombre"};
  for (std::size_t i = 0; i <= nombre.size();) {
    std::size_t j = nombre.find('/', i);
    if (j == std::string::npos) j = nombre.size();
    ComprobarComponenteWindows(nombre.substr(i, j - i));
    i = j + 1;
  }
}

void TablaStaging::ComprobarMayusculas(const std::string& rel) {
  if (plegado_ == nullptr) return;
  // emplace leaves an existing entry alone, so the first spelling stays: after "Docs", "docs" is
  // refused and "Docs" passes again. Liberar does not erase from this map, so the spelling still
  // counts once the member is gone.
  const auto [it, nueva] = plegadas_.emplace(plegado_(rel), rel);
  if (!nueva && it->second != rel) {
    throw Rechazo{"\"" + rel + "\" y \"" + it->second + "\" solo difieren en mayúsculas y minúsculas"};
  }
}

void TablaStaging::Anotar(const std::string& rel, Tipo tipo) {
  // Checked before the table changes, so a refused path never gets a type.
  ComprobarMayusculas(rel);
  entradas_.insert_or_assign(rel, tipo);
}

std::vector<std::string> TablaStaging::CarpetasPorCrear(const std::string& rel, bool incluida) {
  std::vector<std::string> faltan;
  const std::size_t corte = rel.find_last_of('/');
  // For "a/b/c" this is "a/b", or the whole path when `incluida`. A top-level name without
  // `incluida` gives "", as the target itself is never made.
  const std::string hasta = incluida ? rel : rel.substr(0, corte == std::string::npos ? 0 : corte);
  if (hasta.empty()) return faltan;
  auto it = entradas_.find(hasta);
  // A known folder settles its parents as well: the loop below enters parents first, and Liberar
  // never forgets a folder.
  if (it != entradas_.end() && it->second == Tipo::Carpeta) return faltan;
  for (std::size_t i = 0;;) {
    const std::size_t j = hasta.find('/', i);
    // On the last component j is npos, which makes the prefix the whole of `hasta`.
    const std::string prefijo = hasta.substr(0, j);
    auto e = entradas_.find(prefijo);
    if (e == entradas_.end()) {
      ComprobarMayusculas(prefijo);
      faltan.push_back(prefijo);
      // Entered before it exists on disk, so the caller has to make every folder returned, in this
      // order.
      entradas_.emplace(prefijo, Tipo::Carpeta);
    } else if (e->second == Tipo::Enlace) {
      throw Rechazo{"se escribiría a través del enlace simbólico \"" + prefijo + "\""};
    } else if (e->second == Tipo::Archivo) {
      throw Rechazo{"\"" + prefijo + "\" es un archivo, no una carpeta"};
    }
    if (j == std::string::npos) return faltan;
    i = j + 1;
  }
}

bool TablaStaging::Liberar(const std::string& rel) {
  auto e = entradas_.find(rel);
  if (e == entradas_.end()) return false;
  // Replacing a folder would also take away the members already made inside it.
  if (e->second == Tipo::Carpeta) throw Rechazo{"el archivo contiene una carpeta con el mismo nombre"};
  entradas_.erase(e);
  return true;
}

std::vector<std::pair<std::string, Tipo>> TablaStaging::Superiores() const {
  std::vector<std::pair<std::string, Tipo>> superiores;
  for (const auto& [rel, tipo] : entradas_) {
    if (rel.find('/') == std::string::npos) superiores.emplace_back(rel, tipo);
  }
  return superiores;
}

}  // namespace kova::zip
