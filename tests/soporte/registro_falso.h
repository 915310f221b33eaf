// A registry for tests: default values by key name, installed in place of
// the platform's registry for the lifetime of the object. Every key asked
// for is recorded in order.
#pragma once

#include <map>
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

  std::string ValorPorDefecto(const std::string& clave) const override {
    leidas.push_back(clave);
    auto it = valores.find(clave);
    return it == valores.end() ? "" : it->second;
  }

  std::map<std::string, std::string> valores;
  mutable std::vector<std::string> leidas;
};

}  // namespace kova::prueba
