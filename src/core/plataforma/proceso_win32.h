// How CreateProcessW's failures count for the command runner.
#pragma once

namespace kova::plataforma {

struct FalloCreacion {
  bool comoArrancado;  // a found file that cannot run: the start counts as made, status 127
  int codigo;          // otherwise the error the runner records (740: needs elevation)
};

FalloCreacion ClasificarFalloCreacion(unsigned long error);

}  // namespace kova::plataforma
