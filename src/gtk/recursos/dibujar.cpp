// Draws the installer's pictures at build time, into the folder given as
// the only argument: the logo (170 × 60), the window icon (128 × 128) and
// the green arrow of "Instalar" (32 × 32) as PNG files for every window;
// for the Windows window also the glyphs of its Cancel, Close and Retry
// buttons (16 × 16 PNG) and the icon as a Windows icon file, drawn at each
// size the desktop asks for. The Windows build takes them from
// src/win32/recursos, where the target recursos_win32 copies them.
#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "liberador.h"

namespace {


constexpr double kAzul[] = {0.05, 0.29, 0.55};
constexpr double kNaranja[] = {0.96, 0.55, 0.10};

void Color(cairo_t* cr, const double (&rgb)[3], double alfa = 1.0) {
  cairo_set_source_rgba(cr, rgb[0], rgb[1], rgb[2], alfa);
}

void RectanguloRedondeado(cairo_t* cr, double x, double y, double ancho, double alto, double radio) {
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
  cairo_move_to(cr, cx - medida.width / 2 - medida.x_bearing, cy - medida.height / 2 - medida.y_bearing);
  cairo_show_text(cr, texto);
}

void DibujarLogo(cairo_t* cr) {
  // A word-mark: "KOVA" in blue with an orange bar under it, on transparency.
  Color(cr, kAzul);
  TextoCentrado(cr, "KOVA", 85, 27, 40);
  Color(cr, kNaranja);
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
  cairo_fill_preserve(cr);
  cairo_set_source_rgb(cr, 0.05, 0.38, 0.10);
  cairo_set_line_width(cr, 1.5);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
}

// The three glyphs share one look: a 16 × 16 badge with a white sign.
void Circulo(cairo_t* cr, double r, double g, double b) {
  cairo_arc(cr, 8, 8, 7, 0, 2 * M_PI);
  cairo_set_source_rgb(cr, r, g, b);
  cairo_fill_preserve(cr);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.35);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
}

void Cruz(cairo_t* cr, double medio, double ancho) {
  cairo_move_to(cr, 8 - medio, 8 - medio);
  cairo_line_to(cr, 8 + medio, 8 + medio);
  cairo_move_to(cr, 8 + medio, 8 - medio);
  cairo_line_to(cr, 8 - medio, 8 + medio);
  cairo_set_line_width(cr, ancho);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_stroke(cr);
}

void DibujarCancelar(cairo_t* cr) {
  Circulo(cr, 0.80, 0.13, 0.13);
  cairo_set_source_rgb(cr, 1, 1, 1);
  Cruz(cr, 3, 2);
}

void DibujarCerrar(cairo_t* cr) {
  cairo_set_source_rgb(cr, 0.25, 0.25, 0.28);
  Cruz(cr, 5, 2.5);
}

void DibujarReintentar(cairo_t* cr) {
  Circulo(cr, 0.13, 0.55, 0.20);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_set_line_width(cr, 1.8);
  cairo_arc(cr, 8, 8, 3.6, -M_PI / 2, 1.25 * M_PI);
  cairo_stroke(cr);
  cairo_move_to(cr, 8, 2.2);
  cairo_line_to(cr, 11, 4.4);
  cairo_line_to(cr, 8, 6.6);
  cairo_close_path(cr);
  cairo_fill(cr);
}

using Superficie = kova::Propio<cairo_surface_t, cairo_surface_destroy>;

// The picture drawn at ancho × alto; `base` is the size the drawing is
// written for, so one drawing serves every size.
Superficie Pintar(int ancho, int alto, int base, void (*dibujo)(cairo_t*)) {
  Superficie superficie(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, ancho, alto));
  kova::Propio<cairo_t, cairo_destroy> cr(cairo_create(superficie.get()));
  const double escala = static_cast<double>(ancho) / base;
  cairo_scale(cr.get(), escala, escala);
  dibujo(cr.get());
  cairo_surface_flush(superficie.get());
  return superficie;
}

bool Dibujar(const std::string& archivo, int ancho, int alto, void (*dibujo)(cairo_t*)) {
  Superficie superficie = Pintar(ancho, alto, ancho, dibujo);
  if (cairo_surface_write_to_png(superficie.get(), archivo.c_str()) != CAIRO_STATUS_SUCCESS) {
    std::fprintf(stderr, "cannot write %s\n", archivo.c_str());
    return false;
  }
  return true;
}

void Agregar16(std::string& destino, unsigned valor) {
  destino += static_cast<char>(valor & 0xFF);
  destino += static_cast<char>((valor >> 8) & 0xFF);
}

void Agregar32(std::string& destino, std::uint32_t valor) {
  Agregar16(destino, valor & 0xFFFF);
  Agregar16(destino, valor >> 16);
}

// One icon image as a Windows icon file holds it: a 32-bit bitmap, bottom
// row first, with straight (not premultiplied) alpha, then the one-bit
// mask that old desktops draw with (opaque where alpha is not zero).
std::string ImagenDeIcono(cairo_surface_t* superficie) {
  const int lado = cairo_image_surface_get_width(superficie);
  const int paso = cairo_image_surface_get_stride(superficie);
  const unsigned char* datos = cairo_image_surface_get_data(superficie);
  const int pasoMascara = ((lado + 31) / 32) * 4;
  std::string imagen;
  Agregar32(imagen, 40);             // BITMAPINFOHEADER
  Agregar32(imagen, lado);
  Agregar32(imagen, 2 * lado);       // the colours and the mask, one above the other
  Agregar16(imagen, 1);
  Agregar16(imagen, 32);
  Agregar32(imagen, 0);              // BI_RGB
  Agregar32(imagen, 0);
  for (int i = 0; i < 4; ++i) Agregar32(imagen, 0);
  std::vector<unsigned char> mascara(static_cast<std::size_t>(pasoMascara) * lado, 0);
  for (int fila = lado - 1; fila >= 0; --fila) {
    const auto* pixel = reinterpret_cast<const std::uint32_t*>(datos + fila * paso);
    for (int x = 0; x < lado; ++x) {
      const std::uint32_t p = pixel[x];
      const unsigned alfa = p >> 24;
      auto recto = [alfa](unsigned c) { return alfa == 0 ? 0u : (c * 255 + alfa / 2) / alfa; };
      imagen += static_cast<char>(recto(p & 0xFF));
      imagen += static_cast<char>(recto((p >> 8) & 0xFF));
      imagen += static_cast<char>(recto((p >> 16) & 0xFF));
      imagen += static_cast<char>(alfa);
      if (alfa == 0) {
        mascara[static_cast<std::size_t>(lado - 1 - fila) * pasoMascara + x / 8] |=
            static_cast<unsigned char>(0x80 >> (x % 8));
      }
    }
  }
  imagen.append(mascara.begin(), mascara.end());
  return imagen;
}

// The window icon as a Windows icon file: the same drawing at each size
// that title bars, task bars and file views ask for.
bool DibujarIconoWindows(const std::string& archivo) {
  const int lados[] = {16, 20, 24, 32, 40, 48, 64, 128};
  const int cuantos = static_cast<int>(std::size(lados));
  std::string cabecera, imagenes;
  Agregar16(cabecera, 0);
  Agregar16(cabecera, 1);  // an icon
  Agregar16(cabecera, static_cast<unsigned>(cuantos));
  std::uint32_t desplazamiento = 6 + 16 * cuantos;
  for (int lado : lados) {
    const std::string imagen = ImagenDeIcono(Pintar(lado, lado, 128, DibujarIcono).get());
    cabecera += static_cast<char>(lado);
    cabecera += static_cast<char>(lado);
    cabecera += '\0';  // no palette
    cabecera += '\0';
    Agregar16(cabecera, 1);
    Agregar16(cabecera, 32);
    Agregar32(cabecera, static_cast<std::uint32_t>(imagen.size()));
    Agregar32(cabecera, desplazamiento);
    desplazamiento += static_cast<std::uint32_t>(imagen.size());
    imagenes += imagen;
  }
  std::ofstream salida(archivo, std::ios::binary);
  salida << cabecera << imagenes;
  if (!salida.flush()) {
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
  const bool bien = Dibujar(carpeta + "logo.png", 170, 60, DibujarLogo) &&
                    Dibujar(carpeta + "icono.png", 128, 128, DibujarIcono) &&
                    Dibujar(carpeta + "flecha.png", 32, 32, DibujarFlecha) &&
                    Dibujar(carpeta + "cancelar.png", 16, 16, DibujarCancelar) &&
                    Dibujar(carpeta + "cerrar.png", 16, 16, DibujarCerrar) &&
                    Dibujar(carpeta + "reintentar.png", 16, 16, DibujarReintentar) &&
                    DibujarIconoWindows(carpeta + "icono.ico");
  return bien ? 0 : 1;
}
