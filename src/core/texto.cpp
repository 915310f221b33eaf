#include "texto.h"

#include <algorithm>
#include <cstring>

namespace kova {

std::string UnificarFinesDeLinea(std::string texto) {
  char* inicio = texto.data();
  char* fin = inicio + texto.size();
  char* escrito = inicio;
  char* leido = inicio;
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
