// Read-only access to the Windows registry under HKEY_CLASSES_ROOT. On other
// systems there is no registry and every read gives "". Tests install a
// fake in its place.
#pragma once

#include <memory>
#include <string>

namespace kova::plataforma {

class Registro {
public:
  virtual ~Registro() = default;
  // The default (unnamed) value of a key under HKEY_CLASSES_ROOT, or ""
  // when the key or the value does not exist or cannot be opened.
  virtual std::string ValorPorDefecto(const std::string& clave) const = 0;
};

// The registry of this platform (empty outside Windows).
const Registro& RegistroActual();

// Tests put a fake in place of the platform's registry; nullptr restores it.
void InstalarRegistro(const Registro* registro);

}  // namespace kova::plataforma
