// The installer's pictures on Windows: PNG files embedded in the program's
// resources, decoded with the Windows Imaging Component into 32-bit
// bitmaps with premultiplied alpha, and drawn with their transparency.
#pragma once

#include <windows.h>

#include "win32_util.h"

namespace kova::win32 {

class Imagen {
public:
  Imagen() = default;

  // The PNG resource `id` at its own size scaled to the screen (see
  // Escalar). Throws std::runtime_error when it is missing or unreadable,
  // which is a build fault. Needs COM on the calling thread.
  static Imagen DeRecurso(int id);

  int ancho() const { return ancho_; }
  int alto() const { return alto_; }
  HBITMAP bitmap() const { return bitmap_.get(); }
  explicit operator bool() const { return static_cast<bool>(bitmap_); }

  // Draws the picture with its top-left corner at (x, y); `opacidad` 255 is
  // the picture as it is, less fades it (a disabled button's glyph).
  void Dibujar(HDC dc, int x, int y, BYTE opacidad = 255) const;

private:
  ObjetoGdi<HBITMAP> bitmap_;
  int ancho_ = 0;
  int alto_ = 0;
};

}  // namespace kova::win32
