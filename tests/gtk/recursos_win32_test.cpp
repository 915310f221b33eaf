// The Windows build takes its pictures from src/win32/recursos, where they
// are kept so that it needs no GTK; they must be what the drawing program
// draws now (cmake --build build --target recursos_win32 copies them).
// PNG files are compared by their pixels, which do not depend on the
// compressor's version; the icon file is written byte by byte from pixels.
#include <cairo.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

std::string Bytes(const std::string& camino) {
  std::ifstream archivo(camino, std::ios::binary);
  return {std::istreambuf_iterator<char>(archivo), std::istreambuf_iterator<char>()};
}

// Width, height and the rows of pixels, or "" when it cannot be read.
std::string Pixeles(const std::string& camino) {
  cairo_surface_t* imagen = cairo_image_surface_create_from_png(camino.c_str());
  std::string datos;
  if (cairo_surface_status(imagen) == CAIRO_STATUS_SUCCESS) {
    const int ancho = cairo_image_surface_get_width(imagen);
    const int alto = cairo_image_surface_get_height(imagen);
    const int paso = cairo_image_surface_get_stride(imagen);
    const auto* filas = reinterpret_cast<const char*>(cairo_image_surface_get_data(imagen));
    datos = std::to_string(ancho) + "x" + std::to_string(alto) + ":";
    for (int y = 0; y < alto; ++y) datos.append(filas + y * paso, static_cast<std::size_t>(ancho) * 4);
  }
  cairo_surface_destroy(imagen);
  return datos;
}

TEST(RecursosWin32, SonLosQueDibujaElPrograma) {
  for (const char* png : {"logo.png", "flecha.png", "cancelar.png", "cerrar.png", "reintentar.png"}) {
    const std::string dibujado = Pixeles(std::string(KOVA_PNG_DIR) + "/" + png);
    ASSERT_FALSE(dibujado.empty()) << png;
    EXPECT_TRUE(dibujado == Pixeles(std::string(KOVA_RECURSOS_WIN32) + "/" + png))
        << png << " differs from the drawing: run the target recursos_win32 and commit";
  }
  const std::string icono = Bytes(std::string(KOVA_PNG_DIR) + "/icono.ico");
  ASSERT_FALSE(icono.empty());
  EXPECT_TRUE(icono == Bytes(std::string(KOVA_RECURSOS_WIN32) + "/icono.ico"))
      << "icono.ico differs from the drawing: run the target recursos_win32 and commit";
}

}  // namespace
