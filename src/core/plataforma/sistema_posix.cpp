/*
 * Joins the distribution's name and the kernel's uname fields into one line; when either half
 * cannot be read, the other stands alone.
 */
#include "sistema.h"

#include <sys/utsname.h>

#include "archivos.h"
#include "texto.h"

namespace kova::plataforma {

namespace {

// The distribution's own name for itself, from os-release; "" without one.
std::string NombreDistribucion() {
  // The second path is tried when the first is unreadable or has no PRETTY_NAME line.
  for (const char* archivo : {"/etc/os-release", "/usr/lib/os-release"}) {
    std::string texto;
    try {
      texto = LeerArchivo(archivo);
    } catch (const ErrorES&) {
      continue;
    }
    const std::string clave = "PRETTY_NAME=";
    for (const std::string& linea : DividirLineas(texto)) {
      if (!linea.starts_with(clave)) continue;
      std::string valor = linea.substr(clave.size());
      // Only a matching pair of quotes is removed; the size check keeps a lone quote from counting
      // as both ends.
      if (valor.size() >= 2 && (valor.front() == '"' || valor.front() == '\'') &&
          valor.back() == valor.front()) {
        valor = valor.substr(1, valor.size() - 2);
      }
      return valor;
    }
  }
  return "";
}

}  // namespace

std::string DescripcionSistema() {
  std::string descripcion = NombreDistribucion();
  utsname nucleo{};
  if (uname(&nucleo) == 0) {
    if (!descripcion.empty()) descripcion += ", ";
    descripcion += std::string(nucleo.sysname) + " " + nucleo.release + " " + nucleo.machine;
  }
  return descripcion;
}

}  // namespace kova::plataforma
