#include "componentes.h"

namespace kova::componentes {

std::string lastCorvane = "1.3.1";
std::string lastArdublock = "2.0.1";

void Reiniciar() {
  lastCorvane = "1.3.1";
  lastArdublock = "2.0.1";
}

}  // namespace kova::componentes
