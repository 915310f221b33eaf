// The screen seam done for real with the Win32 API: the log is the main
// window's, boxes are our own message boxes; during pauses and
// waited-for programs the window keeps handling its messages, so it
// repaints and never looks frozen to the desktop.
#pragma once

#include <windows.h>

#include "farduide.h"
#include "fmain.h"
#include "interfaz.h"

namespace kova::win32 {

class InterfazWin32 : public Interfaz {
public:
  InterfazWin32(TFormMain& formMain, TFormArduIde& formArduIde)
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

// Caption and identifier of each button of a message box.
struct DatosBoton {
  const char* texto;
  int id;
};
DatosBoton DatosDe(Boton boton);

}  // namespace kova::win32
