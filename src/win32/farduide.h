// The dialog shown when no Arduino IDE was found, on Windows: two links to
// get it and a way to point at its executable. It checks nothing and
// touches no shared state; the caller reads `CaminoEjecutable()` after it
// closes.
#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <string>

#include "controles.h"
#include "dialogo_arduide.h"
#include "imagenes.h"
#include "interfaz.h"
#include "win32_util.h"

namespace kova::win32 {

// Control identifiers of the dialog. "Cancel" is IDCANCEL, so that Escape
// presses it.
inline constexpr int kIdBuscar = 301;
inline constexpr int kIdEdit1 = 302;
inline constexpr int kIdContinuar = 303;
inline constexpr int kIdEnlaceDescarga = 304;
inline constexpr int kIdEnlaceInstrucciones = 305;
inline constexpr int kIdBevel1 = 306;
inline constexpr int kIdBevel2 = 307;
inline constexpr int kIdLabel1Arduide = 308;
inline constexpr int kIdLabel2 = 309;
inline constexpr int kIdLabel3 = 310;
inline constexpr int kIdLabel4 = 311;

// Opens an address for the user: the desktop's browser.
using AbridorEnlaces = std::function<void(const std::string& direccion)>;
// Asks for the IDE's executable over `padre`: the file dialog. Nothing when
// the user cancelled.
using SelectorArchivo = std::function<std::optional<std::string>(HWND padre)>;

void AbrirEnNavegador(const std::string& direccion);
std::optional<std::string> ElegirEjecutable(HWND padre);

class TFormArduIde : private ventana::DialogoArduIde::Vista {
public:
  // Created hidden, owned by `padre`.
  explicit TFormArduIde(HWND padre, AbridorEnlaces abrirEnlace = AbrirEnNavegador,
                        SelectorArchivo elegirArchivo = ElegirEjecutable);
  ~TFormArduIde();
  TFormArduIde(const TFormArduIde&) = delete;
  TFormArduIde& operator=(const TFormArduIde&) = delete;

  // Shows the dialog modally and returns how it was closed. Throws
  // `ventana::TerminacionPedida`, once the dialog is hidden, when the user
  // ended the program from an error report inside it.
  ResultadoModal ShowModal();

  // Closes a showing dialog with `resultado`, as its buttons do.
  void Cerrar(ResultadoModal resultado);
  bool Visible() const;

  // The executable chosen with "Buscar"; "" when none was.
  const std::string& CaminoEjecutable() const { return modelo_.CaminoEjecutable(); }

private:
  friend struct SondaFormArduIde;  // the tests' access to the controls

  // The dialog's part of its model.
  std::optional<std::string> ElegirArchivo(const std::string& filtro) override;
  void MostrarCamino(const std::string& camino) override;
  void PintarEnlace(ventana::DialogoArduIde::Enlace enlace, const char* color) override;
  void AbrirEnlace(const std::string& direccion) override;
  ventana::DecisionError InformarError(const std::string& mensaje) override;
  void TerminarBucle() override;

  AbridorEnlaces abrirEnlace_;
  SelectorArchivo OpenDialog1;
  ventana::DialogoArduIde modelo_;

  HWND FormArduIde = nullptr;
  HWND Bevel1 = nullptr;
  HWND Bevel2 = nullptr;
  HWND Label1 = nullptr;
  HWND Label2 = nullptr;
  HWND EnlaceDescarga = nullptr;
  HWND Label4 = nullptr;
  HWND EnlaceInstrucciones = nullptr;
  HWND Label3 = nullptr;
  HWND BotonBuscar = nullptr;
  HWND Edit1 = nullptr;
  HWND BotonCancelar = nullptr;
  HWND BotonContinuar = nullptr;

  // Called on WM_INITDIALOG, and then with every message of the window.
  friend INT_PTR CALLBACK ProcedimientoDe<TFormArduIde, &TFormArduIde::FormArduIde>(HWND, UINT, WPARAM,
                                                                                  LPARAM);
  void CrearComponentes();
  INT_PTR Atender(UINT mensaje, WPARAM w, LPARAM l);

  void CrearEnlacesYEtiquetas();
  void CrearBotones();
  void Comando(int id, int aviso);

  Imagen cancelar_, reintentar_;
  Glifo glifoCancelar_, glifoContinuar_;
  bool abierto_ = false;
};

}  // namespace kova::win32
