// The main window on Windows: logo, title, version, the log and the three
// buttons. It only connects its controls to the install sequence of the core.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "controles.h"
#include "imagenes.h"
#include "ventana.h"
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

class TFormMain : private ventana::CicloVentana::Vista {
public:
  // `instalacion` is what "Instalar" runs; the real install sequence unless
  // a test gives another.
  explicit TFormMain(ventana::CicloVentana::Secuencia instalacion = {});
  ~TFormMain();
  TFormMain(const TFormMain&) = delete;
  TFormMain& operator=(const TFormMain&) = delete;

  // Shows the window; the first showing reads the settings file.
  void Mostrar();

  // 0, or 1 when the user ended the program from the error report.
  int CodigoSalida() const { return ciclo_.CodigoSalida(); }
  bool Destruida() const { return destruida_; }

  // The window itself: the owner of boxes and dialogs.
  HWND Ventana() const { return FormMain; }

  // The log.
  void LimpiarLog();
  void AgregarLinea(const std::string& linea);

  // The busy cursor over the whole window, until it is taken back.
  void PonerCursorOcupado(bool ocupado);
  bool CursorOcupado() const { return ocupado_; }

private:
  friend struct SondaFormMain;  // the tests' access to the controls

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

  // Called on WM_INITDIALOG, and then with every message of the window.
  friend INT_PTR CALLBACK ProcedimientoDe<TFormMain, &TFormMain::FormMain>(HWND, UINT, WPARAM, LPARAM);
  void CrearComponentes();
  INT_PTR Atender(UINT mensaje, WPARAM w, LPARAM l);

  void CrearBotones();
  void PermitirCierre(bool permitido);
  void DibujarLogo(const DRAWITEMSTRUCT& dibujo) const;

  // The states as this window shows them.
  void Presentar(const diseno::Presentacion& presentacion) override;
  ventana::DecisionError InformarError(const std::string& mensaje) override;
  void CerrarVentana() override;

  ventana::CicloVentana ciclo_;
  Imagen logo_, flecha_, cancelar_, cerrar_;
  Glifo glifoInstalar_, glifoCancelar_, glifoCerrar_;
  IconoPropio iconoGrande_, iconoChico_;
  bool destruida_ = false;
  bool ocupado_ = false;
};

}  // namespace kova::win32
