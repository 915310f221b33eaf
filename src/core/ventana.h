// The main window's life, the same behind every front end: its three
// states, what each press or close request leads to, and the standard
// error report's place in it. A front end only draws each state and shows
// its own report.
//
//   Ready     "Instalar" and "Cancelar"     entered at creation, and after an
//                                           error the user goes on from
//   Running   both disabled, the close      while the install sequence runs
//             box ignored
//   Finished  only "Cerrar", focused        after any of the three closing lines
#pragma once

#include <exception>
#include <functional>
#include <string>

namespace kova::ventana {

// What follows an error that escaped an event handler, as the user chose
// in the standard error report.
enum class DecisionError { SinError, Continuar, Terminar };

// Runs `manejador`; an exception that escapes it is shown by `informar`
// (the front end's report, given the message), whose answer is returned.
// Nothing escapes: event handlers run inside the toolkit's C code.
template <typename Manejador, typename Informe>
DecisionError Proteger(Manejador&& manejador, Informe&& informar) noexcept {
  try {
    manejador();
    return DecisionError::SinError;
  } catch (const std::exception& e) {
    return informar(std::string(e.what()));
  } catch (...) {
    return informar(std::string("Error desconocido."));
  }
}

class CicloVentana {
public:
  // The front end's part.
  class Vista {
  public:
    virtual void MostrarListo() = 0;
    virtual void MostrarEjecutando() = 0;
    virtual void MostrarTerminado() = 0;
    // The standard error report for `mensaje`.
    virtual DecisionError InformarError(const std::string& mensaje) = 0;
    // The window goes, which ends the program.
    virtual void CerrarVentana() = 0;

  protected:
    ~Vista() = default;
  };

  // `secuencia` is what "Instalar" runs: the install sequence unless a
  // test gives another.
  CicloVentana(Vista& vista, std::function<void()> secuencia);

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

private:
  DecisionError Protegido(const std::function<void()>& manejador);
  void Terminar(int codigo);

  Vista& vista_;
  std::function<void()> secuencia_;
  bool mostrada_ = false;
  bool ejecutando_ = false;
  int codigoSalida_ = 0;
};

}  // namespace kova::ventana
