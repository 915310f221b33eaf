// Helpers of the tests of the Win32 windows: answering modal windows from a
// timer inside their own message loop, reading placements, texts, fonts and
// colours back, pressing keys and buttons as the dialog manager sees them,
// and saving screenshots into the build folder.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "entorno_prueba.h"
#include "win32_util.h"

namespace kova::win32 {

inline std::ostream& operator<<(std::ostream& os, const Lugar& l) {
  return os << l.x << "," << l.y << " " << l.ancho << "x" << l.alto;
}

}  // namespace kova::win32

namespace kova::prueba {

using win32::Lugar;

// Handles the messages that are waiting, a few times with short breaks, so
// that posted messages, paints and the X server settle.
void Asentar(int vueltas = 5);

// The size of a top-level window's client area.
Lugar Cliente(HWND ventana);

// The font a control draws with: face, character height in pixels, italic.
struct FuenteVista {
  std::wstring familia;
  int pixeles;
  bool cursiva;
  bool operator==(const FuenteVista&) const = default;
};
std::ostream& operator<<(std::ostream& os, const FuenteVista& f);
FuenteVista FuenteDe(HWND control);

// The visible top-level windows of this thread.
std::set<HWND> VentanasVisibles();

// The controls of `ventana` of window class `clase` ("Button" ...), in
// z-order, which is the dialog manager's tab order.
std::vector<HWND> Hijos(HWND ventana, const std::wstring& clase);

// Where Tab goes from the focus, one step after another, starting at the
// window's first tab stop: the dialog manager's own order.
std::vector<HWND> OrdenDeTabulacion(HWND ventana);

// A key as the dialog manager and the focused control get it.
void Tecla(HWND ventana, WPARAM tecla);

// Answers the next window that shows up (a box, a dialog, the file dialog):
// `accion` runs on it from a timer inside its modal loop. Gives up after a
// few seconds, so a window that never comes fails the test instead of
// hanging it.
class Contestador {
public:
  explicit Contestador(std::function<void(HWND)> accion);
  ~Contestador();
  Contestador(const Contestador&) = delete;
  Contestador& operator=(const Contestador&) = delete;
  bool Contesto() const { return contesto_; }

private:
  static void CALLBACK Mirar(HWND, UINT, UINT_PTR reloj, DWORD);
  void Revisar();

  std::function<void(HWND)> accion_;
  std::set<HWND> antes_;
  UINT_PTR reloj_ = 0;
  int vueltas_ = 0;
  bool contesto_ = false;
};

// What a screenshot of `ventana`'s client area shows at (x, y).
COLORREF PixelDe(HWND ventana, int x, int y);

// Whether any pixel of `zona` (in `ventana`'s client area) nearly has `color`.
bool HayColorEn(HWND ventana, const Lugar& zona, COLORREF color, int tolerancia = 40);

// Saves `ventana`'s client area as a PNG in the build folder
// (KOVA_CAPTURAS, set by the runner).
void Captura(HWND ventana, const std::string& nombre);

// Nearly this colour: screenshots go through the desktop's colour depth.
bool Parecido(COLORREF a, COLORREF b, int tolerancia = 24);

}  // namespace kova::prueba
