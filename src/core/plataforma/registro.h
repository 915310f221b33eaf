// Read-only access to the Windows registry under HKEY_CLASSES_ROOT. On other
// systems there is no registry and every read gives "". Tests put a fake in
// its place (simulacion.h).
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

// The registry every reader uses: this platform's own, unless a test
// simulates another.
const Registro& RegistroActual();

// This platform's own registry (registro_posix.cpp: empty; registro_win32.cpp).
const Registro& RegistroDeLaPlataforma();

}  // namespace kova::plataforma
