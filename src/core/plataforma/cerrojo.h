// A lock on a file, held for as long as the object lives: one run of the
// installer per user at a time. The system drops it when the process
// ends, however it ends, so a crashed run never leaves a stale lock.
#pragma once

#include <memory>
#include <string>

namespace kova::plataforma {

class Cerrojo {
public:
  // Takes the lock on `archivo` (created when missing) without waiting.
  // Null when another process holds it or the file cannot be opened; then
  // `ocupado` tells the two apart.
  static std::unique_ptr<Cerrojo> Tomar(const std::string& archivo, bool& ocupado);
  virtual ~Cerrojo() = default;

protected:
  Cerrojo() = default;
};

}  // namespace kova::plataforma
