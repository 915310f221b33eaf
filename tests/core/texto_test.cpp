// The shared text rules: line ends and blanks at the ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "texto.h"

namespace {

using kova::DividirLineas;
using kova::Recortar;
using kova::UnificarFinesDeLinea;

TEST(Texto, FinesDeLinea) {
  struct Caso {
    std::string texto, unificado;
    // A final line end closes its line and opens no other: "uno\n" gives one line, "\n" one empty
    // line, "" none.
    std::vector<std::string> lineas;
  };
  // "\r\n" counts as one end, a lone "\r" or "\n" too, so "a\r\r\nb\n\r" holds four. The NUL row
  // passes its length because a bare literal would stop there.
  const Caso casos[] = {
      {"", "", {}},
      {"uno", "uno", {"uno"}},
      {"uno\n", "uno\n", {"uno"}},
      {"\n", "\n", {""}},
      {"uno\r\ndos\rtres\ncuatro", "uno\ndos\ntres\ncuatro", {"uno", "dos", "tres", "cuatro"}},
      {"a\r\r\nb\n\r", "a\n\nb\n\n", {"a", "", "b", ""}},
      {"\r\n\r\n", "\n\n", {"", ""}},
      {std::string("n\0l\r", 4), std::string("n\0l\n", 4), {std::string("n\0l", 3)}},
  };
  for (const auto& caso : casos) {
    EXPECT_EQ(UnificarFinesDeLinea(caso.texto), caso.unificado) << caso.texto;
    EXPECT_EQ(DividirLineas(caso.texto), caso.lineas) << caso.texto;
  }
}

TEST(Texto, RecortarQuitaBlancosYCaracteresDeControlEnLosExtremos) {
  struct Caso {
    std::string texto, recortado;
  };
  // DEL stops the trimming, so the blank before it stays, while "\x01\x1f " goes from the front.
  const Caso casos[] = {
      {"", ""},
      {" \t\r\n", ""},
      {"arduino.desktop\n", "arduino.desktop"},
      {"\x01\x1f a b \x7f", "a b \x7f"},  // DEL is no control character here
      {std::string("\0x\0", 3), "x"},
      {"\xC3\xB1 ", "\xC3\xB1"},  // bytes of other encodings stay
  };
  for (const auto& caso : casos) EXPECT_EQ(Recortar(caso.texto), caso.recortado) << caso.texto;
}

TEST(Texto, TextoEnUnaLineaUneSusLineasConBlancos) {
  struct Caso {
    std::string texto, linea;
  };
  // A run of line ends becomes one blank and a final one none: "a\r\rb\r\n" has an empty middle
  // line, yet gives "a b".
  const Caso casos[] = {
      {"", ""},
      {"una", "una"},
      {"versión.\rUna versión", "versión. Una versión"},
      {"a\r\rb\r\n", "a b"},
      {"a\r\nb\nc", "a b c"},
  };
  for (const auto& caso : casos) EXPECT_EQ(kova::TextoEnUnaLinea(caso.texto), caso.linea) << caso.texto;
}

}  // namespace
