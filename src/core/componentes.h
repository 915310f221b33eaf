// Component installation: the maker's library and tool in the sketchbook,
// the sandbox sketch, the shipped Arduino IDE package, the USB-serial
// drivers and the Wine serial links.
#pragma once

#include <string>

namespace kova::componentes {

// Versions of the archives shipped in the package (settings values).
extern std::string lastCorvane;
extern std::string lastArdublock;

void CrearCarpetasSketchbook();
void BorrarLibreria();
void InstalarLibreria();
void BorrarHerramienta();
void InstalarHerramienta();

void CrearSandbox();

void InstalarArduino();

void InstalarDriver(const std::string& nombre);
void EnlazarPuertosWine();

// Puts every global of this module back to its value at program start.
void Reiniciar();

}  // namespace kova::componentes
