#include "dialogo_arduide.h"

#include <utility>

#include "textos_ventanas.h"

namespace kova::ventana {

DialogoArduIde::DialogoArduIde(Vista& vista, std::string instrucciones)
    : vista_(vista), instrucciones_(std::move(instrucciones)) {}

// The dialog runs inside the install sequence, which cannot be unwound
// through the toolkit: "Terminar" closes the dialog and Cerrado acts on it.
template <typename Manejador>
void DialogoArduIde::Manejar(Manejador&& manejador) {
  const bool terminar = terminacion_.Proteger(
      manejador, [this](const std::string& mensaje) { return vista_.InformarError(mensaje); });
  if (terminar) Cerrar(ResultadoModal::Cancel);
}

void DialogoArduIde::Crear() {
  camino_.clear();
  vista_.MostrarCamino(camino_);
}

void DialogoArduIde::Abrir() { resultado_ = ResultadoModal::Cancel; }

ResultadoModal DialogoArduIde::Cerrado() {
  terminacion_.Lanzar();
  return resultado_;
}

void DialogoArduIde::Cerrar(ResultadoModal resultado) {
  resultado_ = resultado;
  vista_.TerminarBucle();
}

void DialogoArduIde::Continuar() { Cerrar(ResultadoModal::Retry); }

void DialogoArduIde::Cancelar() { Cerrar(ResultadoModal::Cancel); }

// The path handed back keeps the bytes the chooser gave; the field only
// shows it.
void DialogoArduIde::Buscar() {
  Manejar([this] {
    camino_ = vista_.ElegirArchivo(kFiltro).value_or("");
    vista_.MostrarCamino(camino_);
  });
}

void DialogoArduIde::ClicEnEnlace(Enlace enlace) {
  Manejar([this, enlace] { vista_.AbrirEnlace(Direccion(enlace)); });
}

void DialogoArduIde::PunteroSobreEnlace(Enlace enlace) {
  Manejar([this, enlace] { vista_.PintarEnlace(enlace, diseno::kColorEnlaceEncima); });
}

void DialogoArduIde::PunteroSobreMarco() {
  Manejar([this] {
    vista_.PintarEnlace(Enlace::Descarga, diseno::kColorEnlace);
    vista_.PintarEnlace(Enlace::Instrucciones, diseno::kColorEnlace);
  });
}

std::string DialogoArduIde::Direccion(Enlace enlace) const {
  return enlace == Enlace::Descarga ? textos::kEnlaceDescarga : instrucciones_;
}

}  // namespace kova::ventana
