#include "interfaz.h"

#include <stdexcept>

namespace kova {

namespace {

Interfaz* actual = nullptr;

void EsperarHastaElFin(const std::function<bool(int)>& terminado) {
  while (!terminado(-1)) {
  }
}

}  // namespace

Interfaz& ui() {
  if (actual == nullptr) throw std::logic_error("no user-interface backend installed");
  return *actual;
}

void InstalarInterfaz(Interfaz* interfaz) { actual = interfaz; }

void Interfaz::EsperarPrograma(const std::function<bool(int)>& terminado) {
  EsperarHastaElFin(terminado);
}

void EsperarPrograma(const std::function<bool(int)>& terminado) {
  if (actual != nullptr) {
    actual->EsperarPrograma(terminado);
  } else {
    EsperarHastaElFin(terminado);
  }
}

CursorOcupadoMientras::~CursorOcupadoMientras() {
  // A destructor may run while an error is on its way out: nothing may
  // escape from here.
  try {
    ui().CursorOcupado(false);
  } catch (...) {
  }
}

}  // namespace kova
