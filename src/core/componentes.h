// Component installation: the maker's library and tool in the sketchbook,
// the sandbox sketch, the shipped Arduino IDE package, the USB-serial
// drivers and the Wine serial links.
#pragma once

#include <cstdint>
#include <string>

#include "configuracion.h"

namespace kova::componentes {

using configuracion::Configuracion;

// The package's archives for the settings' versions, relative to the
// installer's working folder ("installer/cv/Corvane-Arduino-1.3.1.zip").
std::string ArchivoLibreria(const Configuracion& ajustes);
std::string ArchivoHerramienta(const Configuracion& ajustes);
// The Linux IDE package for an architecture text ("32" or "64").
std::string PaqueteArduinoLinux(const Configuracion& ajustes, const std::string& arch);
// The IDE's own installer program, for Windows and Wine.
std::string InstaladorArduinoWindows(const Configuracion& ajustes);
// The installer program of a USB-serial driver ("CP2102", "PL2303",
// "CH340") for an architecture text; "" for an unknown name or architecture.
std::string ProgramaDriver(const std::string& nombre, const std::string& arch);

// The folder each archive is unpacked into, relative to the sketchbook,
// and the file it must hold, relative to that folder.
inline constexpr char kDestinoLibreria[] = "libraries";
inline constexpr char kDestinoHerramienta[] = "tools/RodeDodavUZAdov/tool";
inline constexpr char kMarcaLibreria[] = "Corvane/src/Corvane.h";
inline constexpr char kMarcaHerramienta[] = "ardublock-cv.jar";

// Each step below works in the sketchbook folder it is given: the IDE's,
// or IDE 2's beside it.

// Whether that file of the library / the tool is in the sketchbook: the
// install sequence judges each step by it.
bool LibreriaEnSketchbook(const std::string& sketchbook);
bool HerramientaEnSketchbook(const std::string& sketchbook);

// Nothing is made for an empty sketchbook.
void CrearCarpetasSketchbook(const std::string& sketchbook);
void BorrarHerramienta(const std::string& sketchbook);

// Extract the library / the tool into the sketchbook. The archive's copy
// replaces the earlier one whole, and only once it sits extracted and
// verified, so a missing or damaged archive never leaves the sketchbook
// without a working copy; the earlier library is then reported removed
// ("Borrando ..."), and the standard tool of an earlier installation
// (BorrarHerramienta) removed. True when the archive was installed; false
// when it is missing or its version in the settings is not a version (the
// user has been told). Extraction errors pass to the caller.
bool InstalarLibreria(const Configuracion& ajustes, const std::string& sketchbook);
bool InstalarHerramienta(const Configuracion& ajustes, const std::string& sketchbook);

void CrearSandbox(const std::string& sketchbook);

// Installs the shipped IDE package. A `lastArduino` that is not a version
// raises configuracion::ValorNoValido before anything is touched, like a missing package
// raises its extraction error.
void InstalarArduino(const Configuracion& ajustes);

// Makes the classic IDE's preferences name `sketchbook` (IDE 2's), so that
// both IDEs see the same library and sketches: its "sketchbook.path" line
// is replaced, or the file is made with that line alone, which the IDE
// completes when it starts. Its other settings stay as they are.
void CompartirSketchbookConElIdeClasico(const std::string& sketchbook);

// Runs the named driver's installer from the package and waits for it; a
// box tells the user to install the driver by hand when it cannot be
// started. Returns the runner's code: 0 when it started or when the name is
// not one of the three drivers, -1 when the package has no program for this
// architecture.
std::int32_t InstalarDriver(const std::string& nombre);
void EnlazarPuertosWine();

}  // namespace kova::componentes
