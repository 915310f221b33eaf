// Arduino IDE discovery: the executable, its version, its preferences file
// and the sketchbook folder named there.
#pragma once

#include <string>

namespace kova::arduinoide {

// Shared Arduino state; every search clears its own results at entry.
extern bool arduinoEncontrado;
extern std::string arduinoDir;       // folder of the executable, ends in "/" or "\"
extern std::string arduinoVersion;   // "0.0.0" when unreadable
extern std::string preferencesFile;  // full path of "preferences.txt", "" when not found
extern std::string sketchbookDir;    // exactly as written in the preferences file

void BuscarArduino();
void VerificarArduino(const std::string& camino);
std::string ComandoAsociado(const std::string& archivo);

void LeerVersionArduino();
int VersionANumero(const std::string& version);

void BuscarPreferencias(const std::string& archivo);
void BuscarSketchbook();
void GenerarPreferencias();

// Puts every global of this module back to its value at program start.
void Reiniciar();

}  // namespace kova::arduinoide
