// Environment variables by name, and what the process runs on.
#pragma once

#include <string>
#include <vector>

namespace kova::plataforma {

// An unset variable reads as "".
std::string LeerVariable(const std::string& nombre);

// True when this Windows program runs under Wine on another system. Wine
// shows a Windows program no environment variable of its own, but its
// ntdll.dll exports "wine_get_version", which no Windows ntdll.dll has.
// Always false outside Windows programs.
bool BajoWine();

// While TZ is unset, glibc looks at /etc/localtime again (a stat under a
// lock) on every local-time conversion, and libarchive's ZIP reader makes
// two for each member of an archive. With TZ unset, this gives the process
// TZ=":/etc/localtime", the same zone read once. Called at start-up,
// before any thread; the programs the process starts never see that
// value (EntornoDeLosHijos). Nothing on Windows.
void LeerZonaHorariaUnaVez();

// True when LeerZonaHorariaUnaVez set TZ, so that launchers outside this
// layer leave it out too.
bool ZonaHorariaPropia();

// The environment a started program gets: the process's own, without the
// TZ that LeerZonaHorariaUnaVez set. Empty on Windows, where programs start
// with the process's own and nothing asks for it.
std::vector<std::string> EntornoDeLosHijos();

// This platform's own answer to BajoWine (entorno_posix.cpp,
// entorno_win32.cpp); a test may simulate another (simulacion.h).
bool WineDeLaPlataforma();

}  // namespace kova::plataforma
