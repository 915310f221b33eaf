// A Win32 kernel handle, closed when it goes out of scope.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <utility>

namespace kova::plataforma {

class Manija {
public:
  explicit Manija(HANDLE h = nullptr) : h_(h == INVALID_HANDLE_VALUE ? nullptr : h) {}
  Manija(Manija&& otra) noexcept : h_(std::exchange(otra.h_, nullptr)) {}
  Manija& operator=(Manija&& otra) noexcept {
    if (this != &otra) {
      Cerrar();
      h_ = std::exchange(otra.h_, nullptr);
    }
    return *this;
  }
  Manija(const Manija&) = delete;
  Manija& operator=(const Manija&) = delete;
  ~Manija() { Cerrar(); }

  HANDLE get() const { return h_; }
  explicit operator bool() const { return h_ != nullptr; }

  // For calls that hand out a new handle through a pointer.
  HANDLE* Recibir() {
    Cerrar();
    return &h_;
  }

  // Closes now, so that a failing close can be reported.
  bool Cerrar() {
    if (h_ == nullptr) return true;
    bool bien = CloseHandle(h_) != 0;
    h_ = nullptr;
    return bien;
  }

private:
  HANDLE h_;
};

// The Win32 file layer's own pieces for the other Windows layers. Paths
// named `real` are already reached through the machine's root (raiz.h).

// A path as the wide calls take it, whatever its length: beyond the
// classic limit it is made absolute and given the "\\?\" prefix, which
// also turns every "/" into "\" first (the prefix disables that
// translation).
std::wstring RutaLarga(const std::wstring& ruta);
std::wstring RutaReal(const std::string& real);

// CrearCarpetas for a real path.
bool CrearCarpetasEn(const std::string& real);

// Opens a regular file for reading (a device or a pipe is refused with
// "Not a regular file") and gives its size. Throws ErrorES.
Manija AbrirArchivoRegular(const std::string& real, uint64_t& tamano);

// True when the entry at `ruta` (as the wide calls take it) is that very
// entry and not what a link leads to. Wine shows a Unix link as what it
// points to, and every call on the link's name reaches that: renaming it
// moves the user's folder. False too when it cannot be opened.
bool EsPropia(const std::wstring& ruta);

// BorrarCarpeta for a path as the wide calls take it: the entry is removed
// as itself, a link as a link, a folder with everything in it, no link
// followed anywhere below. True when it is gone.
bool BorrarEntradaReal(const std::wstring& ruta);

}  // namespace kova::plataforma
