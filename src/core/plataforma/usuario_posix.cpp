#include "usuario.h"

#include <pwd.h>
#include <unistd.h>

#include <vector>

namespace kova::plataforma {

namespace {

std::string NombreDeSesion(uid_t uid) {
  const long tam = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> datos(tam > 0 ? static_cast<std::size_t>(tam) : 16384);
  passwd entrada{};
  passwd* hallada = nullptr;
  if (getpwuid_r(uid, &entrada, datos.data(), datos.size(), &hallada) != 0 || hallada == nullptr ||
      hallada->pw_name == nullptr) {
    return "";
  }
  return hallada->pw_name;
}

}  // namespace

Usuario UsuarioDeLaPlataforma() {
  const uid_t uid = getuid();
  return {std::to_string(uid), NombreDeSesion(uid)};
}

}  // namespace kova::plataforma
