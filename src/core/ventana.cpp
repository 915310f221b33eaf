/*
 * Moves the main window between its states and turns what escapes its work into a decision.
 * Reading the settings and running the sequence both go through `Protegido`, and a decision to end
 * sets exit code 1 and closes the window. The settings kept at the first showing are those the
 * sequence receives, so `Mostrada` belongs before `Instalar`.
 */
#include "ventana.h"

#include "configuracion.h"
#include "instalacion.h"

namespace kova::ventana {

void TerminacionPendiente::Lanzar() {
  if (!pendiente_) return;
  const std::string mensaje = *pendiente_;
  // Cleared before the throw, so a second call does not raise the same request again.
  pendiente_.reset();
  throw TerminacionPedida(mensaje);
}

CicloVentana::CicloVentana(Vista& vista, Secuencia secuencia)
    : vista_(vista),
      secuencia_(secuencia ? std::move(secuencia)
                           : [](const configuracion::Configuracion& ajustes) { instalacion::EjecutarInstalacion(ajustes); }) {}

void CicloVentana::Crear() { Entrar(diseno::Estado::Listo); }

void CicloVentana::Entrar(diseno::Estado estado) {
  estado_ = estado;
  vista_.Presentar(diseno::PresentacionDe(estado));
}

void CicloVentana::Mostrada() {
  if (mostrada_) return;
  // Set before reading: a failed read is not repeated at the next showing, and `ajustes_` keeps
  // its initial value.
  mostrada_ = true;
  if (Protegido([this] { ajustes_ = configuracion::Leer(); }) == DecisionError::Terminar) Terminar(1);
}

void CicloVentana::Instalar() {
  if (ejecutando_) return;
  ejecutando_ = true;
  Entrar(diseno::Estado::Ejecutando);
  const DecisionError decision = Protegido([this] { secuencia_(ajustes_); });
  // Cleared before the decision is acted on, so that `PuedeCerrarse` already allows the close that
  // `Terminar` asks for.
  ejecutando_ = false;
  switch (decision) {
    case DecisionError::SinError:
      Entrar(diseno::Estado::Terminado);
      break;
    case DecisionError::Continuar:
      Entrar(diseno::Estado::Listo);
      break;
    case DecisionError::Terminar:
      Terminar(1);
      break;
  }
}

void CicloVentana::Cancelar() {
  if (!ejecutando_) vista_.CerrarVentana();
}

DecisionError CicloVentana::Protegido(const std::function<void()>& manejador) {
  return Proteger(manejador, [this](const std::string& mensaje) { return vista_.InformarError(mensaje); });
}

void CicloVentana::Terminar(int codigo) {
  codigoSalida_ = codigo;
  vista_.CerrarVentana();
}

}  // namespace kova::ventana
