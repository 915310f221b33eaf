// The record an installation leaves for --una-vez: written and read back,
// and refused when incomplete.
#include "constancia.h"

#include <gtest/gtest.h>

namespace kova::prueba {
namespace {

TEST(Constancia, SeLeeComoSeEscribioConBlancosEnLasRutas) {
  const constancia::Constancia escritas[] = {
      {"1.2.9", std::string(64, 'a'), std::string(64, 'b'), " /home/ana/Mis Proyectos ",
       " /home/ana/.arduino15/preferences.txt ", false},
      {"1.2.9", std::string(64, 'a'), std::string(64, 'b'), "/home/ana/Arduino", "", true},
  };
  for (const auto& escrita : escritas) {
    EXPECT_EQ(constancia::DesdeTexto(constancia::Texto(escrita)), escrita) << constancia::Texto(escrita);
  }
}

TEST(Constancia, UnaConstanciaIncompletaNoCuenta) {
  for (const char* texto : {"", "[Instalado]\nVersion=1.2.9\nLibreria=a\nHerramienta=b\n",
                            "[Instalado]\nVersion=1.2.9\nLibreria=a\nHerramienta=\nSketchbook=/x\n",
                            "[Otra]\nVersion=1.2.9\nLibreria=a\nHerramienta=b\nSketchbook=/x\n",
                            // Written before the record named the IDE's settings file.
                            "[Instalado]\nVersion=1.2.9\nLibreria=a\nHerramienta=b\nSketchbook=/x\n",
                            "[Instalado]\nVersion=1.2.9\nLibreria=a\nHerramienta=b\nSketchbook=/x\nAjustesIde=/p\nIde2=si\n",
                            // The classic IDE always names its sketchbook in a file.
                            "[Instalado]\nVersion=1.2.9\nLibreria=a\nHerramienta=b\nSketchbook=/x\nIde2=0\n"}) {
    EXPECT_EQ(constancia::DesdeTexto(texto), std::nullopt) << texto;
  }
}

}  // namespace
}  // namespace kova::prueba
