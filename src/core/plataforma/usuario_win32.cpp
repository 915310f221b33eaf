#include "usuario.h"

namespace kova::plataforma {

Usuario UsuarioReal() { return {}; }

}  // namespace kova::plataforma
