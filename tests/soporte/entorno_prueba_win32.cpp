#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <vector>

#include "entorno_prueba.h"
#include "entorno_prueba_plataforma.h"
#include "plataforma/archivos.h"
#include "plataforma/comun_win32.h"

namespace kova::prueba {

// Windows tests start only the programs they make; PATH holds only them.
void PruebaKova::PrepararMaquina() { Variable("PATH", binFalso); }

}  // namespace kova::prueba

namespace kova::prueba::sistema {

using plataforma::Ancho;
using plataforma::Utf8;
namespace fs = std::filesystem;

const char kSeparadorPath = ';';
const char* const kExtension = ".exe";

std::string CarpetaTemporal() {
  wchar_t base[MAX_PATH + 1];
  DWORD n = GetTempPathW(MAX_PATH + 1, base);
  std::random_device azar;
  for (int intento = 0; intento < 100; ++intento) {
    std::wstring carpeta = std::wstring(base, n) + L"kova-prueba-" + std::to_wstring(azar());
    if (CreateDirectoryW(carpeta.c_str(), nullptr)) return Utf8(carpeta);
  }
  return "";
}

std::optional<std::string> LeerVariable(const std::string& nombre) {
  std::vector<wchar_t> valor(32768);
  SetLastError(0);
  DWORD n = GetEnvironmentVariableW(Ancho(nombre).c_str(), valor.data(), static_cast<DWORD>(valor.size()));
  if (n == 0 && GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
  return Utf8(std::wstring(valor.data(), n));
}

// Both the process environment (what the installer reads and its
// programs inherit) and the C runtime's copy of it.
void FijarVariable(const std::string& nombre, const std::optional<std::string>& valor) {
  std::wstring n = Ancho(nombre);
  SetEnvironmentVariableW(n.c_str(), valor ? Ancho(*valor).c_str() : nullptr);
  _wputenv_s(n.c_str(), valor ? Ancho(*valor).c_str() : L"");
  if (valor && valor->empty()) SetEnvironmentVariableW(n.c_str(), L"");
}

std::string CarpetaActual() {
  wchar_t cwd[32768];
  DWORD n = GetCurrentDirectoryW(32768, cwd);
  return Utf8(std::wstring(cwd, n));
}

bool CambiarCarpeta(const std::string& carpeta) {
  return SetCurrentDirectoryW(Ancho(carpeta).c_str()) != 0;
}

void FijarModo(const std::string& camino, unsigned modo) {
  std::wstring ancho = Ancho(camino);
  DWORD atributos = GetFileAttributesW(ancho.c_str());
  if (atributos == INVALID_FILE_ATTRIBUTES) return;
  if (modo & 0200) atributos &= ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY);
  else atributos |= FILE_ATTRIBUTE_READONLY;
  SetFileAttributesW(ancho.c_str(), atributos);
}

bool BorrarArbol(const std::string& carpeta) {
  std::error_code error;
  fs::path raiz(Ancho(carpeta));
  for (auto it = fs::recursive_directory_iterator(raiz, error); !error && it != fs::end(it); it.increment(error)) {
    SetFileAttributesW(it->path().c_str(), FILE_ATTRIBUTE_NORMAL);
  }
  fs::remove_all(raiz, error);
  return !error;
}

// A copy: Wine makes no symbolic links, and a hard link could not be
// removed while another test runs the same program (a running program's
// file cannot be deleted, under any of its names).
void Enlazar(const std::string& real, const std::string& enlace) {
  plataforma::CrearCarpetas(plataforma::CarpetaDe(enlace));
  Quitar(enlace);
  if (!CopyFileW(Ancho(real).c_str(), Ancho(enlace).c_str(), FALSE)) ADD_FAILURE() << "cannot copy " << enlace;
}

void Quitar(const std::string& camino) { DeleteFileW(Ancho(camino).c_str()); }

// A new file is made in the place of an old one, which may be a hard link
// to another file.
void LiberarSitio(const std::string& camino) { Quitar(camino); }

}  // namespace kova::prueba::sistema
