// The unattended run: the install sequence without a window and without a
// display, for deployment tools and login scripts. Log lines go to standard
// output, the closing line last; boxes and dialogs, each with the answer it
// took, and an error report go to standard error.
#pragma once

#include "instalacion.h"

namespace kova::consola {

// Exit statuses of an unattended run.
inline constexpr int kSalidaOk = 0;         // "Instalación terminada OK."
inline constexpr int kSalidaFallo = 1;      // "ERROR : La instalación ha fallado." or an error report
inline constexpr int kSalidaPostergada = 2; // "Deberá hacer esta instalación en otro momento."

int CodigoDeSalida(instalacion::Resultado resultado);

// The one line a run with --una-vez writes when this package is already
// installed for the user.
inline constexpr const char* kYaInstalado = "KOVA Installer ya está instalado para este usuario.";

// Reads the settings file, runs the install sequence once and returns the
// exit status. With `unaVez`, when the record of an earlier run says this
// package is installed and the library and the tool are still there, the
// sequence does not run: kYaInstalado, status 0. An error that escapes the
// sequence is reported on standard error as "Error: " and its text.
int EjecutarDesatendido(bool unaVez = false);

}  // namespace kova::consola
