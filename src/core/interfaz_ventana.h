// The screen seam for a front end with a window, written once: what every
// call means (the box's title, the plain message, the pauses, the waits for
// programs with the window kept alive) over a small port that each toolkit
// fills with its own drawing.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "interfaz.h"

namespace kova {

// What a toolkit does for the seam.
class Pantalla {
public:
  // The main window's log.
  virtual void VaciarLog() = 0;
  virtual void AnadirAlLog(const std::string& linea) = 0;
  // Handles the window events that are waiting, then returns; `Repintar`
  // also paints what they left to paint.
  virtual void AtenderPendientes() = 0;
  virtual void Repintar() = 0;
  // Handles the window's events until `milisegundos` have passed.
  virtual void PausaAtendiendo(int milisegundos) = 0;
  virtual void Reloj(bool ocupado) = 0;
  // A modal box over the main window with `botones` in order, and an icon
  // for `tipo` (none without one): the button pressed, `Boton::Ninguno`
  // when it was closed otherwise.
  virtual Boton Caja(const std::string& titulo, const std::string& texto, std::optional<TipoMensaje> tipo,
                     const std::vector<Boton>& botones) = 0;
  virtual std::optional<std::string> ElegirArchivo(const std::string& filtro) = 0;
  virtual ResultadoModal DialogoArduIde() = 0;
  virtual std::string CaminoDelDialogo() const = 0;

protected:
  ~Pantalla() = default;
};

class InterfazDeVentana : public Interfaz {
public:
  explicit InterfazDeVentana(Pantalla& pantalla) : pantalla_(pantalla) {}

  void LimpiarLog() override;
  void AgregarLinea(const std::string& linea) override;
  void Repintar() override;
  void Esperar(int milisegundos) override;
  void EsperarPrograma(const std::function<bool(int)>& terminado) override;
  void CursorOcupado(bool ocupado) override;
  Boton MessageDlg(const std::string& titulo, const std::string& texto, TipoMensaje tipo,
                   const std::vector<Boton>& botones, Boton respuestaDesatendida) override;
  void ShowMessage(const std::string& texto) override;
  std::optional<std::string> AbrirArchivo(const std::string& filtro) override;
  ResultadoModal MostrarFormArduIde() override;
  std::string CaminoEjecutable() const override;

private:
  Pantalla& pantalla_;
};

namespace detalle {
// Holds the port before the seam that uses it is built.
template <typename P>
struct ConPantalla {
  P pantalla;
};
}  // namespace detalle

// The seam over a toolkit's port `P`, which it owns; built from the
// arguments of P's constructor.
template <typename P>
class InterfazSobre : private detalle::ConPantalla<P>, public InterfazDeVentana {
public:
  template <typename... Argumentos>
  explicit InterfazSobre(Argumentos&... argumentos)
      : detalle::ConPantalla<P>{P(argumentos...)}, InterfazDeVentana(this->pantalla) {}
};

}  // namespace kova
