// Outside Windows there is no registry: every key reads as missing.
#include "registro.h"

namespace kova::plataforma {

namespace {

class RegistroVacio : public Registro {
public:
  std::string Valor(RaizRegistro, const std::string&, const std::string&) const override { return ""; }
  std::vector<std::string> Subclaves(RaizRegistro, const std::string&) const override { return {}; }
  std::vector<std::pair<std::string, std::string>> Valores(RaizRegistro, const std::string&) const override {
    return {};
  }
};

}  // namespace

const Registro& RegistroDeLaPlataforma() {
  static const RegistroVacio vacio;
  return vacio;
}

}  // namespace kova::plataforma
