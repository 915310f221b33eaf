// Member names and the table of what an extraction has made in staging:
// the checks that keep every member inside the target and every path free
// of links. They hold on every platform; each platform's extractor adds
// its own refusals and makes the files.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace kova::zip {

// A member or an archive refused for what it is. The extractor adds the
// archive's name and, where there is one, the member's.
struct Rechazo {
  std::string motivo;
};

// Turns a member name into a clean relative path with "/" separators
// ("a//b/./c/" gives "a/b/c", "./" gives "" for the target itself).
// Throws Rechazo for an absolute name or a ".." component.
std::string RutaRelativa(const std::string& nombre);

// A name stored without the UTF-8 flag, as UTF-8, where it is code page
// 437: the ZIP format has such names so, and Windows' tools write them so.
std::string Cp437AUtf8(const std::string& bytes);

// The name without its trailing "/" (a folder member's).
std::string SinBarraFinal(std::string nombre);

// The part of a relative path before its first "/": the top-level entry
// of the target it belongs to.
std::string Superior(const std::string& rel);

// Windows' own refusals of a member name as the archive stores it, made
// before RutaRelativa: a name that Windows would read as something other
// than a plain path below the target, or could not hold. Refused: network
// and device paths (two slashes or backslashes first: \\server\share,
// \\.\COM1, //server/share), drive letters ("C:/x", "C:"), backslashes,
// ":" anywhere else (an alternate data stream, "a:b" too), the characters Windows forbids
// in names (< > " | ? * and control characters), a component ending in a
// dot or a blank ("a.", "b ", "..."), and the reserved device names, alone
// or with an extension and in any letter case: CON PRN AUX NUL CONIN$
// CONOUT$ COM1-COM9 LPT1-LPT9 (also with the superscript digits 1, 2, 3).
// Throws Rechazo.
void ComprobarNombreWindows(const std::string& nombre);

// Folds a relative path for comparisons that ignore letter case.
using Plegado = std::string (*)(const std::string&);

enum class Tipo { Carpeta, Archivo, Enlace };

// Everything made in staging so far, by relative path. As the table knows
// what each path is, "written through a link" is a look-up, and no path in
// staging is ever resolved through something the extraction did not make.
class TablaStaging {
public:
  // With `plegado`, two paths that fold alike are one place, as on a file
  // system that ignores letter case: a path that differs from one already
  // made only in letter case is refused.
  explicit TablaStaging(Plegado plegado = nullptr) : plegado_(plegado) {}

  // The folders still to be made on the way to `rel`, and `rel` itself when
  // `incluida`, parents first; they count as made from now on. Throws
  // Rechazo when a link or a file of the archive stands on the way.
  std::vector<std::string> CarpetasPorCrear(const std::string& rel, bool incluida);

  // Before a file or link member takes `rel`: true when an earlier member
  // of that name is to be removed first (it is forgotten here). Throws
  // Rechazo when that earlier member is a folder.
  bool Liberar(const std::string& rel);

  // Records what `rel` now is. Throws Rechazo when `rel` differs from a
  // path already made only in letter case (with a `plegado`).
  void Anotar(const std::string& rel, Tipo tipo);

  // The top-level entries with their types, in name order.
  std::vector<std::pair<std::string, Tipo>> Superiores() const;

private:
  void ComprobarMayusculas(const std::string& rel);

  Plegado plegado_;
  std::map<std::string, Tipo> entradas_;
  std::map<std::string, std::string> plegadas_;  // folded path -> path as made
};

}  // namespace kova::zip
