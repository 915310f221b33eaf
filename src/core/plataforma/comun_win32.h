// Helpers shared by the Win32 layers. Texts are UTF-8 inside the
// installer and UTF-16 towards the Win32 API.
#pragma once

#include <string>

namespace kova::plataforma {

// Invalid UTF-8 becomes U+FFFD; "" gives L"".
std::wstring Ancho(const std::string& texto);

// Unpaired surrogates become U+FFFD; L"" gives "".
std::string Utf8(const std::wstring& ancho);

// `camino` made absolute against the working folder (GetFullPathNameW,
// which also turns "/" into "\"); unchanged when that fails.
std::wstring CaminoCompleto(const std::wstring& camino);

// The system's text for a Win32 error code, without its final line end
// ("El sistema no puede encontrar el archivo especificado." ...).
std::string TextoErrorWindows(unsigned long codigo);

}  // namespace kova::plataforma
