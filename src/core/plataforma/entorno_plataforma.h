// What each platform's environment layer provides to entorno.cpp.
#pragma once

namespace kova::plataforma {

bool WineDetectado();

}  // namespace kova::plataforma
