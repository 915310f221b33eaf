// The install sequence behind the main window's "Instalar" button: the
// settings values, the three stages and the frame that runs them.
#pragma once

#include <string>

namespace kova::fmain {

// Settings values read from "kovaInstaller.ini" when the window is shown.
extern std::string forceArduino;
extern std::string lastArduino;

// Reads the settings file, by default the one of the working folder, into
// the settings values (forceArduino, lastArduino and the archive versions
// of componentes).
void LeerConfiguracion(const std::string& archivo = "kovaInstaller.ini");

enum class Resultado { Continuar, Postergar, Fallar };

Resultado EtapaSistema();
Resultado EtapaArduino();
Resultado EtapaSketchbook();

// Clears the log, runs the stages in order and writes the closing line.
// Errors that a step does not catch pass through to the caller.
void EjecutarInstalacion();

// Puts every global of this module back to its value at program start.
void Reiniciar();

}  // namespace kova::fmain
