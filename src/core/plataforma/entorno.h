// Environment variables by name, and what the process runs on.
#pragma once

#include <optional>
#include <string>

namespace kova::plataforma {

// An unset variable reads as "".
std::string LeerVariable(const std::string& nombre);

// True when this Windows program runs under Wine on another system. Wine
// shows a Windows program no environment variable of its own, but its
// ntdll.dll exports "wine_get_version", which no Windows ntdll.dll has.
// Always false outside Windows programs.
bool BajoWine();

// Tests that walk the Windows-only roads under Wine set the answer of
// BajoWine; nullopt gives back the real one. Nothing else sets it.
void SimularWine(std::optional<bool> respuesta);

}  // namespace kova::plataforma
