// A folder's entries, on every platform.
#include <gtest/gtest.h>

#include <algorithm>

#include "entorno_prueba.h"
#include "plataforma/archivos.h"

namespace kova::prueba {

namespace {

// Lists a folder holding two files and a subfolder, expecting bare names without "." or "..", and
// an empty list for a missing folder.
TEST_F(PruebaKova, ListarCarpetaDaSusEntradasYNadaSiNoExiste) {
  Escribir("lista/uno.txt", "1");
  Escribir("lista/Canción.AppImage", "2");
  plataforma::CrearCarpetas(Ruta("lista/sub"));
  std::vector<std::string> nombres = plataforma::ListarCarpeta(Ruta("lista"));
  // Listing order is not relied on; "C" sorts before lowercase.
  std::sort(nombres.begin(), nombres.end());
  EXPECT_EQ(nombres, (std::vector<std::string>{"Canción.AppImage", "sub", "uno.txt"}));
  EXPECT_TRUE(plataforma::ListarCarpeta(Ruta("no-existe")).empty());
}

}  // namespace

}  // namespace kova::prueba
