// Needs shell32 and ole32 at link time.
#include <windows.h>
#include <shlobj.h>
#include <knownfolders.h>

#include "carpetas.h"
#include "comun_win32.h"

namespace kova::plataforma {

std::string CarpetaConfiguracionUsuario() {
  wchar_t ancho[MAX_PATH + 1] = {};
  if (FAILED(SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, ancho))) {
    return "";
  }
  std::string carpeta = Utf8(ancho);
  // Utf8 also returns "" when the conversion fails, and back() on an empty string is undefined, so
  // this check must come first.
  if (carpeta.empty()) return "";
  if (carpeta.back() != '\\' && carpeta.back() != '/') carpeta += '\\';
  return carpeta;
}

std::string CarpetaEstadoInstalador() {
  const std::string local = CarpetaConfiguracionUsuario();
  // An unknown base stays "", as appending the name to it would give a path relative to the
  // working folder.
  return local.empty() ? "" : local + "KOVA Installer\\";
}

std::string CarpetaDocumentos() {
  PWSTR ancho = nullptr;
  std::string carpeta;
  if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_Documents, KF_FLAG_DEFAULT, nullptr, &ancho))) carpeta = Utf8(ancho);
  // The caller must free this buffer whether or not the call succeeded; a null pointer is ignored.
  CoTaskMemFree(ancho);
  if (!carpeta.empty() && carpeta.back() != '\\' && carpeta.back() != '/') carpeta += '\\';
  return carpeta;
}

}  // namespace kova::plataforma
