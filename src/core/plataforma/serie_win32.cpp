/*
 * Answers both serial queries with empty lists, without asking the system.
 */
#include "serie.h"

namespace kova::plataforma {

std::vector<NodoSerie> NodosSerieUsb() { return {}; }

std::vector<IdUsb> DispositivosUsb() { return {}; }

}  // namespace kova::plataforma
