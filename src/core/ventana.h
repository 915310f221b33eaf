// The main window's life, the same behind every front end: its three
// states, what each press or close request leads to, and the standard
// error report's place in it. A front end only draws each state (as
// diseno_ventanas.h describes it) and shows its own report.
//
//   Ready     "Instalar" and "Cancelar"     entered at creation, and after an
//                                           error the user goes on from
//   Running   both disabled, the close      while the install sequence runs
//             box ignored
//   Finished  only "Cerrar", focused        after any of the three closing lines
#pragma once

#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

#include "configuracion.h"
#include "diseno_ventanas.h"

namespace kova::ventana {

// What follows an error that escaped an event handler, as the user chose
// in the standard error report.
enum class DecisionError { SinError, Continuar, Terminar };

// "Terminar" chosen in an error report inside a dialog that the install
// sequence shows. The choice cannot act where it is made, under the
// toolkit's C code and the dialog's own loop: the dialog keeps it, closes,
// and once its loop has returned throws this. It unwinds the sequence,
// which saves its log with the reported error (the text carried here), up
// to the window's cycle, which ends the program as after its own report.
class TerminacionPedida : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// Runs `manejador`; an exception that escapes it is shown by `informar`
// (the front end's report, given the message), whose answer is returned.
// A `TerminacionPedida` was reported already and is `Terminar` at once.
// Nothing escapes: event handlers run inside the toolkit's C code.
template <typename Manejador, typename Informe>
DecisionError Proteger(Manejador&& manejador, Informe&& informar) noexcept {
  try {
    manejador();
    return DecisionError::SinError;
  } catch (const TerminacionPedida&) {
    return DecisionError::Terminar;
  } catch (const std::exception& e) {
    return informar(std::string(e.what()));
  } catch (...) {
    return informar(std::string("Error desconocido."));
  }
}

// What a dialog keeps of a "Terminar" until its own loop has returned.
class TerminacionPendiente {
public:
  // Runs `manejador` as `Proteger` does; true when the user chose to end
  // the program, which is then kept.
  template <typename Manejador, typename Informe>
  bool Proteger(Manejador&& manejador, Informe&& informar) noexcept {
    std::string reportado;
    const DecisionError decision = ventana::Proteger(manejador, [&](const std::string& mensaje) {
      reportado = mensaje;
      return informar(mensaje);
    });
    if (decision != DecisionError::Terminar) return false;
    if (!pendiente_) pendiente_ = reportado;
    return true;
  }

  // Throws the kept request as a `TerminacionPedida`, and forgets it. Only
  // outside the toolkit's C code: once the dialog's loop has returned.
  void Lanzar();

private:
  std::optional<std::string> pendiente_;
};

class CicloVentana {
public:
  // The front end's part.
  class Vista {
  public:
    // The buttons, the keyboard focus and the close box as a state shows them.
    virtual void Presentar(const diseno::Presentacion& presentacion) = 0;
    // The standard error report for `mensaje`.
    virtual DecisionError InformarError(const std::string& mensaje) = 0;
    // The window goes, which ends the program.
    virtual void CerrarVentana() = 0;

  protected:
    ~Vista() = default;
  };

  // What "Instalar" runs, with the settings read when the window was first
  // shown.
  using Secuencia = std::function<void(const configuracion::Configuracion&)>;

  // `secuencia`: the install sequence unless a test gives another.
  CicloVentana(Vista& vista, Secuencia secuencia);

  // The window is created: Ready.
  void Crear();
  // The window is shown; the first showing reads the settings file.
  void Mostrada();
  // A press of "Instalar". A press that arrives while the sequence runs
  // (through a repaint inside it) is ignored: the sequence never nests.
  void Instalar();
  // A press of "Cancelar" or "Cerrar": the window closes, except while the
  // sequence runs.
  void Cancelar();
  // Whether a close request (the close box, Alt+F4) may close the window.
  bool PuedeCerrarse() const { return !ejecutando_; }

  // 0, or 1 when the user ended the program from the error report.
  int CodigoSalida() const { return codigoSalida_; }

  diseno::Estado Estado() const { return estado_; }

private:
  DecisionError Protegido(const std::function<void()>& manejador);
  void Terminar(int codigo);
  void Entrar(diseno::Estado estado);

  Vista& vista_;
  Secuencia secuencia_;
  configuracion::Configuracion ajustes_;
  diseno::Estado estado_ = diseno::Estado::Listo;
  bool mostrada_ = false;
  bool ejecutando_ = false;
  int codigoSalida_ = 0;
};

}  // namespace kova::ventana
