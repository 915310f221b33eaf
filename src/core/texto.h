// Text rules that every layer shares: where lines end, and what counts as
// blank at the ends of a text.
#pragma once

#include <string>
#include <vector>

namespace kova {

// The line end of a text file written for the user, in the system's own
// convention.
#ifdef _WIN32
inline constexpr char kFinDeLineaDelSistema[] = "\r\n";
#else
inline constexpr char kFinDeLineaDelSistema[] = "\n";
#endif

// Text from bytes that may start with a byte-order mark: UTF-8's is
// dropped, UTF-16's (either order) selects that encoding, converted to
// UTF-8; other bytes are kept as they are.
std::string TextoSegunSuMarca(std::string bytes);

// Every CR LF and every lone CR becomes one LF; LF stays. This is the one
// rule for line ends in any text the installer reads or shows. Works in
// place, jumping from one CR to the next, so that tens of megabytes of a
// program's output cost one pass.
std::string UnificarFinesDeLinea(std::string texto);

// Splits text into lines at CR LF, lone LF and lone CR; a line end at the
// very end does not start a further line.
std::vector<std::string> DividirLineas(const std::string& texto);

// A text of several lines on one line, for a terminal or a log of one line
// per entry: its line breaks (the "\r" of the boxes' texts among them)
// become blanks, empty lines are dropped. A bare CR would otherwise send a
// terminal back to the line's start and overprint it.
std::string TextoEnUnaLinea(const std::string& texto);

// `texto` without blanks and control characters (every byte up to and
// including the blank) at either end; bytes of other encodings are kept.
std::string Recortar(const std::string& texto);

// `item` as one word of a POSIX shell line, whatever it holds: in single
// quotes, each of its own quotes written as '\''.
std::string CitarParaShell(const std::string& item);

// `texto` with the ASCII capitals in lower case; every other byte kept.
std::string Minusculas(std::string texto);

}  // namespace kova
