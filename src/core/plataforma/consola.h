// Standard output for a run without a window.
#pragma once

namespace kova::plataforma {

// Makes a standard output whose reader has gone away (a closed pipe) only
// fail its writes, instead of ending the program half way through an
// installation. Programs the installer starts keep the usual behaviour.
void PrepararSalidaEstandar();

// Opens standard input, output and error on the null device when the
// program was started with them closed (some launchers and services do),
// so that no file or pipe the installer opens afterwards takes their
// numbers: a captured program would then write into the wrong place. Called
// first thing at start-up.
void AbrirFlujosEstandarCerrados();

}  // namespace kova::plataforma
