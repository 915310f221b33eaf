// Host system services: operating system and architecture detection, and
// the host checks. The command runner (ejecutor.h) and the diagnostic-line
// writer (depuracion.h) belong to the same module.
#pragma once

#include <string>
#include <vector>

namespace kova::sisop {

// The operating system kind and the processor architecture, as detected.
// DetectarSisOp never gives soMacOS: the installer is built for Linux and
// Windows only. The kind is named so that each choice by system (paths,
// programs) says what a macOS build would have to supply.
enum nameSisOp { soUnknown, soLinux, soWindows, soWine, soMacOS };
enum archSisOp { arch00, arch32, arch64 };

extern nameSisOp sisOpActual;
extern archSisOp archActual;

void DetectarSisOp();
std::string NombreSisOp();
std::string NombreArch();

// Host checks: an Arduino IDE of this user already running, and on Linux
// the user's membership of "dialout" (asked for when missing).
bool ArduinoEnEjecucion();
void VerificarGrupoDialout();

// The command an administrator must run so that the user may use serial
// ports ("usermod -aG dialout " and the login name), "" when the user
// belongs to "dialout" already. Asks nothing and starts no privilege tool.
std::string OrdenPendienteGrupoDialout();

// A Snap IDE reaches USB serial adapters only once its "raw-usb" interface
// is connected, which takes an administrator. The command that connects
// it for the snap `snap` ("snap connect <snap>:raw-usb"), "" when the
// snap's connections say it is connected or it has no such plug.
std::string OrdenPendienteRawUsb(const std::string& snap);

// Asks the privilege tool to run OrdenPendienteRawUsb's command, after a
// box that says why; without a tool, a box names the command.
void ConectarRawUsb(const std::string& snap);

// The serial side of the kit's boards: their USB-serial adapter chips
// (CP2102, CH340, PL2303, the drivers the installer ships for Windows).

// A rules file of brltty's, the braille display daemon, that claims some
// of those chips as possible braille displays: from brltty 6.4's udev
// rules, for example, a CH340 then loses its serial port to brltty the
// moment it is plugged in. `sustituto` is the file to put in its place in
// /etc/udev/rules.d: the same rules, the kit's chips' entries commented
// out and nothing else changed.
struct ReglasQueReclaman {
  std::string archivo;  // the file udev reads, as the installer names it
  std::string nombre;   // its name, which the substitute takes
  std::vector<std::string> chips;
  std::string sustituto;
};

// The chips (by name) that the udev rules `reglas` hand to brltty: an
// entry for the chip's USB ids that leads to brltty's start, unless it
// also asks for a particular parent device (a braille display's own hub).
std::vector<std::string> ChipsReclamados(const std::string& reglas);

// `reglas` (from the file `origen`) with those entries commented out,
// under a header that says who did it and how to undo it.
std::string ReglasSinLosChips(const std::string& reglas, const std::string& origen);

// The rules files udev reads for brltty ("*brltty*.rules", an /etc file
// hiding a packaged one of the same name, a link to /dev/null masking it)
// that claim a kit's chip.
std::vector<ReglasQueReclaman> ReglasDeBrlttyQueReclaman();

// brltty's version as the package database records it, "" when it is not
// installed as a Debian package.
std::string VersionDeBrltty();

// A serial port of the kit's board as the system shows it.
struct PuertoDeLaPlaca {
  std::string nombre;  // "/dev/ttyUSB0", "COM3"
  std::string chip;    // "CH340"; "" for another adapter
  bool usable = true;  // this user may read and write it now
};

// Whether this session (the process's groups) and the user's account (the
// group database) have "dialout"; a new login gives the one to the other.
struct DialoutDelUsuario {
  bool sesion = false;
  bool cuenta = false;
};
DialoutDelUsuario GrupoDialoutDelUsuario();

// The group ids of this session, as "id" lists them.
std::vector<unsigned long> GruposDeLaSesion();

// The boards as the system shows them now, in one look.
struct PlacasConectadas {
  // Linux: /dev/ttyUSB* and /dev/ttyACM*. Windows: the kit's chips whose
  // driver gave them a COM port that is there now.
  std::vector<PuertoDeLaPlaca> puertos;
  // The kit's chips plugged in without a serial port: on Linux without a
  // tty (brltty took it, or no driver); on Windows without a driver.
  std::vector<std::string> chipsSinPuerto;
};
PlacasConectadas BuscarPlacas();

// Where a substitute for brltty's rules file `nombre` goes.
std::string DestinoDelSustituto(const std::string& nombre);

// The commands an administrator runs to put the substitute saved at
// `copia` in place of brltty's rules file `nombre` and have udev read the
// rules again, as one shell line.
std::string OrdenSustituirReglas(const std::string& copia, const std::string& nombre);

// Has the privilege tool (polkit's pkexec) copy the substitute saved at
// `copia` into place and reload udev's rules. True once the file in place
// holds `reglas.sustituto`; false without the tool or when it was refused.
bool SustituirReglas(const std::string& copia, const ReglasQueReclaman& reglas);

// Puts the detected system kind and architecture and the diagnostic switch
// back to their values at program start.
void Reiniciar();

}  // namespace kova::sisop
