#include "carpetas.h"

#include <pwd.h>
#include <unistd.h>

#include "entorno.h"

namespace kova::plataforma {

std::string CarpetaConfiguracionUsuario() {
  std::string carpeta = LeerVariable("LOCALAPPDATA");
  if (carpeta.empty()) return "";
  char ultimo = carpeta.back();
  if (ultimo != '/' && ultimo != '\\') carpeta += '\\';
  return carpeta;
}

namespace {

// HOME, or the home folder the user database gives when it is unset.
std::string CarpetaCasa() {
  std::string casa = LeerVariable("HOME");
  if (!casa.empty()) return casa;
  const passwd* usuario = getpwuid(getuid());
  return usuario != nullptr && usuario->pw_dir != nullptr ? usuario->pw_dir : "";
}

}  // namespace

std::string CarpetaEstadoInstalador() {
  std::string estado = LeerVariable("XDG_STATE_HOME");
  // A relative value is invalid for the base-directory rules and ignored.
  if (estado.empty() || estado.front() != '/') {
    const std::string casa = CarpetaCasa();
    if (casa.empty()) return "";
    estado = casa + "/.local/state";
  }
  if (estado.back() != '/') estado += '/';
  return estado + "kova-installer/";
}

}  // namespace kova::plataforma
