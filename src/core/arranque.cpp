/*
 * Turns the command line into three flags and moves the process to the program's own folder,
 * staying where it was started when that fails.
 */
#include "arranque.h"

#include <string>
#include <string_view>

#include "depuracion.h"
#include "plataforma/programa.h"

namespace kova::arranque {

Opciones LeerOpciones(int argc, const char* const* argv) {
  auto es = [&](int i, std::string_view texto) { return i < argc && argv[i] == texto; };
  Opciones opciones;
  opciones.depuracion = es(1, "--debug");
  opciones.desatendido = es(1, "--desatendido") || (opciones.depuracion && es(2, "--desatendido"));
  if (es(1, "--desatendido") && es(2, "--debug")) opciones.depuracion = true;
  if (opciones.desatendido) {
    // With both flags present, in either order, they fill positions 1 and 2, so the search can
    // start at 2; otherwise it starts at 1.
    for (int i = opciones.depuracion ? 2 : 1; i < argc; ++i) opciones.unaVez = opciones.unaVez || es(i, "--una-vez");
  }
  return opciones;
}

void IrALaCarpetaDelPaquete() {
  const std::string carpeta = plataforma::CarpetaDelPrograma();
  if (carpeta.empty() || !plataforma::CambiarCarpetaDeTrabajo(carpeta)) {
    sisop::Depurar("Package folder unknown (" + carpeta + "): the working folder is kept");
    return;
  }
  sisop::Depurar("Package folder: " + carpeta);
}

}  // namespace kova::arranque
