/*
 * Parses INI text into a map of sections and keys, lower-casing names both when storing and when
 * looking them up. The file constructor and DesdeTexto both fill valores_ through Analizar, and
 * the reading methods only search it. A byte-order mark is handled in the constructor alone;
 * DesdeTexto parses its text as given.
 */
#include "ini.h"

#include "plataforma/archivos.h"
#include "texto.h"

namespace kova {

namespace {

std::string SinComillas(const std::string& valor) {
  // The size check keeps a lone quote from counting as both ends. Only one pair is removed.
  if (valor.size() >= 2 && (valor.front() == '"' || valor.front() == '\'') &&
      valor.back() == valor.front()) {
    return valor.substr(1, valor.size() - 2);
  }
  return valor;
}

}  // namespace

IniArchivo::IniArchivo(const std::string& camino) {
  if (plataforma::NoExiste(camino)) return;
  // Windows editors may save the file in UTF-16 or with UTF-8's mark;
  // left in front of the first section, the mark would hide it.
  Analizar(TextoSegunSuMarca(plataforma::LeerArchivo(camino)));
}

IniArchivo IniArchivo::DesdeTexto(const std::string& texto) {
  IniArchivo ini;
  ini.Analizar(texto);
  return ini;
}

void IniArchivo::Analizar(const std::string& texto) {
  std::string seccion;
  bool enSeccion = false;
  for (const std::string& crudo : DividirLineas(texto)) {
    std::string linea = Recortar(crudo);
    if (linea.empty() || linea.front() == ';' || linea.front() == '#') continue;
    if (linea.front() == '[') {
      auto cierre = linea.find(']');
      // A header without its bracket is skipped, so the keys after it join the section before.
      if (cierre == std::string::npos) continue;
      seccion = Minusculas(Recortar(linea.substr(1, cierre - 1)));
      enSeccion = true;
      continue;
    }
    auto igual = linea.find('=');
    // Keys ahead of the first section are dropped.
    if (!enSeccion || igual == std::string::npos) continue;
    std::string clave = Minusculas(Recortar(linea.substr(0, igual)));
    if (clave.empty()) continue;
    // Trimming comes before unquoting, so blanks inside quotes survive. The split is at the first
    // '=', so a=b=c gives b=c, and try_emplace leaves an earlier value in place.
    valores_[seccion].try_emplace(clave, SinComillas(Recortar(linea.substr(igual + 1))));
  }
}

std::string IniArchivo::LeerTexto(const std::string& seccion, const std::string& clave,
                                  const std::string& defecto) const {
  auto s = valores_.find(Minusculas(seccion));
  if (s == valores_.end()) return defecto;
  auto c = s->second.find(Minusculas(clave));
  return c == s->second.end() ? defecto : c->second;
}

std::vector<std::string> IniArchivo::Claves(const std::string& seccion) const {
  std::vector<std::string> claves;
  auto s = valores_.find(Minusculas(seccion));
  if (s == valores_.end()) return claves;
  for (const auto& [clave, valor] : s->second) claves.push_back(clave);
  return claves;
}

}  // namespace kova
