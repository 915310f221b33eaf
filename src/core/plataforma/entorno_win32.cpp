// The wide calls: the C runtime's getenv sees neither non-ASCII values
// correctly nor changes made with SetEnvironmentVariableW.
#include <windows.h>

#include <vector>

#include "entorno.h"
#include "comun_win32.h"

namespace kova::plataforma {

std::string LeerVariable(const std::string& nombre) {
  const std::wstring ancho = Ancho(nombre);
  std::vector<wchar_t> valor(256);
  for (;;) {
    DWORD n = GetEnvironmentVariableW(ancho.c_str(), valor.data(), static_cast<DWORD>(valor.size()));
    if (n == 0) return "";  // unset, or set to ""
    if (n < valor.size()) return Utf8(std::wstring(valor.data(), n));
    valor.resize(n);  // n counts the terminating NUL when the value did not fit
  }
}

// Windows converts local times without looking at a file each time.
void LeerZonaHorariaUnaVez() {}

bool ZonaHorariaPropia() { return false; }

std::vector<std::string> EntornoDeLosHijos() { return {}; }

bool WineDeLaPlataforma() {
  HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

}  // namespace kova::plataforma
