// The screen seam with GTK: the core's window seam (interfaz_ventana.h)
// over GTK's drawing. The log is the main window's, boxes are
// GtkMessageDialogs; during pauses and waited-for programs the window
// keeps handling its events, so it repaints and answers the desktop's
// pings.
#pragma once

#include "farduide.h"
#include "fmain.h"
#include "interfaz_ventana.h"

namespace kova::gui {

class PantallaGtk : public Pantalla {
public:
  PantallaGtk(TFormMain& formMain, TFormArduIdeDiferido& formArduIde) : formMain_(formMain), formArduIde_(formArduIde) {}

  void VaciarLog() override;
  void AnadirAlLog(const std::string& linea) override;
  void AtenderPendientes() override;
  void Repintar() override;
  void PausaAtendiendo(int milisegundos) override;
  void Reloj(bool ocupado) override;
  Boton Caja(const std::string& titulo, const std::string& texto, std::optional<TipoMensaje> tipo,
             const std::vector<Boton>& botones) override;
  std::optional<std::string> ElegirArchivo(const std::string& filtro) override;
  ResultadoModal DialogoArduIde() override;
  std::string CaminoDelDialogo() const override;

private:
  TFormMain& formMain_;
  TFormArduIdeDiferido& formArduIde_;
};

using InterfazGtk = InterfazSobre<PantallaGtk>;

}  // namespace kova::gui
