// The Windows registry, read-only, under HKEY_CLASSES_ROOT. Texts are UTF-8
// inside the installer and UTF-16 towards the registry.
#include <windows.h>

#include <string>
#include <vector>

#include "registro.h"
#include "comun_win32.h"

namespace kova::plataforma {

namespace {

// An open key, closed when it goes out of scope.
class Clave {
public:
  explicit Clave(const std::string& nombre) {
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, Ancho(nombre).c_str(), 0, KEY_READ, &clave_) !=
        ERROR_SUCCESS) {
      clave_ = nullptr;
    }
  }
  Clave(const Clave&) = delete;
  Clave& operator=(const Clave&) = delete;
  ~Clave() {
    if (clave_ != nullptr) RegCloseKey(clave_);
  }

  bool Abierta() const { return clave_ != nullptr; }

  // The unnamed value as text; "" when it is missing or not a string.
  // Environment references in REG_EXPAND_SZ values are left unexpanded.
  std::string ValorPorDefecto() const {
    DWORD tipo = 0;
    DWORD bytes = 0;
    LONG r = RegQueryValueExW(clave_, nullptr, nullptr, &tipo, nullptr, &bytes);
    // The value may grow between the two calls; ask again until it fits.
    for (int intento = 0; intento < 4 && r == ERROR_SUCCESS; ++intento) {
      if (tipo != REG_SZ && tipo != REG_EXPAND_SZ) return "";
      std::vector<wchar_t> bufer(bytes / sizeof(wchar_t) + 1, L'\0');
      DWORD capacidad = static_cast<DWORD>((bufer.size() - 1) * sizeof(wchar_t));
      r = RegQueryValueExW(clave_, nullptr, nullptr, &tipo, reinterpret_cast<BYTE*>(bufer.data()),
                           &capacidad);
      if (r == ERROR_MORE_DATA) {
        bytes = capacidad;
        r = ERROR_SUCCESS;
        continue;
      }
      if (r != ERROR_SUCCESS) return "";
      if (tipo != REG_SZ && tipo != REG_EXPAND_SZ) return "";
      // Stored strings need not end in a NUL, and may hold several.
      std::wstring valor(bufer.data(), capacidad / sizeof(wchar_t));
      std::size_t nul = valor.find(L'\0');
      if (nul != std::wstring::npos) valor.resize(nul);
      return Utf8(valor);
    }
    return "";
  }

private:
  HKEY clave_ = nullptr;
};

class RegistroWindows : public Registro {
public:
  std::string ValorPorDefecto(const std::string& nombre) const override {
    Clave clave(nombre);
    return clave.Abierta() ? clave.ValorPorDefecto() : "";
  }
};

}  // namespace

const Registro& RegistroDeLaPlataforma() {
  static const RegistroWindows windows;
  return windows;
}

}  // namespace kova::plataforma
