/*
 * Makes and removes symbolic links for Windows tests. CrearEnlace calls the Windows API directly,
 * except under Wine, where it translates the link's path with CaminoUnix and has Unix run ln.
 * BorrarConUnix takes the same road with rm. Unix cannot wait for the program's end, so each
 * caller passes a check of the file system that tells when the work is done.
 */
#include "enlaces_win32.h"

#include <windows.h>

#include <chrono>
#include <thread>

#include "entorno_prueba.h"
#include "plataforma/archivos.h"
#include "plataforma/comun_win32.h"
#include "plataforma/entorno.h"
#include "plataforma/proceso.h"
#include "plataforma/raiz.h"
#include "plataforma/simulacion.h"

namespace kova::prueba {

using plataforma::Ancho;

bool Unix(const std::vector<std::string>& orden, const std::function<bool()>& hecho) {
  plataforma::Arranque arranque;
  arranque.programa = "Z:\\bin\\" + orden.front();
  arranque.argumentos = orden;
  const std::string raiz = plataforma::RaizActual();
  // A simulated root would lead this path into the test's folder, so it is lifted just for the
  // launch.
  plataforma::SimularRaiz("");
  const bool arranco = plataforma::Lanzar(arranque).errorArranque == 0;
  plataforma::SimularRaiz(raiz);
  if (!arranco) return false;
  const auto limite = std::chrono::steady_clock::now() + Holgado(std::chrono::seconds(60));
  while (!hecho() && std::chrono::steady_clock::now() < limite) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  // Asked once more, so that work finished during the last sleep still counts.
  return hecho();
}

std::string CaminoUnix(const std::string& camino) {
  using AUnix = char*(CDECL*)(const wchar_t*);
  auto aUnix = reinterpret_cast<AUnix>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
  // Only Wine's kernel32 exports this function; elsewhere the pointer is null and the result "".
  char* unix = aUnix ? aUnix(Ancho(camino).c_str()) : nullptr;
  if (unix == nullptr) return "";
  std::string r = unix;
  // Wine allocates the text on the process heap, and the caller must free it.
  HeapFree(GetProcessHeap(), 0, unix);
  return r;
}

void BorrarConUnix(const std::string& carpeta) {
  Unix({"rm", "-rf", CaminoUnix(carpeta)}, [&] { return plataforma::NoExiste(carpeta); });
}

bool CrearEnlace(const std::string& destino, const std::string& enlace, bool carpeta) {
  if (!plataforma::BajoWine()) {
    // Windows does not follow "/" in a stored link target: "a/b" becomes "a\b".
    std::wstring d = Ancho(destino);
    for (wchar_t& c : d) {
      if (c == L'/') c = L'\\';
    }
    return CreateSymbolicLinkW(Ancho(enlace).c_str(), d.c_str(),
                               (carpeta ? SYMBOLIC_LINK_FLAG_DIRECTORY : 0) |
                                   SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE) != 0;
  }
  std::string unix = CaminoUnix(enlace);
  return !unix.empty() && Unix({"ln", "-s", destino, unix}, [&] { return !plataforma::NoExiste(enlace); });
}

}  // namespace kova::prueba
