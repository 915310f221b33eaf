// The hostile and damaged archives that every platform's extractor must
// refuse whole: an ErrorZip naming the archive (and the member where there
// is one), nothing changed anywhere in the case's folder, no staging folder
// left. Each platform's test adds its own cases to the common ones.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "entorno_prueba.h"
#include "zip_prueba.h"

namespace kova::prueba {

struct CasoHostil {
  std::string nombre;
  std::vector<MiembroZip> miembros;
  // What the error must name besides the archive. "@FUERA@" stands, here
  // and in member names and link targets, for the case's folder outside
  // the target.
  std::string miembroEnMensaje;
  OpcionesZip opciones = {};
  std::function<void(const std::string& zip)> danar = {};
};

// The cases of every platform. `largoMaximo`: the longest path the
// platform's file calls take, which a member must not exceed.
std::vector<CasoHostil> CasosHostiles(std::size_t largoMaximo);

// Member names that Windows cannot hold or would read as something other
// than a path below the target, each with the part of it that the error
// must name.
struct NombreHostil {
  std::string nombre;
  std::string enMensaje;
};
const std::vector<NombreHostil>& NombresHostilesWindows();

// Runs each case in a folder of its own under the test's folder, with
// "fuera/secreto" outside the target, "dest/viejo.txt" and
// "dest/sub/otro.txt" in it, and whatever `preparar` adds to the case's
// folder.
void ComprobarHostiles(PruebaKova& prueba, std::vector<CasoHostil> casos,
                       const std::function<void(const std::string& base)>& preparar = {});

}  // namespace kova::prueba
