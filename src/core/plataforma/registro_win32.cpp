// The Windows registry, read-only. Texts are UTF-8 inside the installer and
// UTF-16 towards the registry.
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
  Clave(HKEY raiz, const std::string& nombre, REGSAM vista) {
    if (RegOpenKeyExW(raiz, Ancho(nombre).c_str(), 0, KEY_READ | vista, &clave_) != ERROR_SUCCESS) {
      clave_ = nullptr;
    }
  }
  Clave(const Clave&) = delete;
  Clave& operator=(const Clave&) = delete;
  ~Clave() {
    if (clave_ != nullptr) RegCloseKey(clave_);
  }

  bool Abierta() const { return clave_ != nullptr; }

  // A value as text ("" the unnamed one); "" when it is missing or not a
  // string. Environment references in REG_EXPAND_SZ values are left
  // unexpanded.
  std::string Valor(const std::string& nombre) const {
    const std::wstring ancho = Ancho(nombre);
    const wchar_t* valor = nombre.empty() ? nullptr : ancho.c_str();
    DWORD tipo = 0;
    DWORD bytes = 0;
    LONG r = RegQueryValueExW(clave_, valor, nullptr, &tipo, nullptr, &bytes);
    // The value may grow between the two calls; ask again until it fits.
    for (int intento = 0; intento < 4 && r == ERROR_SUCCESS; ++intento) {
      if (tipo != REG_SZ && tipo != REG_EXPAND_SZ) return "";
      std::vector<wchar_t> bufer(bytes / sizeof(wchar_t) + 1, L'\0');
      DWORD capacidad = static_cast<DWORD>((bufer.size() - 1) * sizeof(wchar_t));
      r = RegQueryValueExW(clave_, valor, nullptr, &tipo, reinterpret_cast<BYTE*>(bufer.data()),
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

  std::vector<std::string> Subclaves() const {
    // 255 characters: the longest key name the registry allows.
    return Nombres(256, [this](DWORD i, wchar_t* nombre, DWORD* largo) {
      return RegEnumKeyExW(clave_, i, nombre, largo, nullptr, nullptr, nullptr, nullptr);
    });
  }

  std::vector<std::string> NombresDeValores() const {
    // 16,383 characters: the longest value name the registry allows.
    return Nombres(16384, [this](DWORD i, wchar_t* nombre, DWORD* largo) {
      return RegEnumValueW(clave_, i, nombre, largo, nullptr, nullptr, nullptr, nullptr);
    });
  }

private:
  // Every name `enumerar` gives from index 0 on, until it says there are
  // no more; the unnamed default value is left out.
  template <typename Enumerar>
  static std::vector<std::string> Nombres(std::size_t capacidad, Enumerar enumerar) {
    std::vector<std::string> nombres;
    std::vector<wchar_t> nombre(capacidad);
    for (DWORD i = 0;; ++i) {
      DWORD largo = static_cast<DWORD>(nombre.size());
      const LONG r = enumerar(i, nombre.data(), &largo);
      if (r == ERROR_NO_MORE_ITEMS) break;
      if (r == ERROR_SUCCESS && largo > 0) nombres.push_back(Utf8(std::wstring(nombre.data(), largo)));
      else if (r != ERROR_SUCCESS && r != ERROR_MORE_DATA) break;
    }
    return nombres;
  }

  HKEY clave_ = nullptr;
};

HKEY Manija(RaizRegistro raiz) {
  switch (raiz) {
    case RaizRegistro::Clases: return HKEY_CLASSES_ROOT;
    case RaizRegistro::Usuario: return HKEY_CURRENT_USER;
    case RaizRegistro::Maquina: return HKEY_LOCAL_MACHINE;
  }
  return HKEY_CLASSES_ROOT;
}

class RegistroWindows : public Registro {
public:
  std::string Valor(RaizRegistro raiz, const std::string& nombre, const std::string& valor) const override {
    // A 32-bit installer would otherwise read the 32-bit copy of the
    // machine's software keys, where a 64-bit IDE is not registered.
    const REGSAM vista = raiz == RaizRegistro::Maquina ? KEY_WOW64_64KEY : 0;
    Clave clave(Manija(raiz), nombre, vista);
    return clave.Abierta() ? clave.Valor(valor) : "";
  }

  std::vector<std::string> Subclaves(RaizRegistro raiz, const std::string& nombre) const override {
    Clave clave(Manija(raiz), nombre, raiz == RaizRegistro::Maquina ? KEY_WOW64_64KEY : 0);
    return clave.Abierta() ? clave.Subclaves() : std::vector<std::string>{};
  }

  std::vector<std::pair<std::string, std::string>> Valores(RaizRegistro raiz,
                                                           const std::string& nombre) const override {
    Clave clave(Manija(raiz), nombre, raiz == RaizRegistro::Maquina ? KEY_WOW64_64KEY : 0);
    std::vector<std::pair<std::string, std::string>> valores;
    if (!clave.Abierta()) return valores;
    for (const std::string& valor : clave.NombresDeValores()) {
      std::string texto = clave.Valor(valor);
      if (!texto.empty()) valores.emplace_back(valor, std::move(texto));
    }
    return valores;
  }
};

}  // namespace

const Registro& RegistroDeLaPlataforma() {
  static const RegistroWindows windows;
  return windows;
}

}  // namespace kova::plataforma
