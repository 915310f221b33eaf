#include <windows.h>

#include "cerrojo.h"
#include "comun_win32.h"
#include "manija_win32.h"
#include "raiz.h"

namespace kova::plataforma {

namespace {

class CerrojoWin32 : public Cerrojo {
public:
  explicit CerrojoWin32(Manija manija) : manija_(std::move(manija)) {}

private:
  Manija manija_;
};

}  // namespace

// Opened without sharing: a second opening fails with a sharing violation
// for as long as this handle lives.
std::unique_ptr<Cerrojo> Cerrojo::Tomar(const std::string& archivo, bool& ocupado) {
  ocupado = false;
  Manija manija(CreateFileW(Ancho(RutaEnRaiz(archivo)).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                            OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!manija) {
    ocupado = GetLastError() == ERROR_SHARING_VIOLATION;
    return nullptr;
  }
  return std::make_unique<CerrojoWin32>(std::move(manija));
}

}  // namespace kova::plataforma
