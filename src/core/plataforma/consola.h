// Standard output for a run without a window.
#pragma once

namespace kova::plataforma {

// Makes a standard output whose reader has gone away (a closed pipe) only
// fail its writes, instead of ending the program half way through an
// installation. Programs the installer starts keep the usual behaviour.
void PrepararSalidaEstandar();

}  // namespace kova::plataforma
