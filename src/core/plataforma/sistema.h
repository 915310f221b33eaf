// What the machine is, in words, for a log that someone else will read.
#pragma once

#include <string>

namespace kova::plataforma {

// One line naming the operating system, its version and the processor, for
// example "Debian GNU/Linux 12 (bookworm), Linux 6.1.0-18-amd64 x86_64" or
// "Windows 10.0.19045 x64". Parts that cannot be read are left out.
std::string DescripcionSistema();

}  // namespace kova::plataforma
