// The command line, read the same way by every front end.
#pragma once

namespace kova::arranque {

struct Opciones {
  bool depuracion = false;   // diagnostic lines on standard output
  bool desatendido = false;  // no window: see consola/desatendido.h
  bool unaVez = false;       // unattended, and only once per package and user
};

// "--debug" as the first argument, byte for byte, switches diagnostic lines
// on. "--desatendido" as the first argument, or as the second after
// "--debug", asks for the unattended run, where "--debug" may also come
// second; "--una-vez" anywhere after "--desatendido" makes it a run that
// installs only what this user does not have yet from this package. No
// other argument is looked at: a run with a window takes only "--debug",
// and only as the first argument.
Opciones LeerOpciones(int argc, const char* const* argv);

// Makes the folder of the program's own file the working folder, since the
// package (kovaInstaller.ini, installer/) is the folder the program was
// unpacked in, whatever folder it was started from: a terminal standing in
// someone else's folder must not hand the installer their settings and
// programs. When that folder is unknown the working folder stays, and a
// diagnostic line says so. Call once diagnostics are set up.
void IrALaCarpetaDelPaquete();

}  // namespace kova::arranque
