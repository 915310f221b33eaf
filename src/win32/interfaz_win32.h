// The screen seam with the Win32 API: the core's window seam
// (interfaz_ventana.h) over Win32's drawing. The log is the main window's,
// boxes are our own message boxes; during pauses and waited-for programs
// the window keeps handling its messages, so it repaints and never looks
// frozen to the desktop.
#pragma once

#include <windows.h>

#include "farduide.h"
#include "fmain.h"
#include "interfaz_ventana.h"

namespace kova::win32 {

class PantallaWin32 : public Pantalla {
public:
  PantallaWin32(TFormMain& formMain, TFormArduIde& formArduIde) : formMain_(formMain), formArduIde_(formArduIde) {}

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
  TFormArduIde& formArduIde_;
};

using InterfazWin32 = InterfazSobre<PantallaWin32>;

// Caption and identifier of each button of a message box.
struct DatosBoton {
  const char* texto;
  int id;
};
DatosBoton DatosDe(Boton boton);

}  // namespace kova::win32
