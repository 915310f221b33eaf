#include "interfaz.h"

#include <stdexcept>

namespace kova {

namespace {
Interfaz* actual = nullptr;
}

Interfaz& ui() {
  if (actual == nullptr) throw std::logic_error("no user-interface backend installed");
  return *actual;
}

void InstalarInterfaz(Interfaz* interfaz) { actual = interfaz; }

}  // namespace kova
