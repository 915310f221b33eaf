/*
 * Decides how a new entry meets what the target already holds under its name, without touching the
 * file system. Planear rules on top-level entries, and PlanearConservacion applies the same
 * refusals inside the folders that ConservaLoDelUsuario selects.
 */
#include "plan.h"

#include <algorithm>

namespace kova::zip {

Paso Planear(Tipo nuevo, EnDestino anterior) {
  switch (anterior) {
    case EnDestino::Nada: return Paso::Mover;
    case EnDestino::Enlace: return Paso::Intercambiar;
    case EnDestino::Carpeta:
      if (nuevo != Tipo::Carpeta) throw Rechazo{"en el destino hay una carpeta con este nombre"};
      return Paso::Intercambiar;
    case EnDestino::Otro:
      if (nuevo == Tipo::Carpeta) throw Rechazo{"en el destino hay un archivo en lugar de esta carpeta"};
      return Paso::Intercambiar;
  }
  return Paso::Mover;
}

bool ConservaLoDelUsuario(const Enteras& enteras, const std::string& nombre, Tipo nuevo, EnDestino anterior) {
  // With no list in `enteras` the answer is false for every folder; with an empty list it is true
  // for every folder over a folder.
  return enteras && nuevo == Tipo::Carpeta && anterior == EnDestino::Carpeta &&
         std::find(enteras->begin(), enteras->end(), nombre) == enteras->end();
}

Conservacion PlanearConservacion(std::optional<Tipo> nuevo, EnDestino suyo) {
  if (!nuevo) return Conservacion::Llevar;
  // Called only for its throw; the step it returns is not needed here.
  Planear(*nuevo, suyo);
  return *nuevo == Tipo::Carpeta && suyo == EnDestino::Carpeta ? Conservacion::Entrar : Conservacion::Ceder;
}

bool EsNombreDeStaging(const std::string& nombre) {
  const std::string plantilla = kPlantillaStaging;
  // The six trailing X are the variable part; everything before them must match exactly.
  const std::size_t fijo = plantilla.size() - 6;
  if (nombre.size() != plantilla.size() || nombre.compare(0, fijo, plantilla, 0, fijo) != 0) return false;
  for (std::size_t i = fijo; i < nombre.size(); ++i) {
    const char c = nombre[i];
    const bool alfanumerico = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!alfanumerico) return false;
  }
  return true;
}

}  // namespace kova::zip
