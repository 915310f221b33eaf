// The three kinds of control the installer's windows need beyond the
// standard ones: push buttons with a glyph beside their caption, clickable
// addresses (links) and framed boxes (bevels) that tell when the pointer
// enters them.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <optional>
#include <string>

#include "diseno_ventanas.h"
#include "imagenes.h"
#include "win32_util.h"

namespace kova::win32 {

// What a button shows beside its caption: the picture, the gap between the
// two and on which side of the caption the picture goes.
struct Glifo {
  const Imagen* imagen = nullptr;
  int espacio = 0;  // in 96-DPI pixels
  bool despues = false;
};

// Gives a standard push button its glyph; `glifo` must outlive the button.
// The button stays a standard one (keyboard, default state, themes); only
// its content is drawn here, through the parent's NM_CUSTOMDRAW.
void PonerGlifo(HWND boton, const Glifo* glifo);
const Glifo* GlifoDe(HWND boton);

// The places of the glyph and the caption inside a button: side by side,
// `espacio` apart, the pair centred in the button and each centred in height.
struct Disposicion {
  RECT glifo;
  RECT texto;
};
Disposicion Disponer(const RECT& boton, SIZE texto, SIZE glifo, int espacio, bool glifoDespues);

// The parent's answer to a button's NM_CUSTOMDRAW, or nothing when the
// button has no glyph.
std::optional<LRESULT> DibujarBoton(const NMCUSTOMDRAW& dibujo);

// What a dialog procedure returns for WM_NOTIFY with `l`: the custom draw
// of its glyph buttons, FALSE (not handled) for anything else.
INT_PTR AtenderDibujoDeBoton(HWND dialogo, LPARAM l);

// Notification codes a link or a bevel sends its parent in WM_COMMAND, with
// its identifier in the low word as buttons do.
inline constexpr WORD kAvisoEntrada = 0x4B01;  // the pointer entered it
inline constexpr WORD kAvisoClic = 0x4B02;     // a link was clicked (or Return / Space)

// A link: its text in its colour, the hand cursor over it, a focus mark
// when it has the keyboard focus.
HWND CrearEnlace(HWND padre, const std::string& texto, int id, const Lugar& lugar, HFONT fuente,
                 COLORREF color, bool tabulable);
void PonerColorEnlace(HWND enlace, COLORREF color);
COLORREF ColorEnlace(HWND enlace);

// An etched frame. It sits below its siblings, so the pointer is over it
// only where no other control covers it.
HWND CrearMarco(HWND padre, int id, const Lugar& lugar);

// The windows' table (diseno_ventanas.h) in Win32: a control's place; its
// font in the window's `familia` (the desktop's message font where the
// table gives none); its text colour; "#RRGGBB" as a colour.
Lugar LugarDe(const diseno::Control& control);
HFONT FuenteDe(const diseno::Control& control, diseno::Familia familia);
COLORREF ColorDe(const char* hex);
// A push button of the table with `texto`, its glyph taken from `imagenes`
// by the table's glyph; `glifo` keeps the pairing and must outlive the
// button.
HWND CrearBoton(HWND padre, const diseno::Control& control, const std::string& texto, int id,
                diseno::Familia familia, const Imagen* imagen, Glifo& glifo);

}  // namespace kova::win32
