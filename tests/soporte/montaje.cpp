#include "montaje.h"

#include <cerrno>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kova::prueba {

int EnMontajePropio(const std::function<int()>& prueba) {
  if (geteuid() != 0) return kSinMontaje;
  pid_t hijo = fork();
  if (hijo < 0) return kSinMontaje;
  if (hijo == 0) {
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
      _exit(kSinMontaje);
    }
    _exit(prueba());
  }
  int estado = 0;
  while (waitpid(hijo, &estado, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(estado) ? WEXITSTATUS(estado) : 200;
}

bool MontarTmpfs(const std::string& carpeta, const std::string& tamano) {
  return mount("tmpfs", carpeta.c_str(), "tmpfs", 0, ("size=" + tamano).c_str()) == 0;
}

bool MontarSoloLectura(const std::string& carpeta) {
  return mount(carpeta.c_str(), carpeta.c_str(), nullptr, MS_BIND, nullptr) == 0 &&
         mount(nullptr, carpeta.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
}

int Fallas(std::initializer_list<bool> comprobaciones) {
  int fallas = 0;
  for (bool bien : comprobaciones) fallas += !bien;
  return fallas;
}

}  // namespace kova::prueba
