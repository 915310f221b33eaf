#include "arranque.h"

#include <string_view>

namespace kova::arranque {

Opciones LeerOpciones(int argc, const char* const* argv) {
  auto es = [&](int i, std::string_view texto) { return i < argc && argv[i] == texto; };
  Opciones opciones;
  opciones.depuracion = es(1, "--debug");
  opciones.desatendido = es(1, "--desatendido") || (opciones.depuracion && es(2, "--desatendido"));
  if (es(1, "--desatendido") && es(2, "--debug")) opciones.depuracion = true;
  return opciones;
}

}  // namespace kova::arranque
