/*
 * Walks a tree depth first with the Windows find functions, adding one description per entry to
 * the shared map. Names cross from UTF-16 to UTF-8 for the keys, which use "/" as on the other
 * platform. A folder that cannot be listed adds nothing.
 */
#include <windows.h>

#include <functional>

#include "arbol.h"
#include "entorno_prueba.h"
#include "plataforma/comun_win32.h"

namespace kova::prueba {

namespace {

using plataforma::Ancho;
using plataforma::Utf8;

std::wstring Largo(const std::string& camino) {
  std::wstring ancho = plataforma::CaminoCompleto(Ancho(camino));
  return ancho.starts_with(L"\\\\") ? ancho : L"\\\\?\\" + ancho;
}

// The attributes that tell what an entry is and how it may be used; the
// archive bit and the like come and go with backups.
constexpr DWORD kAtributosVistos = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN |
                                   FILE_ATTRIBUTE_REPARSE_POINT;

}  // namespace

void ListarArbol(const std::string& raiz, const std::string& rel, Arbol& out) {
  WIN32_FIND_DATAW datos;
  HANDLE h = FindFirstFileW(Largo(raiz + rel + "\\*").c_str(), &datos);
  if (h == INVALID_HANDLE_VALUE) return;
  std::vector<WIN32_FIND_DATAW> entradas;
  do {
    const std::wstring nombre = datos.cFileName;
    if (nombre != L"." && nombre != L"..") entradas.push_back(datos);
  } while (FindNextFileW(h, &datos));
  // The search handle is closed before descending, so deep trees do not pile up open handles.
  FindClose(h);
  for (const WIN32_FIND_DATAW& e : entradas) {
    const std::string r = rel + "/" + Utf8(e.cFileName);
    // Joins the two 32-bit halves into one count of 100-nanosecond units, so even changes within a
    // second show.
    const ULONGLONG hora = (static_cast<ULONGLONG>(e.ftLastWriteTime.dwHighDateTime) << 32) |
                           e.ftLastWriteTime.dwLowDateTime;
    std::string desc = std::to_string(e.dwFileAttributes & kAtributosVistos) + " " + std::to_string(hora);
    const bool carpeta = e.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY;
    const bool enlace = e.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT;
    if (!carpeta && !enlace) desc += " " + std::to_string(std::hash<std::string>{}(Leer(raiz + r)));
    out[r] = desc;
    // Reparse points are recorded but not entered, which keeps a link to a parent folder from
    // recursing forever.
    if (carpeta && !enlace) ListarArbol(raiz, r, out);
  }
}

}  // namespace kova::prueba
