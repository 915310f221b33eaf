// IDE 2.x's own files: the version in package.json, the sketchbook in
// arduino-cli.yaml and the variables that override it.
#include <gtest/gtest.h>

#include "arduinoide_moderno.h"
#include "entorno_prueba.h"

namespace kova::prueba {

namespace {

// Only a string member of the top-level object counts: the nested 9.9.9 is passed over for
// 2.0.0-rc.9. A number, an array at the top or an object cut before its closing brace gives an
// empty string, not an error.
TEST(VersionModerna, ElMiembroVersionDelPaqueteJson) {
  struct Caso {
    const char* texto;
    const char* version;
  };
  const Caso casos[] = {
      {R"({"name": "arduino-ide", "version": "2.3.6", "main": "lib/backend/electron-main.js"})", "2.3.6"},
      {R"({"dependencies": {"version": "9.9.9"}, "version": "2.0.0-rc.9"})", "2.0.0-rc.9"},
      {R"({"version": 2})", ""},
      {R"({"name": "x"})", ""},
      {R"(["version", "2.3.6"])", ""},
      {"{\"version\": \"2.3.6\"", ""},
      {"", ""},
  };
  for (const Caso& caso : casos) EXPECT_EQ(arduinoide::VersionDePaqueteJson(caso.texto), caso.version) << caso.texto;
}

class SketchbookDelIdeModerno : public PruebaKova {};

// Four sources in falling order: ARDUINO_DIRECTORIES_USER, ARDUINO_SKETCHBOOK_DIR,
// directories.user in the yaml text, and the default passed as second argument.
TEST_F(SketchbookDelIdeModerno, VariablesLuegoYamlLuegoPredeterminado) {
  struct Caso {
    const char* nombre;
    std::optional<std::string> directoriosUser, sketchbookDir;
    std::string yaml;
    std::string esperado;
  };
  // The user key comes after a nested mapping and two sibling paths, and its unquoted value holds
  // a blank.
  const std::string yaml =
      "board_manager:\n  additional_urls: []\ndirectories:\n  builtin:\n    libraries: /x\n"
      "  data: /home/ana/.arduino15\n  downloads: /home/ana/.arduino15/staging\n"
      "  user: /home/ana/Mis Proyectos\nlocale: es\n";
  // Text that does not parse, or a user key that holds a list, counts as no answer and falls
  // through to the default.
  const Caso casos[] = {
      {"the yaml's folder", std::nullopt, std::nullopt, yaml, "/home/ana/Mis Proyectos"},
      {"quoted in the yaml", std::nullopt, std::nullopt, "directories:\n  user: \"/home/ana/Con: dos puntos\"\n",
       "/home/ana/Con: dos puntos"},
      {"no yaml", std::nullopt, std::nullopt, "", "/home/ana/Arduino"},
      {"no user key", std::nullopt, std::nullopt, "directories:\n  data: /x\n", "/home/ana/Arduino"},
      {"not YAML", std::nullopt, std::nullopt, "directories: [\n", "/home/ana/Arduino"},
      {"user is a list", std::nullopt, std::nullopt, "directories:\n  user: [a, b]\n", "/home/ana/Arduino"},
      {"ARDUINO_SKETCHBOOK_DIR over the yaml", std::nullopt, "/srv/sk", yaml, "/srv/sk"},
      {"ARDUINO_DIRECTORIES_USER over both", "/srv/du", "/srv/sk", yaml, "/srv/du"},
  };
  // Both variables are passed in every round, nullopt included, so a value from one case does not
  // decide the next.
  for (const Caso& caso : casos) {
    Variable("ARDUINO_DIRECTORIES_USER", caso.directoriosUser);
    Variable("ARDUINO_SKETCHBOOK_DIR", caso.sketchbookDir);
    EXPECT_EQ(arduinoide::SketchbookModerno(caso.yaml, "/home/ana/Arduino"), caso.esperado) << caso.nombre;
  }
}

}  // namespace

}  // namespace kova::prueba
