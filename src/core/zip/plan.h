// How an extracted archive takes the place of what the target held.
//
// Everything is extracted into a hidden staging folder beside the target
// and verified there. Then each top-level entry of the archive replaces
// the entry of the same name in the target as a whole, in one rename: an
// exchange where the file system offers one, so the earlier entry moves
// aside in the same step; otherwise the earlier entry is renamed aside
// first and put back if the second rename fails. Only then are the earlier
// entries removed. A crash at any point leaves, for each top-level entry,
// the whole earlier copy or the whole new one, or the earlier one aside in
// a hidden staging folder, whose record lets the next extraction beside
// the same target put it back before it removes that folder (restos.h). Entries of the target the archive does not name stay as they
// are.
//
// These rules hold on every platform; the file operations are each
// platform's own.
#pragma once

#include <optional>
#include <string>

#include "nombres.h"
#include "zip.h"

namespace kova::zip {

// What the target holds under a top-level name of the archive.
enum class EnDestino { Nada, Carpeta, Enlace, Otro };

enum class Paso {
  Mover,         // nothing there: the new entry is renamed into place
  Intercambiar,  // the new entry takes the place of the earlier one
};

// Decides the step for one top-level entry. Where the archive and the
// target disagree on folder versus file nothing of the user's is removed to
// make room: throws Rechazo. A link of the user's is replaced as a link,
// never followed.
Paso Planear(Tipo nuevo, EnDestino anterior);

// Whether the target's folder under the top-level name `nombre` keeps the
// user's entries in the new copy (zip.h, Enteras): a folder of the archive
// over a folder of the target, not named to be replaced whole.
bool ConservaLoDelUsuario(const Enteras& enteras, const std::string& nombre, Tipo nuevo, EnDestino anterior);

// What becomes of an entry of the user's below such a folder.
enum class Conservacion {
  Llevar,  // the new copy has nothing there: the user's entry goes into it
  Entrar,  // a folder in both: the same, one level down
  Ceder,   // the archive's entry takes its place, as at the top level
};

// Decides it from what the new copy has there (nullopt: nothing) and what
// the user has; throws Rechazo where Planear would.
Conservacion PlanearConservacion(std::optional<Tipo> nuevo, EnDestino suyo);

// Staging folders are named by this template (mkdtemp's six X), hidden, and
// hold two folders: the extracted archive, and the place where earlier
// entries are put aside when the file system cannot exchange two names.
inline constexpr const char* kPlantillaStaging = ".kova-temporal-XXXXXX";
inline constexpr const char* kExtraido = "nuevo";
inline constexpr const char* kAparte = "anterior";

// True for a name that this installer's staging template can produce.
bool EsNombreDeStaging(const std::string& nombre);

}  // namespace kova::zip
