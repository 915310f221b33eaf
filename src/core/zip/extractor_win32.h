// The Windows extractor's parts: reading the archive and making its members
// in staging (lectura_win32.cpp), and the staging folder with the swap
// into the target (staging_win32.cpp). One thread does it all; the
// packages a Windows machine unpacks are the small library and tool
// archives.
//
// Windows has no exchange of two names in one step. Each earlier top-level
// entry is renamed aside into the staging folder, the new one is renamed
// into its place, and the earlier one comes back if that fails; only after
// every entry is in are the earlier ones removed. Between the two renames
// neither copy is in place: if the installer dies just then, the staging
// folder it leaves behind holds the earlier copy, and the next extraction
// beside the same target puts it back before it removes that leftover
// (the staging folder's record, restos.h). An earlier copy that cannot be
// put back is never removed: the error says where it lies.
#pragma once

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "plataforma/manija_win32.h"
#include "zip.h"
#include "nombres.h"
#include "plan.h"
#include "recorrido.h"

namespace kova::zip {

// The extractor's steps are written in the platform layer's own terms:
// its descriptors or handles, its opens and its error texts.
using namespace kova::plataforma;

// A time as the file calls take it.
LARGE_INTEGER TiempoWindows(const Momento& momento);

// Gives an open file or folder its access and modification times and, when
// `atributos` is not 0, its attributes. False when the system refuses.
bool DarTiempos(HANDLE h, const Momentos& momentos, DWORD atributos = 0);

// `carpeta` + "\" + `rel`, with every "/" of `rel` turned into "\".
std::wstring Unir(const std::wstring& carpeta, const std::string& rel);

// The hidden staging folder beside the target, with its record
// (restos.h), held open against the clean-up of other extractions and
// removed with everything in it when the extraction ends, well or badly,
// once any earlier entry it holds aside is back in place. Making one first
// settles the leftovers of interrupted extractions in the same folder the
// same way; one that a running extraction holds is left alone.
class Staging {
public:
  // `padre` is where staging goes (a full path), `destino` the target's
  // name there, "." for `padre` itself. Throws Rechazo when the folder
  // cannot be made.
  Staging(const std::wstring& padre, const std::string& destino);
  Staging(const Staging&) = delete;
  Staging& operator=(const Staging&) = delete;
  ~Staging();

  // Where the archive is extracted.
  const std::wstring& extraido() const { return extraido_; }

  // Puts each top-level entry of `superiores` into the folder `destino`
  // (`mostrado` is its name as the caller gave it), after checking every
  // one against what is there and carrying into the new copy what the
  // user keeps in a folder not in `enteras` (zip.h); then gives the
  // top-level folders of `atributos` their own times and removes the
  // earlier entries. Throws Rechazo (the member in `miembro`) with the
  // target as it was.
  std::vector<Reemplazada> Cambiar(const std::vector<std::pair<std::string, Tipo>>& superiores,
                                   const Enteras& enteras, const std::wstring& destino, const std::string& mostrado,
                                   const std::vector<std::pair<std::string, AtributosCarpeta>>& atributos,
                                   std::string& miembro);

private:
  std::wstring padre_;
  std::wstring nombre_;
  std::wstring camino_;  // the staging folder itself
  std::wstring extraido_;
  std::wstring aparte_;
  Manija cerrojo_;  // open without shared deletion: nobody else removes it
};

}  // namespace kova::zip
