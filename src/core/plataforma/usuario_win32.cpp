/*
 * Answers with a Usuario whose three strings are all empty.
 */
#include "usuario.h"

namespace kova::plataforma {

Usuario UsuarioDeLaPlataforma() { return {}; }

}  // namespace kova::plataforma
