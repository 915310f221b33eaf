/*
 * Takes the lock with flock on a descriptor that the returned object owns, so destroying the
 * object closes the file and releases it.
 */
#include "cerrojo.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>

#include "descriptor.h"
#include "raiz.h"

namespace kova::plataforma {

namespace {

class CerrojoPosix : public Cerrojo {
public:
  explicit CerrojoPosix(Descriptor fd) : fd_(std::move(fd)) {}

private:
  Descriptor fd_;
};

}  // namespace

std::unique_ptr<Cerrojo> Cerrojo::Tomar(const std::string& archivo, bool& ocupado) {
  ocupado = false;
  // A symbolic link as the last component makes the open fail, with `ocupado` left false.
  Descriptor fd(::open(RutaEnRaiz(archivo).c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (fd.get() < 0) return nullptr;
  if (flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
    ocupado = errno == EWOULDBLOCK;
    return nullptr;
  }
  return std::make_unique<CerrojoPosix>(std::move(fd));
}

}  // namespace kova::plataforma
