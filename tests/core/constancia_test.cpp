// The record an installation leaves for --una-vez: written and read back,
// and refused when incomplete.
#include "constancia.h"

#include <gtest/gtest.h>

namespace kova::prueba {
namespace {

TEST(Constancia, SeLeeComoSeEscribioConBlancosEnElSketchbook) {
  const constancia::Constancia escrita{"1.2.9", std::string(64, 'a'), std::string(64, 'b'), " /home/ana/Mis Proyectos "};
  EXPECT_EQ(constancia::DesdeTexto(constancia::Texto(escrita)), escrita);
}

TEST(Constancia, UnaConstanciaIncompletaNoCuenta) {
  for (const char* texto : {"", "[Instalado]\nVersion=1.2.9\nLibreria=a\nHerramienta=b\n",
                            "[Instalado]\nVersion=1.2.9\nLibreria=a\nHerramienta=\nSketchbook=/x\n",
                            "[Otra]\nVersion=1.2.9\nLibreria=a\nHerramienta=b\nSketchbook=/x\n"}) {
    EXPECT_EQ(constancia::DesdeTexto(texto), std::nullopt) << texto;
  }
}

}  // namespace
}  // namespace kova::prueba
