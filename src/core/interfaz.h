// The one seam between the installer's logic and the screen.
//
// Everything the user sees or waits for goes through here: log lines,
// repaints, message boxes, the two dialogs, the busy cursor and the fixed
// pauses. The GTK backend does them for real; the scripted backend of the
// tests records them and answers from a script, so that a whole install run
// takes milliseconds and every line, box and pause can be asserted.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kova {

enum class TipoMensaje { Informacion, Advertencia, Error, Confirmacion };

// Buttons of a message box and the answer it gives. `Ninguno` is the answer
// of a box closed without a button (Escape, the window's close box).
enum class Boton { Ok, Cancel, Yes, No, Retry, Ninguno };

// Modal result of the Arduino-not-found dialog.
enum class ResultadoModal { Retry, Cancel };

class Interfaz {
public:
  virtual ~Interfaz() = default;

  // The log of the main window.
  virtual void LimpiarLog() = 0;
  virtual void AgregarLinea(const std::string& linea) = 0;

  // Process pending window events so that new lines are painted.
  virtual void Repintar() = 0;

  // A fixed pause that blocks the window, in milliseconds.
  virtual void Esperar(int milisegundos) = 0;

  virtual void CursorOcupado(bool ocupado) = 0;

  // Modal message box; texts may hold "\r" line breaks. Returns the button
  // pressed, or `Boton::Ninguno` when the box was closed otherwise.
  virtual Boton MessageDlg(const std::string& titulo, const std::string& texto,
                           TipoMensaje tipo, const std::vector<Boton>& botones) = 0;

  // Plain message box with one OK button.
  virtual void ShowMessage(const std::string& texto) = 0;

  // The main window's file-open dialog. `filtro` uses the "Name|*.ext" form;
  // "" lists all files. Returns the chosen file's full name, or nothing when
  // the dialog was cancelled.
  virtual std::optional<std::string> AbrirArchivo(const std::string& filtro) = 0;

  // The Arduino-not-found dialog, shown modally. Its field
  // `caminoEjecutable` survives between showings.
  virtual ResultadoModal MostrarFormArduIde() = 0;
  virtual std::string CaminoEjecutable() const = 0;
};

// The backend in use. Start-up installs the GTK one; tests install theirs.
Interfaz& ui();
void InstalarInterfaz(Interfaz* interfaz);

}  // namespace kova
