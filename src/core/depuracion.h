// Diagnostic lines for the developer, on standard output when asked for
// with "--debug".
#pragma once

#include <string>

namespace kova::sisop {

// Diagnostic lines go to standard output only while this is set.
extern bool modoDepuracion;

// Writes one diagnostic line. A closed or full standard output is ignored.
void Depurar(const std::string& texto);

}  // namespace kova::sisop
