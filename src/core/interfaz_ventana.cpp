#include "interfaz_ventana.h"

#include "textos_ventanas.h"

namespace kova {

void InterfazDeVentana::LimpiarLog() { pantalla_.VaciarLog(); }

void InterfazDeVentana::AgregarLinea(const std::string& linea) { pantalla_.AnadirAlLog(linea); }

void InterfazDeVentana::Repintar() { pantalla_.Repintar(); }

// Nothing of the install sequence can start during a pause: the buttons
// are disabled and the close box is ignored while the sequence runs.
void InterfazDeVentana::Esperar(int milisegundos) {
  if (milisegundos > 0) pantalla_.PausaAtendiendo(milisegundos);
}

// The program is looked at in short stretches and the window's events are
// handled in between, so a repaint or a ping from the desktop waits at
// most one stretch.
void InterfazDeVentana::EsperarPrograma(const std::function<bool(int)>& terminado) {
  constexpr int kTramo = 20;
  while (!terminado(kTramo)) pantalla_.AtenderPendientes();
}

void InterfazDeVentana::CursorOcupado(bool ocupado) { pantalla_.Reloj(ocupado); }

// Someone sits at the window: the unattended answer is not used.
Boton InterfazDeVentana::MessageDlg(const std::string& titulo, const std::string& texto, TipoMensaje tipo,
                                    const std::vector<Boton>& botones, Boton) {
  return pantalla_.Caja(textos::TituloDeCaja(titulo), texto, tipo, botones);
}

void InterfazDeVentana::ShowMessage(const std::string& texto) {
  pantalla_.Caja(textos::kNombrePrograma, texto, std::nullopt, {Boton::Ok});
}

std::optional<std::string> InterfazDeVentana::AbrirArchivo(const std::string& filtro) {
  return pantalla_.ElegirArchivo(filtro);
}

ResultadoModal InterfazDeVentana::MostrarFormArduIde() { return pantalla_.DialogoArduIde(); }

std::string InterfazDeVentana::CaminoEjecutable() const { return pantalla_.CaminoDelDialogo(); }

}  // namespace kova
