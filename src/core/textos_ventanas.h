// What the installer's windows say, the same in every front end: captions,
// labels, button texts and the not-found dialog's addresses. A front end
// only adds its toolkit's access-key mark where it wants one.
#pragma once

#include <string>

namespace kova::textos {

inline constexpr const char* kNombrePrograma = "KOVA Installer";

// The title a message box shows: its own, or for a box without one the
// program's name, as the desktop's own boxes do.
inline std::string TituloDeCaja(const std::string& titulo) { return titulo.empty() ? kNombrePrograma : titulo; }

// The main window.
inline constexpr const char* kTituloFormMain = kNombrePrograma;
inline constexpr const char* kLabel1 = "Installer";
inline constexpr const char* kInstalar = "Instalar";
inline constexpr const char* kCancelar = "Cancelar";
inline constexpr const char* kCerrar = "Cerrar";

// The standard error report.
inline constexpr const char* kTituloError = "Error";
inline constexpr const char* kTerminar = "Terminar";
inline constexpr const char* kContinuar = "Continuar";

// The Arduino-not-found dialog.
inline constexpr const char* kTituloFormArduIde = "FormArduIde";
inline constexpr const char* kNoEncontrado = "El programa ARDUINO IDE no fue encontrado !!";
inline constexpr const char* kSiNoLoTiene = "Si no lo tiene, proceda a descargarlo desde el siguiente enlace :";
inline constexpr const char* kUnaVezDescargado =
    "Una vez descargado proceda a instalarlo siguiendo las instrucciones :";
inline constexpr const char* kSiYaEstaInstalado =
    "Si ya está instalado por favor indique el camino completo donde se encuentra el archivo "
    "ejecutable de nombre \"arduino\" :";
inline constexpr const char* kBuscar = "Buscar";

// The dialog's two links: the IDE's download page, and the installation
// guide for the system the window runs on (the Win32 window also serves
// Wine, where the IDE is the Windows one).
inline constexpr const char* kEnlaceDescarga = "https://www.arduino.cc/en/software";
inline constexpr const char* kEnlaceInstruccionesLinux =
    "https://docs.arduino.cc/software/ide-v1/tutorials/Linux";
inline constexpr const char* kEnlaceInstruccionesWindows =
    "https://docs.arduino.cc/software/ide-v1/tutorials/Windows";

}  // namespace kova::textos
