// The one seam between the installer's logic and the screen.
//
// Everything the user sees or waits for goes through here: log lines,
// repaints, message boxes, the two dialogs, the busy cursor and the fixed
// pauses. Each front end has its backend: the GTK one (gtk/) and the Win32
// one (win32/) do them for real in the window, the console one (consola/)
// writes lines and answers questions by fixed rules for the unattended run;
// the scripted backend of the tests records them and answers from a script,
// so that a whole install run takes milliseconds and every line, box and
// pause can be asserted.
#pragma once

#include <functional>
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

  // A fixed pause, in milliseconds. A backend with a window keeps it
  // painted and answering the desktop meanwhile; nothing of the install
  // sequence goes on, and the buttons stay as they are.
  virtual void Esperar(int milisegundos) = 0;

  // Lives through the wait for a program the installer started:
  // `terminado(ms)` waits at most ms milliseconds (-1: as long as it takes)
  // and says whether the program has ended; the backend calls it until it
  // says so. A backend with a window handles the window's events between
  // the calls (each with its own event pump), so that a long wait, such as
  // an IDE window the user must close, never looks frozen to the desktop.
  // Without a window there is nothing to handle, and this default simply
  // waits.
  virtual void EsperarPrograma(const std::function<bool(int)>& terminado);

  virtual void CursorOcupado(bool ocupado) = 0;

  // Modal message box; texts may hold "\r" line breaks. Returns the button
  // pressed, or `Boton::Ninguno` when the box was closed otherwise. With
  // nobody at the screen (an unattended run) the box is only reported and
  // `respuestaDesatendida`, one of `botones`, is the answer: each question
  // of the install sequence names its own.
  virtual Boton MessageDlg(const std::string& titulo, const std::string& texto,
                           TipoMensaje tipo, const std::vector<Boton>& botones,
                           Boton respuestaDesatendida) = 0;

  // Plain message box with one OK button.
  virtual void ShowMessage(const std::string& texto) = 0;

  // The main window's file-open dialog. `filtro` uses the "Name|*.ext" form;
  // "" lists all files. Returns the chosen file's full name, or nothing when
  // the dialog was cancelled.
  virtual std::optional<std::string> AbrirArchivo(const std::string& filtro) = 0;

  // The Arduino-not-found dialog, shown modally. Its field
  // `caminoEjecutable` survives between showings. When the user ends the
  // program from an error report inside it, it throws
  // `ventana::TerminacionPedida` once it has closed (see ventana.h).
  virtual ResultadoModal MostrarFormArduIde() = 0;
  virtual std::string CaminoEjecutable() const = 0;

  // True when nobody sits at the screen: boxes take their unattended
  // answers, both dialogs count as cancelled, and the install sequence
  // attempts nothing that would ask for a password.
  virtual bool Desatendida() const { return false; }

  // True when no window may open at all, not even the IDE's (a run at
  // every login): the IDE is never started to write its preferences, they
  // are written for it.
  virtual bool SinVentanas() const { return false; }
};

// The backend in use: each front end installs its own at start-up, tests
// install theirs.
Interfaz& ui();
void InstalarInterfaz(Interfaz* interfaz);

// The wait for a program, through the backend in use; tools that run the
// installer's operations without any backend just wait.
void EsperarPrograma(const std::function<bool(int)>& terminado);

// The busy cursor for the life of one scope: back to normal however the
// scope is left, so an error report never comes up over a busy window.
class CursorOcupadoMientras {
public:
  CursorOcupadoMientras() { ui().CursorOcupado(true); }
  ~CursorOcupadoMientras();
  CursorOcupadoMientras(const CursorOcupadoMientras&) = delete;
  CursorOcupadoMientras& operator=(const CursorOcupadoMientras&) = delete;
};

}  // namespace kova
