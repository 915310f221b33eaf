#include "usuario.h"

namespace kova::plataforma {

namespace {

std::optional<Usuario>& Suplente() {
  static std::optional<Usuario> suplente;
  return suplente;
}

}  // namespace

Usuario UsuarioDelProceso() { return Suplente() ? *Suplente() : UsuarioReal(); }

void SuplantarUsuario(const std::optional<Usuario>& suplente) { Suplente() = suplente; }

}  // namespace kova::plataforma
