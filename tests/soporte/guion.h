// What a fake program does, as the tests describe it and as the helper
// program (soporte/eco.cpp) reads it from the file beside it: one action
// per line, "name=value", values with C escapes (\n, \r, \t, \\, \xHH).
// Shared by the fixture and the helper, so both sides read one format.
#pragma once

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace kova::prueba {

// In the order the program does them. Built as Guion().Imprime("x\n").Termina(3).
struct Guion {
  std::string registro;  // appends one line per run: "[arg1][arg2]..." (argv[0] left out)
  std::string directorio;  // writes its working folder into this file
  std::vector<std::pair<std::string, std::string>> escribe;  // files written: path, content
  std::vector<std::pair<std::string, std::string>> copia;    // files copied: from (relative to
                                                             // its working folder), to
  std::string salida;   // printed on standard output, byte for byte
  int esperaMs = 0;     // then sleeps this long
  int codigo = 0;       // and ends with this status

  Guion& Registra(std::string archivo) { registro = std::move(archivo); return *this; }
  Guion& AnotaCarpeta(std::string archivo) { directorio = std::move(archivo); return *this; }
  Guion& Escribe(std::string camino, std::string contenido) {
    escribe.emplace_back(std::move(camino), std::move(contenido));
    return *this;
  }
  Guion& Copia(std::string origen, std::string destino) {
    copia.emplace_back(std::move(origen), std::move(destino));
    return *this;
  }
  Guion& Imprime(std::string texto) { salida = std::move(texto); return *this; }
  Guion& Espera(int ms) { esperaMs = ms; return *this; }
  Guion& Termina(int estado) { codigo = estado; return *this; }
};

inline std::string EscaparGuion(const std::string& texto) {
  std::string r;
  for (unsigned char c : texto) {
    if (c == '\\') r += "\\\\";
    else if (c == '\n') r += "\\n";
    else if (c == '\r') r += "\\r";
    else if (c == '\t') r += "\\t";
    else if (c < 0x20 || c == 0x7F) {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      r += hex;
    } else {
      r += static_cast<char>(c);
    }
  }
  return r;
}

inline std::string DesescaparGuion(const std::string& texto) {
  std::string r;
  for (std::size_t i = 0; i < texto.size(); ++i) {
    if (texto[i] != '\\' || i + 1 == texto.size()) {
      r += texto[i];
      continue;
    }
    char c = texto[++i];
    if (c == 'n') r += '\n';
    else if (c == 'r') r += '\r';
    else if (c == 't') r += '\t';
    else if (c == 'x' && i + 2 < texto.size()) {
      r += static_cast<char>(std::stoi(texto.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      r += c;
    }
  }
  return r;
}

// Never empty, so that even a fake that does nothing has its file.
inline std::string TextoGuion(const Guion& g) {
  std::string t = "guion=1\n";
  if (!g.registro.empty()) t += "registro=" + EscaparGuion(g.registro) + "\n";
  if (!g.directorio.empty()) t += "directorio=" + EscaparGuion(g.directorio) + "\n";
  for (const auto& [camino, contenido] : g.escribe) {
    t += "escribe=" + EscaparGuion(camino) + "\n";
    t += "contenido=" + EscaparGuion(contenido) + "\n";
  }
  for (const auto& [origen, destino] : g.copia) {
    t += "copia=" + EscaparGuion(origen) + "\n";
    t += "a=" + EscaparGuion(destino) + "\n";
  }
  if (!g.salida.empty()) t += "salida=" + EscaparGuion(g.salida) + "\n";
  if (g.esperaMs != 0) t += "espera=" + std::to_string(g.esperaMs) + "\n";
  if (g.codigo != 0) t += "codigo=" + std::to_string(g.codigo) + "\n";
  return t;
}

inline Guion LeerGuion(const std::string& texto) {
  Guion g;
  std::size_t inicio = 0;
  while (inicio < texto.size()) {
    std::size_t fin = texto.find('\n', inicio);
    if (fin == std::string::npos) fin = texto.size();
    std::string linea = texto.substr(inicio, fin - inicio);
    inicio = fin + 1;
    std::size_t igual = linea.find('=');
    if (igual == std::string::npos) continue;
    std::string clave = linea.substr(0, igual);
    std::string valor = DesescaparGuion(linea.substr(igual + 1));
    if (clave == "registro") g.registro = valor;
    else if (clave == "directorio") g.directorio = valor;
    else if (clave == "escribe") g.escribe.emplace_back(valor, "");
    else if (clave == "contenido" && !g.escribe.empty()) g.escribe.back().second = valor;
    else if (clave == "copia") g.copia.emplace_back(valor, "");
    else if (clave == "a" && !g.copia.empty()) g.copia.back().second = valor;
    else if (clave == "salida") g.salida = valor;
    else if (clave == "espera") g.esperaMs = std::stoi(valor);
    else if (clave == "codigo") g.codigo = std::stoi(valor);
  }
  return g;
}

}  // namespace kova::prueba
