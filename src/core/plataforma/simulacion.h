// What tests put in place of the machine's own answers, all in one place.
// Nothing outside the tests and the benchmarks calls these.
//
// Each seam that can be simulated answers through its x.cpp, which gives
// the simulated answer when one is set and otherwise this platform's own
// (the *DeLaPlataforma function of x_posix.cpp or x_win32.cpp).
#pragma once

#include <optional>
#include <string>

#include "registro.h"
#include "usuario.h"

namespace kova::plataforma {

// Sets the folder that stands in for the machine's root (raiz.h); "" puts
// the machine's own root back.
void SimularRaiz(const std::string& carpeta);

// Makes UsuarioDelProceso answer `usuario`; nullopt gives back the real one.
void SimularUsuario(const std::optional<Usuario>& usuario);

// Puts a fake in place of the platform's registry; nullptr restores it.
void SimularRegistro(const Registro* registro);

// Sets the answer of BajoWine, so that the Windows-only roads can be walked
// under Wine; nullopt gives back the real one.
void SimularWine(std::optional<bool> respuesta);

}  // namespace kova::plataforma
