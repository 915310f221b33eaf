// The record a finished installation leaves for its user, beside the saved
// log: which package (the installer's version and its two archives'
// digests) put the library and the tool into which sketchbook, and where
// the IDE named that sketchbook. With it a run at every login (--una-vez)
// only checks, in a moment, that this package's installation is still in
// place where the IDE looks, and installs again when it is not: another
// package, another archive, a library removed, the sketchbook moved in the
// IDE's preferences.
#pragma once

#include <optional>
#include <string>

#include "configuracion.h"

namespace kova::constancia {

inline constexpr const char* kArchivo = "instalado.ini";

struct Constancia {
  std::string version;      // the installer's, which is the package's
  std::string libreria;     // SHA-256 of the library's archive
  std::string herramienta;  // SHA-256 of the tool's archive
  std::string sketchbook;
  // The file the IDE named its sketchbook in: the classic IDE's
  // preferences.txt, IDE 2's arduino-cli.yaml ("" when it has none).
  std::string ajustesIde;
  bool moderno = false;
  bool operator==(const Constancia&) const = default;
};

// Where the installation went: the sketchbook and where the IDE names it.
struct Destino {
  std::string sketchbook;
  std::string ajustesIde;
  bool moderno = false;
};

// This package's record for `destino`; nothing when an archive cannot be
// read.
std::optional<Constancia> DeEstePaquete(const configuracion::Configuracion& ajustes, const Destino& destino);

// The record as its file holds it, and back; nothing for a text that is
// not a whole record.
std::string Texto(const Constancia& constancia);
std::optional<Constancia> DesdeTexto(const std::string& texto);

// Keeps the record in the user's state folder, replacing the earlier one
// in one rename. Never throws: a failure is one diagnostic line, and the
// next run with --una-vez installs again.
void Guardar(const Constancia& constancia);

// True when the state folder's record is this package's, the IDE still
// names its sketchbook, and the library and the tool are still there.
// IDE 2's places depend on the system: sisop::DetectarSisOp first.
bool SigueInstalado(const configuracion::Configuracion& ajustes);

}  // namespace kova::constancia
