// The INI reader on arbitrary text. The input is the file's text, then
// optionally a NUL and "section\nkey" to look up besides the installer's
// own keys. Besides never crashing:
// - a value read from the text never holds a line break;
// - section and key names match regardless of letter case;
// - the default comes back exactly when the key is missing, whatever it is.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "comprobar.h"
#include "ini.h"

namespace {

std::string Mayusculas(std::string s) {
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return s;
}

std::string Minusculas(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

void ComprobarClave(const kova::IniArchivo& ini, const std::string& seccion,
                    const std::string& clave) {
  // Two defaults no value can hold (a value never holds a line break).
  const std::string defectoA = "\n<a>", defectoB = "\n<b>";
  const std::string a = ini.LeerTexto(seccion, clave, defectoA);
  const std::string b = ini.LeerTexto(seccion, clave, defectoB);
  const bool falta = a == defectoA;
  KOVA_COMPROBAR(falta ? b == defectoB : a == b);
  if (!falta) KOVA_COMPROBAR(a.find_first_of("\r\n") == std::string::npos);
  KOVA_COMPROBAR(ini.LeerTexto(Mayusculas(seccion), Minusculas(clave), defectoA) == a);
  KOVA_COMPROBAR(ini.LeerTexto(Minusculas(seccion), Mayusculas(clave), defectoA) == a);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t tam) {
  const std::string entrada(reinterpret_cast<const char*>(datos), tam);
  const std::size_t corte = entrada.find('\0');
  const std::string texto = entrada.substr(0, corte);

  const auto ini = kova::IniArchivo::DesdeTexto(texto);
  std::vector<std::pair<std::string, std::string>> claves = {
      {"Installer", "ForceArduino"}, {"Installer", "LastArduino"},
      {"Installer", "LastCorvane"},  {"Installer", "LastArdublock"},
      {"Desktop Entry", "Exec"},
  };
  if (corte != std::string::npos) {
    const std::string consulta = entrada.substr(corte + 1);
    const std::size_t salto = consulta.find('\n');
    claves.emplace_back(consulta.substr(0, salto),
                        salto == std::string::npos ? "" : consulta.substr(salto + 1));
  }
  for (const auto& [seccion, clave] : claves) ComprobarClave(ini, seccion, clave);
  return 0;
}
