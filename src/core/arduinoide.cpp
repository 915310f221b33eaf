#include "arduinoide.h"

namespace kova::arduinoide {

bool arduinoEncontrado = false;
std::string arduinoDir;
std::string arduinoVersion;
std::string preferencesFile;
std::string sketchbookDir;

void Reiniciar() {
  arduinoEncontrado = false;
  arduinoDir.clear();
  arduinoVersion.clear();
  preferencesFile.clear();
  sketchbookDir.clear();
}

}  // namespace kova::arduinoide
