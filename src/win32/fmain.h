// The main window on Windows: logo, title, version, the log and the three
// buttons. It only connects its controls to the install sequence of the core.
#pragma once

#include <windows.h>

#include <functional>

#include "controles.h"
#include "imagenes.h"
#include "win32_util.h"

namespace kova::win32 {

// Control identifiers of the main window.
inline constexpr int kIdMemo1 = 101;
inline constexpr int kIdInstalar = 102;
inline constexpr int kIdCancelar = 103;
inline constexpr int kIdCerrar = 104;
inline constexpr int kIdImage1 = 105;
inline constexpr int kIdLabel1 = 106;
inline constexpr int kIdLabelVers = 107;

class TFormMain {
public:
  // `instalacion` is what "Instalar" runs; the real install sequence unless
  // a test gives another.
  explicit TFormMain(std::function<void()> instalacion = {});
  ~TFormMain();
  TFormMain(const TFormMain&) = delete;
  TFormMain& operator=(const TFormMain&) = delete;

  // Shows the window; the first showing reads the settings file.
  void Mostrar();

  // 0, or 1 when the user ended the program from the error report.
  int CodigoSalida() const { return codigoSalida_; }
  bool Ejecutando() const { return ejecutando_; }
  bool Destruida() const { return destruida_; }

  // The busy cursor over the whole window, until it is taken back.
  void PonerCursorOcupado(bool ocupado);
  bool CursorOcupado() const { return ocupado_; }

  // Event handlers.
  void FormCreate();
  void FormShow();
  void BotonInstalarClick();
  void BotonCancelarClick();

  HWND FormMain = nullptr;
  HWND Image1 = nullptr;
  HWND Label1 = nullptr;
  HWND LabelVers = nullptr;
  HWND Memo1 = nullptr;
  HWND BotonInstalar = nullptr;
  HWND BotonCancelar = nullptr;
  HWND BotonCerrar = nullptr;

private:
  void CrearComponentes();
  void CrearBotones();
  void EstadoListo();
  void EstadoEjecutando();
  void EstadoTerminado();
  void PermitirCierre(bool permitido);
  void Terminar(int codigo);
  void DibujarLogo(const DRAWITEMSTRUCT& dibujo) const;

  static INT_PTR CALLBACK Procedimiento(HWND ventana, UINT mensaje, WPARAM w, LPARAM l);
  INT_PTR Atender(UINT mensaje, WPARAM w, LPARAM l);

  std::function<void()> instalacion_;
  Imagen logo_, flecha_, cancelar_, cerrar_;
  Glifo glifoInstalar_, glifoCancelar_, glifoCerrar_;
  IconoPropio iconoGrande_, iconoChico_;
  bool mostrada_ = false;
  bool ejecutando_ = false;
  bool destruida_ = false;
  bool ocupado_ = false;
  int codigoSalida_ = 0;
};

}  // namespace kova::win32
