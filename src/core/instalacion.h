// The install sequence behind the main window's "Instalar" button: the
// settings values, the three stages and the frame that runs them.
#pragma once

#include <string>

namespace kova::instalacion {

// The installer's version as the window shows it and the saved log names it.
inline constexpr const char* kTextoVersion = "versión " KOVA_VERSION;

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

// Clears the log, runs the stages in order and writes the closing line;
// returns how the run ended. Errors that a step does not catch pass through
// to the caller. Either way the run's log is saved (see bitacora.h).
Resultado EjecutarInstalacion();

// Puts every global of this module back to its value at program start.
void Reiniciar();

}  // namespace kova::instalacion
