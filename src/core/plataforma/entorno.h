// Environment variables by name, and what the process runs on.
#pragma once

#include <string>

namespace kova::plataforma {

// An unset variable reads as "".
std::string LeerVariable(const std::string& nombre);

// True when this Windows program runs under Wine on another system. Wine
// shows a Windows program no environment variable of its own, but its
// ntdll.dll exports "wine_get_version", which no Windows ntdll.dll has.
// Always false outside Windows programs.
bool BajoWine();

// This platform's own answer to BajoWine (entorno_posix.cpp,
// entorno_win32.cpp); a test may simulate another (simulacion.h).
bool WineDeLaPlataforma();

}  // namespace kova::plataforma
