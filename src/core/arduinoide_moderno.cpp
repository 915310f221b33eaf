/*
 * Works on text the caller has already read, apart from two environment variables; malformed JSON
 * or YAML gives an empty result or the default, not a parse exception.
 */
#include "arduinoide_moderno.h"

#include <nlohmann/json.hpp>
#include <yaml-cpp/yaml.h>

#include "depuracion.h"
#include "plataforma/entorno.h"

namespace kova::arduinoide {

std::string VersionDePaqueteJson(const std::string& texto) {
  // The false turns parse exceptions off, so malformed text comes back as a discarded value.
  const nlohmann::json paquete = nlohmann::json::parse(texto, nullptr, false);
  if (paquete.is_discarded() || !paquete.is_object()) return "";
  const auto version = paquete.find("version");
  return version != paquete.end() && version->is_string() ? version->get<std::string>() : "";
}

namespace {

std::string UsuarioDelYaml(const std::string& yaml) {
  if (yaml.empty()) return "";
  try {
    const YAML::Node raiz = YAML::Load(yaml);
    // Reading through const nodes keeps a missing key from being inserted; a missing "directories"
    // throws here and ends in the catch below.
    const YAML::Node usuario = raiz["directories"]["user"];
    return usuario && usuario.IsScalar() ? usuario.as<std::string>() : "";
  } catch (const YAML::Exception& error) {
    sisop::Depurar(std::string("arduino-cli.yaml not read: ") + error.what());
    return "";
  }
}

}  // namespace

std::string SketchbookModerno(const std::string& yaml, const std::string& predeterminado) {
  for (const char* variable : {"ARDUINO_DIRECTORIES_USER", "ARDUINO_SKETCHBOOK_DIR"}) {
    const std::string valor = plataforma::LeerVariable(variable);
    if (!valor.empty()) return valor;
  }
  // Parsed only when both variables are unset or empty.
  const std::string delYaml = UsuarioDelYaml(yaml);
  return delYaml.empty() ? predeterminado : delYaml;
}

}  // namespace kova::arduinoide
