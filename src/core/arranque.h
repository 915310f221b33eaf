// The command line, read the same way by every front end.
#pragma once

namespace kova::arranque {

struct Opciones {
  bool depuracion = false;   // diagnostic lines on standard output
  bool desatendido = false;  // no window: see consola/desatendido.h
};

// "--debug" as the first argument, byte for byte, switches diagnostic lines
// on. "--desatendido" as the first argument, or as the second after
// "--debug", asks for the unattended run, where "--debug" may also come
// second. No other argument is looked at: a run with a window takes only
// "--debug", and only as the first argument.
Opciones LeerOpciones(int argc, const char* const* argv);

}  // namespace kova::arranque
