// The installer's version as the window shows it and the saved log names it.
#pragma once

namespace kova {

inline constexpr const char* kTextoVersion = "versión " KOVA_VERSION;

}  // namespace kova
