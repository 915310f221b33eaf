#include "nombres.h"

namespace kova::zip {

std::string RutaRelativa(const std::string& nombre) {
  if (!nombre.empty() && nombre.front() == '/') throw Rechazo{"ruta absoluta"};
  std::string rel;
  std::size_t i = 0;
  while (i <= nombre.size()) {
    std::size_t j = nombre.find('/', i);
    if (j == std::string::npos) j = nombre.size();
    std::string parte = nombre.substr(i, j - i);
    if (parte == "..") throw Rechazo{"la ruta sale de la carpeta de destino (\"..\")"};
    if (!parte.empty() && parte != ".") {
      if (!rel.empty()) rel += '/';
      rel += parte;
    }
    i = j + 1;
  }
  return rel;
}

std::string Superior(const std::string& rel) { return rel.substr(0, rel.find('/')); }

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
  std::string base = componente.substr(0, componente.find('.'));
  while (!base.empty() && base.back() == ' ') base.pop_back();
  base = Mayusculas(base);
  if (base == "CON" || base == "PRN" || base == "AUX" || base == "NUL" || base == "CONIN$" || base == "CONOUT$") {
    return true;
  }
  if (base.size() < 4 || (base.compare(0, 3, "COM") != 0 && base.compare(0, 3, "LPT") != 0)) return false;
  const std::string cifra = base.substr(3);
  if (cifra.size() == 1) return cifra[0] >= '1' && cifra[0] <= '9';
  // Superscript one, two and three (U+00B9, U+00B2, U+00B3) in UTF-8.
  return cifra == "\xC2\xB9" || cifra == "\xC2\xB2" || cifra == "\xC2\xB3";
}

void ComprobarComponenteWindows(const std::string& componente) {
  if (componente.empty() || componente == "." || componente == "..") return;
  for (char c : componente) {
    if (c == ':') throw Rechazo{"el nombre pide un flujo de datos alternativo (\":\")"};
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
  if (nombre.size() >= 2 && EsSeparadorWindows(nombre[0]) && EsSeparadorWindows(nombre[1])) {
    throw Rechazo{"ruta de red o de dispositivo"};
  }
  if (nombre.size() >= 2 && EsLetra(nombre[0]) && nombre[1] == ':') throw Rechazo{"ruta con letra de unidad"};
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
  const auto [it, nueva] = plegadas_.emplace(plegado_(rel), rel);
  if (!nueva && it->second != rel) {
    throw Rechazo{"\"" + rel + "\" y \"" + it->second + "\" solo difieren en mayúsculas y minúsculas"};
  }
}

void TablaStaging::Anotar(const std::string& rel, Tipo tipo) {
  ComprobarMayusculas(rel);
  entradas_.insert_or_assign(rel, tipo);
}

std::vector<std::string> TablaStaging::CarpetasPorCrear(const std::string& rel, bool incluida) {
  std::vector<std::string> faltan;
  const std::size_t corte = rel.find_last_of('/');
  const std::string hasta = incluida ? rel : rel.substr(0, corte == std::string::npos ? 0 : corte);
  if (hasta.empty()) return faltan;
  auto it = entradas_.find(hasta);
  if (it != entradas_.end() && it->second == Tipo::Carpeta) return faltan;
  for (std::size_t i = 0;;) {
    const std::size_t j = hasta.find('/', i);
    const std::string prefijo = hasta.substr(0, j);
    auto e = entradas_.find(prefijo);
    if (e == entradas_.end()) {
      ComprobarMayusculas(prefijo);
      faltan.push_back(prefijo);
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
