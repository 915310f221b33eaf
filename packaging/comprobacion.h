// The check a package goes through before it is packed: a maker who forgot
// an archive, or zipped the wrong folder, learns it here and not from the
// users. Settings and archive names are read with the installer's own code,
// and each archive is unpacked with the installer's own extractor, so what
// passes here is what the installer will find.
#pragma once

#include <string>
#include <vector>

namespace kova::empaquetado {

struct Comprobacion {
  // Package paths to ship, as the installer names them ("installer/cv/...").
  std::vector<std::string> archivos;
  // Each one stops the packing.
  std::vector<std::string> errores;
  // Worth telling the maker; the package is still made.
  std::vector<std::string> avisos;
};

// Checks a maker's package folder (the folder that holds "installer/")
// against a settings file, for the Linux installer of the architecture
// `arch` ("32" or "64"). The library and the tool archive must be there;
// the IDE package must be there only when the settings force its
// installation. Every archive present must unpack whole with the
// installer's extractor and hold the files the installer looks for.
// Archives are unpacked under `temporal`, which is removed afterwards.
Comprobacion ComprobarPaqueteLinux(const std::string& ajustes, const std::string& carpeta,
                                   const std::string& arch, const std::string& temporal);

// The same for the Windows installer: the library and the tool archive as
// on Linux; the IDE's installer program must be there only when the
// settings force its installation, and the three driver installers for
// `arch` should be (each one missing is only a warning: users who accept
// the drivers are told to install that one by hand).
Comprobacion ComprobarPaqueteWindows(const std::string& ajustes, const std::string& carpeta,
                                     const std::string& arch, const std::string& temporal);

}  // namespace kova::empaquetado
