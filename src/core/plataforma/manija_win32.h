// A Win32 kernel handle, closed when it goes out of scope.
#pragma once

#include <windows.h>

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

}  // namespace kova::plataforma
