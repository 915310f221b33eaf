#include "archivos.h"
#include "descriptor.h"
#include "raiz.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kova::plataforma {

namespace {

[[noreturn]] void LanzarES(int numero) { throw ErrorES(TextoError(numero)); }

bool CrearCarpetasEn(const std::string& camino) {
  struct stat st {};
  if (stat(camino.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return true;
  std::string padre = camino;
  while (!padre.empty() && padre.back() == '/') padre.pop_back();
  auto corte = padre.find_last_of('/');
  if (corte != std::string::npos && corte > 0) CrearCarpetasEn(padre.substr(0, corte));
  if (mkdir(camino.c_str(), 0775) != 0 && errno != EEXIST) return false;
  return stat(camino.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

bool ExisteArchivo(const std::string& camino) {
  struct stat st {};
  return !camino.empty() && stat(RutaEnRaiz(camino).c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool ExisteCarpeta(const std::string& camino) {
  struct stat st {};
  return !camino.empty() && stat(RutaEnRaiz(camino).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool NoExiste(const std::string& camino) {
  struct stat st {};
  return lstat(RutaEnRaiz(camino).c_str(), &st) != 0 && errno == ENOENT;
}

bool CrearCarpetas(const std::string& camino) {
  return !camino.empty() && CrearCarpetasEn(RutaEnRaiz(camino));
}

bool BorrarArchivo(const std::string& camino) { return unlink(RutaEnRaiz(camino).c_str()) == 0; }

Descriptor AbrirArchivoRegular(const std::string& camino, off_t& tamano) {
  Descriptor fd(::open(camino.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (fd.get() < 0) LanzarES(errno);
  struct stat st {};
  if (fstat(fd.get(), &st) != 0) LanzarES(errno);
  if (S_ISDIR(st.st_mode)) LanzarES(EISDIR);
  if (!S_ISREG(st.st_mode)) throw ErrorES(kNoRegular);
  tamano = st.st_size;
  return fd;
}

std::string LeerArchivo(const std::string& camino) {
  off_t tamano = 0;
  Descriptor fd = AbrirArchivoRegular(RutaEnRaiz(camino), tamano);
  if (static_cast<uint64_t>(tamano) > kLimiteLectura) throw ErrorES(kDemasiadoGrande);
  std::string contenido;
  char bloque[65536];
  for (;;) {
    ssize_t leidos = ::read(fd.get(), bloque, sizeof bloque);
    if (leidos < 0) {
      if (errno == EINTR) continue;
      LanzarES(errno);
    }
    if (leidos == 0) break;
    // Some files tell no size (those under /proc) or grow while read.
    if (contenido.size() + static_cast<std::size_t>(leidos) > kLimiteLectura) throw ErrorES(kDemasiadoGrande);
    contenido.append(bloque, static_cast<std::size_t>(leidos));
  }
  return contenido;
}

// A link in the file's place is removed and the file made anew; O_EXCL
// then refuses whatever might have been put there meanwhile.
Descriptor AbrirParaEscribir(const std::string& camino) {
  const int banderas = O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  Descriptor fd(::open(camino.c_str(), banderas | O_TRUNC, 0666));
  if (fd.get() < 0 && errno == ELOOP) {
    if (unlink(camino.c_str()) != 0) LanzarES(errno);
    fd = Descriptor(::open(camino.c_str(), banderas | O_EXCL, 0666));
  }
  if (fd.get() < 0) LanzarES(errno);
  struct stat st {};
  if (fstat(fd.get(), &st) != 0) LanzarES(errno);
  if (!S_ISREG(st.st_mode)) throw ErrorES(kNoRegular);
  return fd;
}

void EscribirArchivo(const std::string& camino, const std::string& contenido) {
  Descriptor fd = AbrirParaEscribir(RutaEnRaiz(camino));
  std::size_t escritos = 0;
  while (escritos < contenido.size()) {
    ssize_t r = ::write(fd.get(), contenido.data() + escritos, contenido.size() - escritos);
    if (r < 0) {
      if (errno == EINTR) continue;
      LanzarES(errno);
    }
    escritos += static_cast<std::size_t>(r);
  }
  if (fd.cerrar() != 0) LanzarES(errno);
}

void RenombrarArchivo(const std::string& desde, const std::string& hasta) {
  if (::rename(RutaEnRaiz(desde).c_str(), RutaEnRaiz(hasta).c_str()) != 0) LanzarES(errno);
}

std::string TextoError(int numero) { return std::strerror(numero); }

}  // namespace kova::plataforma
