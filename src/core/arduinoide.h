// Arduino IDE discovery: the executable, its version, its preferences file
// and the sketchbook folder named there.
#pragma once

#include <string>
#include <vector>

namespace kova::arduinoide {

// How the IDE found came onto the machine.
enum class Empaquetado {
  Propio,   // its own folder (unpacked by hand, its install.sh, a distribution's launcher)
  Snap,     // a Snap: /snap/bin/<name> leads to the snap program
  Flatpak,  // a Flatpak of the system's or the user's installation
};

// The IDE found, in one value: every search fills its own fields and
// clears them at entry.
struct IdeArduino {
  bool arduinoEncontrado = false;
  std::string arduinoDir;       // folder of its files, ends in "/" or "\"
  std::string arduinoVersion;   // "0.0.0" when unreadable
  std::string preferencesFile;  // full path of "preferences.txt", "" when not found
  std::string sketchbookDir;    // exactly as written in the preferences file
  Empaquetado empaquetado = Empaquetado::Propio;
  // The program that starts it; "" for arduinoDir + "arduino".
  std::string comando;
  // Linux: the folders its "preferences.txt" may be in, in order; empty for
  // the usual ones in the home folder.
  std::vector<std::string> carpetasPreferencias;
  std::string nombrePaquete;  // the snap's name or the Flatpak's app id
  // IDE 2.x: no preferences.txt, no Java tools; its sketchbook comes from
  // its arduino-cli.yaml, where preferencesFile then points when present.
  bool moderno = false;
};

// The current run's IDE.
extern IdeArduino ide;

// The searches below fill `ide` with what they find; its preferences file
// and sketchbook are left to the steps that look for them.

// The program that starts the IDE found.
std::string ComandoDelIde();

void BuscarArduino();
void VerificarArduino(const std::string& camino);
std::string ComandoAsociado(const std::string& archivo);

void LeerVersionArduino();
// The classic IDE's version in its folder (lib/version.txt, or where its
// launcher points); "0.0.0" when unreadable.
std::string VersionEnCarpeta(const std::string& carpeta);
int VersionANumero(const std::string& version);

void BuscarPreferencias(const std::string& archivo);

// The sketchbook a classic IDE's preferences.txt (its text) names; "" when
// it names none.
std::string SketchbookEnPreferencias(const std::string& texto);

// IDE 2.x wherever it may be (Linux: its program on PATH, its AppImage, its
// Flatpak; Windows: its association, its uninstall entry, its installers'
// folders), returned without touching `ide`.
IdeArduino BuscarIdeModerno();

// IDE 2.x's settings folder (~/.arduinoIDE, %USERPROFILE%\.arduinoIDE);
// "" when the system gives no place for it.
std::string CarpetaDeAjustesModernos();

// Where IDE 2.x's sketchbook is (arduinoide_moderno.h): `yaml` is its
// arduino-cli.yaml when there is one, "" otherwise.
struct SketchbookModernoHallado {
  std::string yaml;
  std::string sketchbook;
};
SketchbookModernoHallado LugarDelSketchbookModerno();

// IDE 2.x's sketchbook into `ide`: preferencesFile is its arduino-cli.yaml
// when there is one.
void BuscarSketchbookModerno();

// The sketchbook of an IDE 2.x that is in use beside the classic IDE found
// (its program, or its settings folder), when that is another folder than
// the classic IDE's; "" otherwise.
std::string SketchbookDeUnIdeModernoAdemas();
void BuscarSketchbook();
void GenerarPreferencias();

// The classic IDE's preferences as it makes them at its first start, when
// it must not be started: a file with only "sketchbook.path", naming the
// folder the IDE would choose (Arduino in the home folder, in the Snap's
// folder for a Snap, in Documents on Windows), in the first folder the IDE
// looks in; preferencesFile then names it. The IDE completes the file when
// it starts. False when it cannot be written.
bool EscribirPreferenciasIniciales();

// Puts every global of this module back to its value at program start.
void Reiniciar();

}  // namespace kova::arduinoide
