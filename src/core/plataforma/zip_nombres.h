// Member names and the table of what an extraction has made in staging:
// the checks that keep every member inside the target and every path free
// of links. They hold on every platform; each platform's extractor adds
// its own refusals and makes the files.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace kova::plataforma::zip {

// A member or an archive refused for what it is. The extractor adds the
// archive's name and, where there is one, the member's.
struct Rechazo {
  std::string motivo;
};

// Turns a member name into a clean relative path with "/" separators
// ("a//b/./c/" gives "a/b/c", "./" gives "" for the target itself).
// Throws Rechazo for an absolute name or a ".." component.
std::string RutaRelativa(const std::string& nombre);

// The part of a relative path before its first "/": the top-level entry
// of the target it belongs to.
std::string Superior(const std::string& rel);

enum class Tipo { Carpeta, Archivo, Enlace };

// Everything made in staging so far, by relative path. As the table knows
// what each path is, "written through a link" is a look-up, and no path in
// staging is ever resolved through something the extraction did not make.
class TablaStaging {
public:
  // The folders still to be made on the way to `rel`, and `rel` itself when
  // `incluida`, parents first; they count as made from now on. Throws
  // Rechazo when a link or a file of the archive stands on the way.
  std::vector<std::string> CarpetasPorCrear(const std::string& rel, bool incluida);

  // Before a file or link member takes `rel`: true when an earlier member
  // of that name is to be removed first (it is forgotten here). Throws
  // Rechazo when that earlier member is a folder.
  bool Liberar(const std::string& rel);

  void Anotar(const std::string& rel, Tipo tipo) { entradas_.insert_or_assign(rel, tipo); }

  // The top-level entries with their types, in name order.
  std::vector<std::pair<std::string, Tipo>> Superiores() const;

private:
  std::map<std::string, Tipo> entradas_;
};

}  // namespace kova::plataforma::zip
