// Needs shell32 at link time.
#include <windows.h>
#include <shlobj.h>

#include "carpetas.h"

namespace kova::plataforma {

std::string CarpetaConfiguracionUsuario() {
  wchar_t ancho[MAX_PATH + 1] = {};
  if (FAILED(SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, ancho))) {
    return "";
  }
  int n = WideCharToMultiByte(CP_UTF8, 0, ancho, -1, nullptr, 0, nullptr, nullptr);
  if (n <= 1) return "";
  std::string carpeta(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, ancho, -1, carpeta.data(), n, nullptr, nullptr);
  carpeta.resize(static_cast<std::size_t>(n - 1));  // the terminating NUL
  if (carpeta.back() != '\\' && carpeta.back() != '/') carpeta += '\\';
  return carpeta;
}

std::string CarpetaEstadoInstalador() {
  const std::string local = CarpetaConfiguracionUsuario();
  return local.empty() ? "" : local + "KOVA Installer\\";
}

}  // namespace kova::plataforma
