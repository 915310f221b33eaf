#include "consola.h"

namespace kova::plataforma {

// Windows has no signal for a closed pipe: the write just fails.
void PrepararSalidaEstandar() {}

// A Windows program's standard handles are never reused by the files and
// pipes it opens: the runner hands each child its own pipe explicitly.
void AbrirFlujosEstandarCerrados() {}

}  // namespace kova::plataforma
