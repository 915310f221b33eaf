// Where the running program lies: its package is the folder beside it.
#pragma once

#include <string>

namespace kova::plataforma {

// The folder of the running program's own file, every link resolved, with
// its separator at the end; "" when the system cannot tell.
std::string CarpetaDelPrograma();

// Makes `carpeta` the working folder. True on success.
bool CambiarCarpetaDeTrabajo(const std::string& carpeta);

}  // namespace kova::plataforma
