// The registry each platform provides; registro.cpp hands it out unless a
// test has put a fake in its place.
#pragma once

#include "registro.h"

namespace kova::plataforma {

const Registro& RegistroDePlataforma();

}  // namespace kova::plataforma
