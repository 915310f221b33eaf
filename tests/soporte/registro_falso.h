// A registry for tests, installed in place of the platform's registry for
// the lifetime of the object. Values are found by one name each: the key
// under HKEY_CLASSES_ROOT for its default value (".ino"), with
// "HKCU\" or "HKLM\" in front for the user's and the machine's trees, and
// "|<value>" after it for a named value ("HKCU\Software\x|DisplayVersion").
// Every name asked for is recorded in order.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "plataforma/registro.h"
#include "plataforma/simulacion.h"

namespace kova::prueba {

class RegistroFalso : public plataforma::Registro {
public:
  explicit RegistroFalso(std::map<std::string, std::string> valores = {})
      : valores(std::move(valores)) {
    plataforma::SimularRegistro(this);
  }
  RegistroFalso(const RegistroFalso&) = delete;
  RegistroFalso& operator=(const RegistroFalso&) = delete;
  ~RegistroFalso() override { plataforma::SimularRegistro(nullptr); }

  static std::string Nombre(plataforma::RaizRegistro raiz, const std::string& clave, const std::string& valor) {
    const char* prefijo = raiz == plataforma::RaizRegistro::Usuario   ? "HKCU\\"
                          : raiz == plataforma::RaizRegistro::Maquina ? "HKLM\\"
                                                                      : "";
    return prefijo + clave + (valor.empty() ? "" : "|" + valor);
  }

  std::string Valor(plataforma::RaizRegistro raiz, const std::string& clave,
                    const std::string& valor) const override {
    const std::string nombre = Nombre(raiz, clave, valor);
    leidas.push_back(nombre);
    auto it = valores.find(nombre);
    return it == valores.end() ? "" : it->second;
  }

  // The keys named below `clave` by the values' names.
  std::vector<std::string> Subclaves(plataforma::RaizRegistro raiz, const std::string& clave) const override {
    const std::string prefijo = Nombre(raiz, clave, "") + "\\";
    std::set<std::string> nombres;
    for (const auto& [nombre, valor] : valores) {
      if (!nombre.starts_with(prefijo)) continue;
      std::string resto = nombre.substr(prefijo.size());
      resto = resto.substr(0, resto.find_first_of("\\|"));
      if (!resto.empty()) nombres.insert(resto);
    }
    return {nombres.begin(), nombres.end()};
  }

  std::vector<std::pair<std::string, std::string>> Valores(plataforma::RaizRegistro raiz,
                                                           const std::string& clave) const override {
    const std::string prefijo = Nombre(raiz, clave, "") + "|";
    std::vector<std::pair<std::string, std::string>> encontrados;
    for (const auto& [nombre, valor] : valores) {
      if (nombre.starts_with(prefijo)) encontrados.emplace_back(nombre.substr(prefijo.size()), valor);
    }
    return encontrados;
  }

  std::map<std::string, std::string> valores;
  mutable std::vector<std::string> leidas;
};

}  // namespace kova::prueba
