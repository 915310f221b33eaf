// The user this process runs as, as the operating system knows it (not as
// the environment says: USER can be set to anything).
#pragma once

#include <optional>
#include <string>

namespace kova::plataforma {

struct Usuario {
  std::string id;      // the numeric user id in decimal; "" where there is none
  std::string nombre;  // the login name; "" when the user database has no entry
};

// UsuarioReal, unless a test stands in for another user.
Usuario UsuarioDelProceso();

// One implementation per platform: on POSIX systems the real user id and its
// entry in the user database; on Windows, which has no numeric ids, both
// are "", as the checks that need them run only on Linux.
Usuario UsuarioReal();

// Makes UsuarioDelProceso answer `suplente` (nullopt: the real user again),
// so that tests can stand in for any user. Nothing calls it outside the tests.
void SuplantarUsuario(const std::optional<Usuario>& suplente);

}  // namespace kova::plataforma
