// IDE 2.x: its version in its package.json and its sketchbook in the
// arduino-cli.yaml of the user's .arduinoIDE folder. It writes no
// preferences.txt and runs no Java tools such as Ardublock.
#pragma once

#include <string>

namespace kova::arduinoide {

// The "version" member of the IDE's package.json
// (<IDE folder>/resources/app/package.json); "" when the file cannot be
// read, is not JSON or has no text there.
std::string VersionDePaqueteJson(const std::string& texto);

// The sketchbook IDE 2 uses: ARDUINO_DIRECTORIES_USER, else
// ARDUINO_SKETCHBOOK_DIR, else `directories.user` of `yaml` (the text of
// arduino-cli.yaml, "" when there is none), else `predeterminado`.
std::string SketchbookModerno(const std::string& yaml, const std::string& predeterminado);

}  // namespace kova::arduinoide
