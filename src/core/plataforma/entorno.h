// Environment variables by name; an unset variable reads as "".
#pragma once

#include <string>

namespace kova::plataforma {

std::string LeerVariable(const std::string& nombre);

}  // namespace kova::plataforma
