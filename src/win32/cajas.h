// Message boxes with any buttons, in any order, with any captions: the
// desktop's own MessageBox offers only fixed sets in a fixed order. The
// box looks like the desktop's: its icon, the text, the buttons in a strip
// along the bottom, the desktop's message font.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace kova::win32 {

enum class IconoCaja { Ninguno, Informacion, Advertencia, Error, Pregunta };

struct BotonCaja {
  std::string texto;  // "&" marks the access key
  int id;             // what the box answers when it is pressed; never 0
};

// What the box answers when it is closed without a button (Escape, the
// close box, Alt+F4).
inline constexpr int kCajaCerrada = 0;

// Identifiers of the box's text and icon, for whoever inspects a box.
inline constexpr int kIdTextoCaja = 0xFFF0;
inline constexpr int kIdIconoCaja = 0xFFF1;

// Shows the box modally over `padre`, centred on it, and returns the id of
// the button pressed or kCajaCerrada. The button `porDefecto` (by id; the
// first one when it is not among them) has the focus and answers Return.
int MostrarCaja(HWND padre, const std::string& titulo, const std::string& texto, IconoCaja icono,
                const std::vector<BotonCaja>& botones, int porDefecto = 0);

}  // namespace kova::win32
