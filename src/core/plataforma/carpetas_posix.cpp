/*
 * Builds the per-user folders from environment variables, with the home folder as fallback for the
 * state folder; an unknown base gives "" rather than a relative path.
 */
#include "carpetas.h"

#include "entorno.h"
#include "usuario.h"

namespace kova::plataforma {

std::string CarpetaConfiguracionUsuario() {
  std::string carpeta = LeerVariable("LOCALAPPDATA");
  if (carpeta.empty()) return "";
  char ultimo = carpeta.back();
  if (ultimo != '/' && ultimo != '\\') carpeta += '\\';
  return carpeta;
}

std::string CarpetaEstadoInstalador() {
  std::string estado = LeerVariable("XDG_STATE_HOME");
  // A relative value is invalid for the base-directory rules and ignored.
  if (estado.empty() || estado.front() != '/') {
    const std::string casa = UsuarioDelProceso().casa;
    if (casa.empty()) return "";
    estado = casa + "/.local/state";
  }
  // With casa "/home/maria" and no XDG_STATE_HOME, this gives
  // "/home/maria/.local/state/kova-installer/".
  if (estado.back() != '/') estado += '/';
  return estado + "kova-installer/";
}

std::string CarpetaDocumentos() { return ""; }

}  // namespace kova::plataforma
