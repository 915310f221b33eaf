// Host system services: operating system and architecture detection, and
// the host checks. The command runner (ejecutor.h) and the diagnostic-line
// writer (depuracion.h) belong to the same module.
#pragma once

#include <string>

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

// Puts the detected system kind and architecture and the diagnostic switch
// back to their values at program start.
void Reiniciar();

}  // namespace kova::sisop
