// The command runner's rules that touch no process: splitting and quoting
// command lines, the texts of its codes and the decoding of what a program
// printed. The same on every platform.
#include "ejecutor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kova;

namespace {

// One command line and the items it must split into. An empty list means no items at all, which
// differs from a list holding one empty item.
struct CasoDivision {
  std::string comando;
  std::vector<std::string> items;
};

class DivisionComando : public ::testing::TestWithParam<CasoDivision> {};

TEST_P(DivisionComando, DaLosItemsEsperados) {
  EXPECT_EQ(sisop::DividirComando(GetParam().comando), GetParam().items)
      << "command line: [" << GetParam().comando << "]";
}

// Each blank outside quotes ends an item, so "prog  a b" has an empty second item and a blank at
// the end adds an empty last one. A quote groups only at an item's start: a"b keeps it as text.
// Inside quotes a doubled quote stands for one, and a missing closing quote takes the rest of the
// line.
INSTANTIATE_TEST_SUITE_P(
    Ejemplos, DivisionComando,
    ::testing::Values(
        CasoDivision{"/bin/uname -m ", {"/bin/uname", "-m", ""}},
        CasoDivision{"/usr/bin/which arduino ", {"/usr/bin/which", "arduino", ""}},
        CasoDivision{"winedbg --command \"info process\"", {"winedbg", "--command", "info process"}},
        CasoDivision{"tasklist /FI \"IMAGENAME eq javaw.exe\" /FO \"CSV\" /NH",
                     {"tasklist", "/FI", "IMAGENAME eq javaw.exe", "/FO", "CSV", "/NH"}},
        CasoDivision{"prog  a b", {"prog", "", "a", "b"}},
        CasoDivision{"prog a  ", {"prog", "a", "", ""}},
        CasoDivision{"prog a\"b c", {"prog", "a\"b", "c"}},
        CasoDivision{"prog \"a\"\"b\"", {"prog", "a\"b"}},
        CasoDivision{"prog \"a\"b", {"prog", "a", "b"}},
        CasoDivision{"prog \"abc def", {"prog", "abc def"}},
        CasoDivision{"prog \"\" x", {"prog", "", "x"}},
        CasoDivision{" prog", {"", "prog"}},
        CasoDivision{"a\tb", {"a\tb"}},
        CasoDivision{"", {}}));

// The quoted item sits between two plain ones, so quoting that ended early or late would change
// the count or spoil "siguiente".
TEST(CitarArgumento, VuelveIntactoTrasDividir) {
  for (std::string item : {"simple", "con blanco", "con \"comillas\"", "\"", "fin\"", " ", "a  b"}) {
    auto items = sisop::DividirComando("prog " + sisop::CitarArgumento(item) + " siguiente");
    // Stops the test before the indexing below could read past the end.
    ASSERT_EQ(items.size(), 3u) << item;
    EXPECT_EQ(items[1], item);
    EXPECT_EQ(items[2], "siguiente");
  }
}

// Only -1 has a text of its own among the negative codes here; -2 and -5 are printed as numbers.
TEST(TextoCodigoSalida, Tabla) {
  EXPECT_EQ(sisop::TextoCodigoSalida(-1), "Program not running");
  EXPECT_EQ(sisop::TextoCodigoSalida(0), "OK");
  EXPECT_EQ(sisop::TextoCodigoSalida(2), "Runtime code 2");
  EXPECT_EQ(sisop::TextoCodigoSalida(-5), "Runtime code -5");
  EXPECT_EQ(sisop::TextoCodigoSalida(-2), "Runtime code -2");
}

TEST(DecodificarSalida, FinesDeLineaYMarcas) {
  struct Caso {
    std::string bytes, texto;
  };
  // Text that is not empty gains a final newline if it lacks one, and a lone \r also ends a line.
  // The UTF-16 cases give their length because a plain literal would stop at its first zero byte.
  // In the surrogate case, D83D and DE00 combine to U+1F600, four bytes in UTF-8.
  const Caso casos[] = {
      {"", ""},
      {"x86_64\n", "x86_64\n"},
      {"uno\r\ndos", "uno\ndos\n"},
      {"a\rb\r\n\nc\r", "a\nb\n\nc\n"},
      {"\xEF\xBB\xBFhola\r\n", "hola\n"},
      {std::string("\xFF\xFEh\0o\0l\0a\0\r\0\n\0", 14), "hola\n"},
      {std::string("\xFE\xFF\0\xF1\0a", 6), "\xC3\xB1" "a\n"},
      {std::string("\xFF\xFE\x3D\xD8\x00\xDE", 6), "\xF0\x9F\x98\x80\n"},  // surrogate pair
      {"sin marca \xF1", "sin marca \xF1\n"},  // other bytes pass unchanged
  };
  for (const auto& c : casos) EXPECT_EQ(sisop::DecodificarSalida(c.bytes), c.texto);
}

}  // namespace
