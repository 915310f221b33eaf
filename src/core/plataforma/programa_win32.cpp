/*
 * Cuts the running program's path after its last separator and sets the working folder, with
 * UTF-16 only at the system calls.
 */
#include <windows.h>

#include <vector>

#include "programa.h"
#include "comun_win32.h"

namespace kova::plataforma {

std::string CarpetaDelPrograma() {
  std::vector<wchar_t> ruta(MAX_PATH + 1);
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, ruta.data(), static_cast<DWORD>(ruta.size()));
    if (n == 0) return "";
    // A path that was cut gives n equal to the buffer's size, so only a smaller n is whole: 261
    // characters first, then 522.
    if (n < ruta.size()) {
      const std::string programa = Utf8(std::wstring(ruta.data(), n));
      const std::size_t barra = programa.find_last_of("\\/");
      return barra == std::string::npos ? "" : programa.substr(0, barra + 1);
    }
    ruta.resize(ruta.size() * 2);
  }
}

bool CambiarCarpetaDeTrabajo(const std::string& carpeta) {
  return SetCurrentDirectoryW(Ancho(carpeta).c_str()) != 0;
}

}  // namespace kova::plataforma
