// Symbolic links for Windows tests, which under Wine only the real
// machine's Unix programs can make and remove.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "plataforma/entorno.h"

namespace kova::prueba {

// Starts a Unix program of the real machine ("/bin/" + the first item),
// which Wine can start but not wait for, and waits until `hecho` says it is
// done (60 s at most, stretched by Holgado). True when it was done in time.
bool Unix(const std::vector<std::string>& orden, const std::function<bool()>& hecho);

// The Unix path of a Windows one (Wine only; "" elsewhere).
std::string CaminoUnix(const std::string& camino);

// A symbolic link at `enlace` pointing to `destino` (a relative path with
// "/"). Under Wine a Windows program cannot make one (CreateSymbolicLinkW
// reports success and makes nothing), but /bin/ln can. False when this
// system lets the test make no link.
bool CrearEnlace(const std::string& destino, const std::string& enlace, bool carpeta);

// A link that a test needs, made with CrearEnlace. Under Wine /bin/ln
// always makes one, so a link not made there fails the test; only a
// Windows that lets this user make no links skips it.
#define KOVA_ENLACE(destino, enlace, carpeta)                                            \
  if (!::kova::prueba::CrearEnlace(destino, enlace, carpeta)) {                          \
    ASSERT_FALSE(::kova::plataforma::WineDeLaPlataforma()) << "/bin/ln made no link in time"; \
    GTEST_SKIP() << "this Windows lets the test make no symbolic links";               \
  }

// Removes a folder with /bin/rm: what Wine cannot remove safely (a Unix
// link inside) goes as a link.
void BorrarConUnix(const std::string& carpeta);

}  // namespace kova::prueba
