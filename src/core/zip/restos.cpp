/*
 * Builds and parses the text of the staging record, and decides from a parsed record what happens
 * to each entry set aside. It touches no files: the platform code reads, appends and renames.
 * TextoInicial, TextoAparte and TextoHecho give successive pieces of one text, which LeerRegistro
 * turns back into a Registro for QueHacerCon to weigh against what stands in the target.
 */
#include "restos.h"

#include <algorithm>

namespace kova::zip {

namespace {

constexpr const char* kCabecera = "kova-temporal 1";
constexpr const char* kClaveDestino = "destino ";
constexpr const char* kClaveAparte = "aparte ";
constexpr const char* kHecho = "hecho";

// Names go one a line: "%" and the line end are written as "%25" and "%0A".
std::string Escapar(const std::string& nombre) {
  std::string texto;
  for (char c : nombre) {
    if (c == '%') texto += "%25";
    else if (c == '\n') texto += "%0A";
    else texto += c;
  }
  return texto;
}

std::optional<std::string> Desescapar(const std::string& texto) {
  std::string nombre;
  for (std::size_t i = 0; i < texto.size(); ++i) {
    if (texto[i] != '%') {
      nombre += texto[i];
      continue;
    }
    // A "%" near the end gives a shorter code, which matches neither case: "a%2" yields "2" and so
    // nullopt.
    const std::string codigo = texto.substr(i + 1, 2);
    if (codigo == "25") nombre += '%';
    else if (codigo == "0A") nombre += '\n';
    else return std::nullopt;
    // With the loop's own step this passes the whole code, so "%250A" becomes "%0A" and is not
    // decoded again.
    i += 2;
  }
  return nombre;
}

// One component of a path, on every platform.
bool EsNombreSimple(const std::string& nombre) {
  return !nombre.empty() && nombre != "." && nombre != ".." && nombre.find_first_of("/\\") == std::string::npos;
}

std::vector<std::string> LineasCompletas(const std::string& texto) {
  std::vector<std::string> lineas;
  for (std::size_t i = 0;;) {
    const std::size_t fin = texto.find('\n', i);
    // Drops an unfinished tail, since a name cut short could pass for another entry's.
    if (fin == std::string::npos) return lineas;
    lineas.push_back(texto.substr(i, fin - i));
    i = fin + 1;
  }
}

}  // namespace

std::string TextoInicial(const std::string& destino) {
  return std::string(kCabecera) + "\n" + kClaveDestino + Escapar(destino) + "\n";
}

std::string TextoAparte(const std::vector<std::string>& nombres) {
  std::string texto;
  for (const std::string& nombre : nombres) texto += kClaveAparte + Escapar(nombre) + "\n";
  return texto;
}

std::string TextoHecho() { return std::string(kHecho) + "\n"; }

std::optional<Registro> LeerRegistro(const std::string& texto) {
  const std::vector<std::string> lineas = LineasCompletas(texto);
  if (lineas.size() < 2 || lineas[0] != kCabecera || !lineas[1].starts_with(kClaveDestino)) return std::nullopt;
  Registro registro;
  const std::optional<std::string> destino = Desescapar(lineas[1].substr(std::string(kClaveDestino).size()));
  // Callers resolve this name against the staging folder's parent, so a separator or ".." would
  // lead outside it.
  if (!destino || (*destino != "." && !EsNombreSimple(*destino))) return std::nullopt;
  registro.destino = *destino;
  for (std::size_t i = 2; i < lineas.size(); ++i) {
    if (lineas[i] == kHecho) {
      registro.hecho = true;
    } else if (lineas[i].starts_with(kClaveAparte)) {
      const std::optional<std::string> nombre = Desescapar(lineas[i].substr(std::string(kClaveAparte).size()));
      // A bad name is skipped without rejecting the record; unless "hecho" is present, its entry
      // is then kept as unlisted.
      if (nombre && EsNombreSimple(*nombre)) registro.aparte.push_back(*nombre);
    }
  }
  return registro;
}

Suerte QueHacerCon(const Registro& registro, const std::string& nombre, EnSuLugar lugar) {
  // Comes first, so it covers even entries that `aparte` does not list.
  if (registro.hecho) return Suerte::Descartar;
  if (std::find(registro.aparte.begin(), registro.aparte.end(), nombre) == registro.aparte.end()) {
    return Suerte::Conservar;
  }
  switch (lugar) {
    case EnSuLugar::Nada: return Suerte::Devolver;
    case EnSuLugar::Algo: return Suerte::Descartar;
    case EnSuLugar::Incierto: break;
  }
  return Suerte::Conservar;
}

}  // namespace kova::zip
