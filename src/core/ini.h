// A read-only INI reader: section names in square brackets, then
// key=value lines. Section and key names match regardless of letter case;
// a value of two or more characters enclosed in the same quote character
// (double or single) is given without them; a present key with an empty
// value gives "", not the default. Blanks around names and values are
// dropped; lines starting with ';' or '#' are comments. When a key appears
// twice in a section, the first one counts.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace kova {

class IniArchivo {
public:
  // A missing file reads as an empty one. A file that exists but cannot be
  // read throws ErrorES.
  explicit IniArchivo(const std::string& camino);

  static IniArchivo DesdeTexto(const std::string& texto);

  std::string LeerTexto(const std::string& seccion, const std::string& clave,
                        const std::string& defecto) const;

  // The keys present in a section, lower-cased, in alphabetical order.
  std::vector<std::string> Claves(const std::string& seccion) const;

private:
  IniArchivo() = default;
  void Analizar(const std::string& texto);

  // Keyed by lower-cased section, then lower-cased key.
  std::map<std::string, std::map<std::string, std::string>> valores_;
};

}  // namespace kova
