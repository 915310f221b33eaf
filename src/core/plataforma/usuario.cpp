/*
 * Chooses on each call between a simulated user and the platform's own, through one shared
 * optional that starts out empty.
 */
#include "usuario.h"

#include <optional>

#include "simulacion.h"

namespace kova::plataforma {

namespace {

std::optional<Usuario>& Suplente() {
  static std::optional<Usuario> suplente;
  return suplente;
}

}  // namespace

Usuario UsuarioDelProceso() { return Suplente() ? *Suplente() : UsuarioDeLaPlataforma(); }

void SimularUsuario(const std::optional<Usuario>& suplente) { Suplente() = suplente; }

}  // namespace kova::plataforma
