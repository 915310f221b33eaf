/*
 * Converts text between UTF-8 and UTF-16 and wraps two Win32 calls whose results need trimming.
 * The conversions and the path call run twice, first to learn the size and then to fill a string
 * of that size. A failed conversion gives an empty string.
 */
#include "comun_win32.h"

#include <windows.h>

namespace kova::plataforma {

std::wstring Ancho(const std::string& texto) {
  if (texto.empty()) return std::wstring();
  const int largo = static_cast<int>(texto.size());
  // With an explicit length the count includes no terminating NUL, so the string is sized exactly
  // and embedded NULs survive.
  int n = MultiByteToWideChar(CP_UTF8, 0, texto.data(), largo, nullptr, 0);
  if (n <= 0) return std::wstring();
  std::wstring ancho(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, texto.data(), largo, ancho.data(), n);
  return ancho;
}

std::string Utf8(const std::wstring& ancho) {
  if (ancho.empty()) return std::string();
  const int largo = static_cast<int>(ancho.size());
  int n = WideCharToMultiByte(CP_UTF8, 0, ancho.data(), largo, nullptr, 0, nullptr, nullptr);
  if (n <= 0) return std::string();
  std::string texto(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, ancho.data(), largo, texto.data(), n, nullptr, nullptr);
  return texto;
}

std::wstring CaminoCompleto(const std::wstring& camino) {
  DWORD n = GetFullPathNameW(camino.c_str(), 0, nullptr, nullptr);
  if (n == 0) return camino;
  std::wstring completo(n, L'\0');
  n = GetFullPathNameW(camino.c_str(), n, completo.data(), nullptr);
  // The first call counts the NUL but a successful second one does not: "C:\a" gives 5, then 4. A
  // count that is not smaller means the path no longer fits.
  if (n == 0 || n >= completo.size()) return camino;
  completo.resize(n);
  return completo;
}

std::string TextoErrorWindows(unsigned long codigo) {
  wchar_t* texto = nullptr;
  DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                               FORMAT_MESSAGE_IGNORE_INSERTS,
                           nullptr, codigo, 0, reinterpret_cast<wchar_t*>(&texto), 0, nullptr);
  std::wstring mensaje = n > 0 && texto ? std::wstring(texto, n) : std::wstring();
  // FormatMessageW allocated this buffer, so it is freed here once its text is copied.
  if (texto) LocalFree(texto);
  while (!mensaje.empty() && (mensaje.back() == L'\n' || mensaje.back() == L'\r' || mensaje.back() == L' ')) {
    mensaje.pop_back();
  }
  if (mensaje.empty()) return "Error " + std::to_string(codigo);
  return Utf8(mensaje);
}

}  // namespace kova::plataforma
