// kova_comprobar_paquete <ajustes> <carpeta> <linux32|linux64|windows32|windows64> <temporal>
//
// Run by the packing script before it packs anything. Prints the package
// paths to ship on standard output, one a line, and every finding on
// standard error. Exit status 1 when the package must not be made.
#include <iostream>
#include <string>

#include "comprobacion.h"

int main(int argc, char** argv) {
  const std::string destino = argc == 5 ? argv[3] : "";
  const bool paraLinux = destino == "linux32" || destino == "linux64";
  if (!paraLinux && destino != "windows32" && destino != "windows64") {
    std::cerr << "uso: kova_comprobar_paquete <ajustes> <carpeta> "
                 "<linux32|linux64|windows32|windows64> <temporal>\n";
    return 2;
  }
  const std::string arch = destino.substr(destino.size() - 2);
  const kova::empaquetado::Comprobacion r =
      paraLinux ? kova::empaquetado::ComprobarPaqueteLinux(argv[1], argv[2], arch, argv[4])
            : kova::empaquetado::ComprobarPaqueteWindows(argv[1], argv[2], arch, argv[4]);
  for (const std::string& aviso : r.avisos) std::cerr << "AVISO: " << aviso << "\n";
  for (const std::string& error : r.errores) std::cerr << "ERROR: " << error << "\n";
  for (const std::string& archivo : r.archivos) std::cout << archivo << "\n";
  return r.errores.empty() ? 0 : 1;
}
