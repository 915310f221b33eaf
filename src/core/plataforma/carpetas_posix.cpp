#include "carpetas.h"

#include "entorno.h"

namespace kova::plataforma {

std::string CarpetaConfiguracionUsuario() {
  std::string carpeta = LeerVariable("LOCALAPPDATA");
  if (carpeta.empty()) return "";
  char ultimo = carpeta.back();
  if (ultimo != '/' && ultimo != '\\') carpeta += '\\';
  return carpeta;
}

}  // namespace kova::plataforma
