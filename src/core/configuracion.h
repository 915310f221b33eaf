// The installer's settings: the four values of "kovaInstaller.ini", their
// built-in defaults and the reader that gives them. They are read once,
// when the window is first shown (or the unattended run starts), and
// handed to the install sequence, which only reads them.
#pragma once

#include <stdexcept>
#include <string>

namespace kova::configuracion {

// The settings file, relative to the installer's working folder, and its
// one section.
inline constexpr char kArchivo[] = "kovaInstaller.ini";
inline constexpr char kSeccion[] = "Installer";

// The keys, as the maker writes them (the reader ignores letter case).
inline constexpr char kClaveForceArduino[] = "ForceArduino";
inline constexpr char kClaveLastArduino[] = "LastArduino";
inline constexpr char kClaveLastCorvane[] = "LastCorvane";
inline constexpr char kClaveLastArdublock[] = "LastArdublock";
inline constexpr const char* kClaves[] = {kClaveForceArduino, kClaveLastArduino, kClaveLastCorvane,
                                          kClaveLastArdublock};

// The built-in defaults, in force from program start and whenever the
// file or a key is missing.
inline constexpr char kForceArduinoPorDefecto[] = "false";
inline constexpr char kLastArduinoPorDefecto[] = "1.8.15";
inline constexpr char kLastCorvanePorDefecto[] = "1.3.1";
inline constexpr char kLastArdublockPorDefecto[] = "2.0.1";

struct Configuracion {
  // "true" forces the shipped IDE to be installed; any other text, other
  // letter cases included, does not.
  std::string forceArduino = kForceArduinoPorDefecto;
  // Versions of what the package ships: the Arduino IDE, the maker's
  // library and the maker's Ardublock edition. Parts of the package's file
  // names.
  std::string lastArduino = kLastArduinoPorDefecto;
  std::string lastCorvane = kLastCorvanePorDefecto;
  std::string lastArdublock = kLastArdublockPorDefecto;

  // Whether ForceArduino asks for the shipped IDE.
  bool ArduinoForzado() const { return forceArduino == "true"; }
};

// Reads `archivo` over `base`: a key that is missing leaves ForceArduino at
// its built-in default and the others at their value in `base`. A file that
// exists but cannot be read gives `base` and one diagnostic line.
Configuracion Leer(const std::string& archivo = kArchivo, const Configuracion& base = {});

// A settings value that becomes part of a file or folder name holds
// something other than a version. what() is the text shown to the user.
class ValorNoValido : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// Throws ValorNoValido unless `valor`, the settings value `clave`, is
// version-like: ASCII letters, digits and ". - _ +", never "..", so that it
// can name nothing outside the file or folder it is part of. Empty is
// accepted.
void ComprobarVersion(const std::string& clave, const std::string& valor);

}  // namespace kova::configuracion
