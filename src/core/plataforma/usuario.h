// The user this process runs as, as the operating system knows it (not as
// the environment says: USER can be set to anything).
#pragma once

#include <string>

namespace kova::plataforma {

struct Usuario {
  std::string id;      // the numeric user id in decimal; "" where there is none
  std::string nombre;  // the login name; "" when the user database has no entry
  // The home folder the installer works in: HOME when it names a folder
  // this user owns, otherwise the user database's. Never a folder of
  // someone else's: su and some display managers keep the calling user's
  // HOME and USER for a process that runs as root.
  std::string casa;
};

// This platform's own answer, unless a test simulates another user
// (simulacion.h).
Usuario UsuarioDelProceso();

// This platform's own answer (usuario_posix.cpp, usuario_win32.cpp): on
// POSIX systems the real user id and its entry in the user database; on
// Windows, which has no numeric ids, all are "", as the checks and paths
// that need them are Linux's only.
Usuario UsuarioDeLaPlataforma();

}  // namespace kova::plataforma
