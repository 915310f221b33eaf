// The install sequence behind the main window's "Instalar" button: the
// three stages and the frame that runs them.
#pragma once

#include "configuracion.h"

namespace kova::instalacion {

using configuracion::Configuracion;

enum class Resultado { Continuar, Postergar, Fallar };

Resultado EtapaSistema();
Resultado EtapaArduino(const Configuracion& ajustes);
Resultado EtapaSketchbook(const Configuracion& ajustes);

// The sketchbook stage's last step, before its closing line: what the
// system shows of the board's serial port, and what keeps it from being
// usable, each said in the log; on Linux the fix of brltty's rules is
// offered. A finding never fails the run.
void VerificarPuertoSerie();

// Clears the log, runs the stages in order with the settings read at
// start-up and writes the closing line; returns how the run ended. Errors
// that a step does not catch pass through to the caller. Either way the run's log is saved (see bitacora.h).
Resultado EjecutarInstalacion(const Configuracion& ajustes);

// Puts every global of this module back to its value at program start.
void Reiniciar();

}  // namespace kova::instalacion
