#include "raiz.h"

#include <cctype>

namespace kova::plataforma {

namespace {

bool EsSeparador(char c) { return c == '\\' || c == '/'; }

// `camino` is `raiz` or lies inside it; letter case and either separator
// do not matter, as on Windows' own file systems.
bool DentroDe(const std::string& camino, const std::string& raiz) {
  if (camino.size() < raiz.size()) return false;
  for (std::size_t i = 0; i < raiz.size(); ++i) {
    char a = camino[i], b = raiz[i];
    if (EsSeparador(a) && EsSeparador(b)) continue;
    if (std::tolower(static_cast<unsigned char>(a)) != std::tolower(static_cast<unsigned char>(b))) return false;
  }
  return camino.size() == raiz.size() || EsSeparador(camino[raiz.size()]);
}

}  // namespace

// "C:\x" lies in <root>\C\x, "\x" (on the working folder's drive) in
// <root>\x; relative paths, and network and device paths, stay as they are.
std::string RutaEnRaiz(const std::string& camino) {
  const std::string& raiz = RaizActual();
  if (raiz.empty() || camino.empty() || DentroDe(camino, raiz)) return camino;
  const bool unidad = camino.size() >= 2 && std::isalpha(static_cast<unsigned char>(camino[0])) && camino[1] == ':' &&
                      (camino.size() == 2 || EsSeparador(camino[2]));
  if (unidad) return raiz + "\\" + camino[0] + camino.substr(2);
  if (EsSeparador(camino[0]) && (camino.size() == 1 || !EsSeparador(camino[1]))) return raiz + camino;
  return camino;
}

}  // namespace kova::plataforma
