// A time limit counted down in milliseconds.
#pragma once

#include <chrono>

namespace kova::plataforma {

// Milliseconds left until the limit; -1 (no limit) stays -1.
class Plazo {
public:
  explicit Plazo(int milisegundos)
      : sinLimite_(milisegundos < 0),
        limite_(std::chrono::steady_clock::now() + std::chrono::milliseconds(milisegundos)) {}
  int Restante() const {
    if (sinLimite_) return -1;
    auto resto = std::chrono::duration_cast<std::chrono::milliseconds>(
        limite_ - std::chrono::steady_clock::now());
    return resto.count() > 0 ? static_cast<int>(resto.count()) : 0;
  }

private:
  bool sinLimite_;
  std::chrono::steady_clock::time_point limite_;
};

}  // namespace kova::plataforma
