// Draws the installer's pictures at build time: the logo (170 × 60), the
// window icon (128 × 128) and the green arrow of "Instalar" (32 × 32), as
// PNG files into the folder given as the only argument.
#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "liberador.h"

namespace {


// Red, green and blue as fractions from 0 to 1, the range cairo takes.
constexpr double kAzul[] = {0.05, 0.29, 0.55};
constexpr double kNaranja[] = {0.96, 0.55, 0.10};

void Color(cairo_t* cr, const double (&rgb)[3], double alfa = 1.0) {
  cairo_set_source_rgba(cr, rgb[0], rgb[1], rgb[2], alfa);
}

// Only builds the path; the caller fills it. The four quarter arcs run clockwise from the top
// right corner, and cairo joins each to the one before with a straight line, which makes the
// sides. `radio` may be at most half the shorter side.
void RectanguloRedondeado(cairo_t* cr, double x, double y, double ancho, double alto, double radio) {
  // Drops the current point; otherwise the first arc would be joined by a line to where earlier
  // drawing ended, such as the end of the logo's text.
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + ancho - radio, y + radio, radio, -M_PI / 2, 0);
  cairo_arc(cr, x + ancho - radio, y + alto - radio, radio, 0, M_PI / 2);
  cairo_arc(cr, x + radio, y + alto - radio, radio, M_PI / 2, M_PI);
  cairo_arc(cr, x + radio, y + radio, radio, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

// Writes `texto` centred on (cx, cy) in a bold sans face of `tamano` pixels.
void TextoCentrado(cairo_t* cr, const char* texto, double cx, double cy, double tamano) {
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, tamano);
  cairo_text_extents_t medida;
  cairo_text_extents(cr, texto, &medida);
  // The bearings lead from the text origin to the corner of the ink, so they are taken off too.
  // With cx 85, ink 100 wide and x_bearing 3, the origin is 32 and the ink runs from 35 to 135.
  cairo_move_to(cr, cx - medida.width / 2 - medida.x_bearing, cy - medida.height / 2 - medida.y_bearing);
  cairo_show_text(cr, texto);
}

void DibujarLogo(cairo_t* cr) {
  // A word-mark: "KOVA" in blue with an orange bar under it, on transparency.
  Color(cr, kAzul);
  TextoCentrado(cr, "KOVA", 85, 27, 40);
  Color(cr, kNaranja);
  // The radius is half the height, so the bar has round ends; it runs from 22 to 148, centred in
  // the 170 pixels.
  RectanguloRedondeado(cr, 22, 48, 126, 7, 3.5);
  cairo_fill(cr);
}

void DibujarIcono(cairo_t* cr) {
  Color(cr, kAzul);
  RectanguloRedondeado(cr, 4, 4, 120, 120, 22);
  cairo_fill(cr);
  Color(cr, kNaranja);
  RectanguloRedondeado(cr, 20, 98, 88, 10, 5);
  cairo_fill(cr);
  cairo_set_source_rgb(cr, 1, 1, 1);
  TextoCentrado(cr, "K", 64, 56, 72);
}

void DibujarFlecha(cairo_t* cr) {
  cairo_move_to(cr, 3, 12);
  cairo_line_to(cr, 17, 12);
  cairo_line_to(cr, 17, 4);
  cairo_line_to(cr, 30, 16);
  cairo_line_to(cr, 17, 28);
  cairo_line_to(cr, 17, 20);
  cairo_line_to(cr, 3, 20);
  cairo_close_path(cr);
  cairo_set_source_rgb(cr, 0.13, 0.62, 0.20);
  // Keeps the path, which the outline below strokes again.
  cairo_fill_preserve(cr);
  cairo_set_source_rgb(cr, 0.05, 0.38, 0.10);
  cairo_set_line_width(cr, 1.5);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
}

bool Dibujar(const std::string& archivo, int ancho, int alto, void (*dibujo)(cairo_t*)) {
  kova::Propio<cairo_surface_t, cairo_surface_destroy> superficie(
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, ancho, alto));
  {
    // The context ends with this block, so drawing is over before the surface is written.
    kova::Propio<cairo_t, cairo_destroy> cr(cairo_create(superficie.get()));
    dibujo(cr.get());
  }
  // cairo gives a surface in an error state, not null, when creation fails, so that failure shows
  // up here as well.
  if (cairo_surface_write_to_png(superficie.get(), archivo.c_str()) != CAIRO_STATUS_SUCCESS) {
    std::fprintf(stderr, "cannot write %s\n", archivo.c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
    return 2;
  }
  const std::string carpeta = std::string(argv[1]) + "/";
  // Stops at the first picture that fails; those already written stay in the folder.
  const bool bien = Dibujar(carpeta + "logo.png", 170, 60, DibujarLogo) &&
                    Dibujar(carpeta + "icono.png", 128, 128, DibujarIcono) &&
                    Dibujar(carpeta + "flecha.png", 32, 32, DibujarFlecha);
  return bien ? 0 : 1;
}
