#include "usuario.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "entorno.h"
#include "raiz.h"

namespace kova::plataforma {

namespace {

struct EntradaDeUsuario {
  std::string nombre;
  std::string casa;
};

EntradaDeUsuario BuscarEntrada(uid_t uid) {
  const long tam = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> datos(tam > 0 ? static_cast<std::size_t>(tam) : 16384);
  passwd entrada{};
  passwd* hallada = nullptr;
  if (getpwuid_r(uid, &entrada, datos.data(), datos.size(), &hallada) != 0 || hallada == nullptr) {
    return {};
  }
  return {hallada->pw_name ? hallada->pw_name : "", hallada->pw_dir ? hallada->pw_dir : ""};
}

// HOME counts only as a folder of this user's own: a HOME left over from
// the user who called su must not lead a root process into their files.
bool CasaPropia(const std::string& casa, uid_t uid) {
  struct stat st {};
  return !casa.empty() && casa.front() == '/' && stat(RutaEnRaiz(casa).c_str(), &st) == 0 &&
         S_ISDIR(st.st_mode) && st.st_uid == uid;
}

}  // namespace

Usuario UsuarioDeLaPlataforma() {
  const uid_t uid = getuid();
  EntradaDeUsuario entrada = BuscarEntrada(uid);
  std::string casa = LeerVariable("HOME");
  if (!CasaPropia(casa, uid)) casa = entrada.casa;
  while (casa.size() > 1 && casa.back() == '/') casa.pop_back();
  return {std::to_string(uid), entrada.nombre, casa};
}

}  // namespace kova::plataforma
