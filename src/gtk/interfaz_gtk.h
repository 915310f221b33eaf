// The screen seam done for real with GTK: the log is the main window's,
// boxes are GtkMessageDialogs; during pauses and waited-for programs
// the window keeps handling its events, so it repaints and answers the
// desktop's pings.
#pragma once

#include "farduide.h"
#include "fmain.h"
#include "interfaz.h"

namespace kova::gui {

class InterfazGtk : public Interfaz {
public:
  InterfazGtk(TFormMain& formMain, TFormArduIde& formArduIde)
      : formMain_(formMain), formArduIde_(formArduIde) {}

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
  TFormMain& formMain_;
  TFormArduIde& formArduIde_;
};

}  // namespace kova::gui
