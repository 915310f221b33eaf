#include "consola.h"

namespace kova::plataforma {

// Windows has no signal for a closed pipe: the write just fails.
void PrepararSalidaEstandar() {}

}  // namespace kova::plataforma
