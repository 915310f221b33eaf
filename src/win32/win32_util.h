// Our own small layer over the Win32 API for the installer's windows:
// owners for GDI objects, fonts given in pixels, controls placed at exact
// positions (scaled to the screen's DPI), windows made from an empty dialog
// template, the message pump that pauses and modal windows share, and the
// file-open dialog.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>

#include "liberador.h"
#include "plataforma/comun_win32.h"

namespace kova::win32 {

using plataforma::Ancho;
using plataforma::Utf8;

// Owners of GDI objects (fonts, bitmaps) and of icons.
template <typename T>
using ObjetoGdi = Propio<std::remove_pointer_t<T>, DeleteObject>;
using IconoPropio = Propio<std::remove_pointer_t<HICON>, DestroyIcon>;

std::string TextoDe(HWND ventana);
void PonerTexto(HWND ventana, const std::string& texto);

// A message text as Windows controls show it: "\r", "\n" and "\r\n" all
// become "\r\n".
std::wstring TextoConSaltos(const std::string& texto);

// `pixeles` at the screen's DPI: the windows are designed for 96 DPI, where
// every size stays as given.
int Escalar(int pixeles);

struct Lugar {
  int x, y, ancho, alto;
  bool operator==(const Lugar&) const = default;
};

bool FuenteInstalada(const std::wstring& familia);

// The face of the desktop's own message font ("Segoe UI" on current Windows).
std::wstring FamiliaDelSistema();

// `familia` where it is installed, the desktop's own face otherwise.
std::wstring FamiliaPreferida(const std::wstring& familia);

// `familia` at `pixeles` character height (scaled to the screen). Fonts are
// made once and kept for the life of the program.
HFONT Fuente(const std::wstring& familia, int pixeles, bool cursiva = false);

// The desktop's message font, as message boxes use it.
HFONT FuenteDelSistema();

// A child control at `lugar` (in 96-DPI pixels) with `fuente`.
HWND CrearControl(HWND padre, const wchar_t* clase, const std::string& texto, DWORD estilo, int id,
                  const Lugar& lugar, HFONT fuente, DWORD estiloEx = 0);

void Colocar(HWND control, const Lugar& lugar);

// Where `control` lies in its parent's client area, in pixels.
Lugar LugarEnPadre(HWND control);

// Sizes a top-level window so that its client area is ancho × alto
// pixels of the screen (already scaled).
void PonerTamanoCliente(HWND ventana, int ancho, int alto);

void CentrarEnPantalla(HWND ventana);
void CentrarSobre(HWND ventana, HWND otra);

// Text colours of static controls, kept on the control itself; the parent
// answers WM_CTLCOLORSTATIC with ColorearEstatico.
void PonerColorTexto(HWND control, COLORREF color);
std::optional<COLORREF> ColorTexto(HWND control);
HBRUSH ColorearEstatico(HDC dc, HWND control);

// A window of the dialog class from an empty template, so that the dialog
// manager gives it keyboard navigation, a default button and focus
// handling; `procedimiento` makes its controls on WM_INITDIALOG, which
// carries `dato`. CrearDialogo makes it hidden and modeless; CorrerDialogo
// shows it modally and returns what EndDialog was given.
HWND CrearDialogo(HWND duenio, DLGPROC procedimiento, LPARAM dato, DWORD estilo, DWORD estiloEx);
INT_PTR CorrerDialogo(HWND duenio, DLGPROC procedimiento, LPARAM dato, DWORD estilo, DWORD estiloEx);

// A dialog procedure's answer to a message that returns a value.
INT_PTR Responder(HWND dialogo, LRESULT valor);

// The dialog procedure of a window object of class `Forma`: WM_INITDIALOG
// carries the object, which gets its window in `Ventana` and makes its
// controls (CrearComponentes); every later message goes to its Atender.
template <typename Forma, HWND Forma::*Ventana>
INT_PTR CALLBACK ProcedimientoDe(HWND ventana, UINT mensaje, WPARAM w, LPARAM l) {
  if (mensaje == WM_INITDIALOG) {
    auto* forma = reinterpret_cast<Forma*>(l);
    SetWindowLongPtrW(ventana, DWLP_USER, l);
    forma->*Ventana = ventana;
    forma->CrearComponentes();
    return FALSE;  // the focus is set
  }
  auto* forma = reinterpret_cast<Forma*>(GetWindowLongPtrW(ventana, DWLP_USER));
  return forma != nullptr ? forma->Atender(mensaje, w, l) : FALSE;
}

// Modeless windows whose keys go through the dialog manager (Tab, Return,
// Escape) when the pumps below dispatch them.
void AtenderTeclado(HWND ventana);
void DejarDeAtender(HWND ventana);
void Despachar(const MSG& mensaje);

// Handles the messages that are waiting, then returns. A WM_QUIT stays
// queued for the program's own loop.
void ProcesarPendientes();

// Handles messages for `milisegundos`, so a pause never freezes the window.
void Pausa(int milisegundos);

// Handles messages until `listo()` holds, or a WM_QUIT comes (it stays queued).
void CicloModal(const std::function<bool()>& listo);

// "Name|*.ext|Other|*.a;*.b" as the file dialog wants it: each name and
// pattern ending in a NUL, the list in one more. "" gives "".
std::wstring FiltroWin32(const std::string& filtro);

// The file-open dialog over `padre`; "" lists all files. Returns the chosen
// file's full name, or nothing when the dialog was cancelled. The working
// folder stays where it was: the installer finds its package through it.
std::optional<std::string> ElegirArchivo(HWND padre, const std::string& filtro);

}  // namespace kova::win32
