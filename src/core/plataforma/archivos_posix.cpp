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
#include <dirent.h>
#include <string>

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

void LeerPorPartes(const std::string& camino, const std::function<void(std::string_view)>& parte) {
  off_t tamano = 0;
  Descriptor fd = AbrirArchivoRegular(RutaEnRaiz(camino), tamano);
  char bloque[65536];
  for (;;) {
    ssize_t leidos = ::read(fd.get(), bloque, sizeof bloque);
    if (leidos < 0) {
      if (errno == EINTR) continue;
      LanzarES(errno);
    }
    if (leidos == 0) break;
    parte(std::string_view(bloque, static_cast<std::size_t>(leidos)));
  }
}

// Some files tell no size (those under /proc) or grow while read: the
// bound holds for what is read, not for what the file says.
std::string LeerArchivo(const std::string& camino) {
  std::string contenido;
  LeerPorPartes(camino, [&](std::string_view parte) {
    if (contenido.size() + parte.size() > kLimiteLectura) throw ErrorES(kDemasiadoGrande);
    contenido.append(parte);
  });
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

// The one remover every removal goes through: earlier installed copies,
// leftovers of interrupted extractions, a folder in place of a file.
//
// It walks through folder descriptors (openat with O_NOFOLLOW, fstatat
// and unlinkat relative to the folder being emptied) and never by path, so
// a folder that someone swaps for a link while the walk is inside it
// cannot redirect a single removal: the walk keeps emptying the folder it
// opened, and the link is then removed as a link.
namespace kova::plataforma {

namespace {

// A folder whose new entries keep appearing is given up after this many
// rounds rather than emptied for ever.
constexpr int kVueltasMaximas = 5;

// The user's own folder that lacks read, write or search permission for
// its owner cannot be emptied; it is about to go, so it is opened up. The
// mode is changed through a descriptor of that very folder, never by path.
void AbrirPermisos(int carpeta, const struct stat& st) {
  if ((st.st_mode & S_IRWXU) == S_IRWXU || st.st_uid != geteuid()) return;
  fchmod(carpeta, (st.st_mode & 07777) | S_IRWXU);
}

// Opens the folder `nombre` of `padre` for emptying. A folder of the user's
// that cannot even be opened for reading is first opened as a bare path
// and given its owner's permissions through /proc, which names that same
// folder whatever happens to its name meanwhile.
Descriptor AbrirParaVaciar(int padre, const std::string& nombre) {
  const int banderas = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
  Descriptor carpeta(openat(padre, nombre.c_str(), banderas));
  if (carpeta.get() >= 0 || errno != EACCES) return carpeta;
  Descriptor camino(openat(padre, nombre.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  struct stat st {};
  if (camino.get() < 0 || fstat(camino.get(), &st) != 0 || st.st_uid != geteuid()) return Descriptor();
  const std::string propio = "/proc/self/fd/" + std::to_string(camino.get());
  if (chmod(propio.c_str(), (st.st_mode & 07777) | S_IRWXU) != 0) return Descriptor();
  return Descriptor(openat(padre, nombre.c_str(), banderas));
}

bool Borrar(int padre, const std::string& nombre, dev_t dispositivo);

// Removes every entry of the open folder. True when each entry it listed
// is gone.
bool Vaciar(int carpeta, dev_t dispositivo) {
  DIR* lista = fdopendir(dup(carpeta));
  if (!lista) return false;
  // The copy shares its position with `carpeta`, left at the end by an
  // earlier round.
  rewinddir(lista);
  bool todo = true;
  while (dirent* e = readdir(lista)) {
    const std::string nombre = e->d_name;
    if (nombre == "." || nombre == "..") continue;
    todo = Borrar(carpeta, nombre, dispositivo) && todo;
  }
  closedir(lista);
  return todo;
}

bool BorrarSubcarpeta(int padre, const std::string& nombre, dev_t dispositivo) {
  Descriptor carpeta = AbrirParaVaciar(padre, nombre);
  if (carpeta.get() < 0) {
    // Swapped for something that is not a folder since it was looked at.
    if (errno == ENOTDIR || errno == ELOOP) return unlinkat(padre, nombre.c_str(), 0) == 0;
    return errno == ENOENT;
  }
  struct stat st {};
  if (fstat(carpeta.get(), &st) != 0) return false;
  // A mount point inside the tree: what is mounted there is not ours.
  if (st.st_dev != dispositivo) return false;
  AbrirPermisos(carpeta.get(), st);
  for (int vuelta = 0; vuelta < kVueltasMaximas; ++vuelta) {
    const bool vacia = Vaciar(carpeta.get(), dispositivo);
    if (unlinkat(padre, nombre.c_str(), AT_REMOVEDIR) == 0) return true;
    if (errno == ENOENT) return vacia;
    // The folder was swapped for a link or a file once emptied: that goes
    // as it is.
    if (errno == ENOTDIR) return unlinkat(padre, nombre.c_str(), 0) == 0;
    if ((errno != ENOTEMPTY && errno != EEXIST) || !vacia) return false;
  }
  return false;
}

bool Borrar(int padre, const std::string& nombre, dev_t dispositivo) {
  struct stat st {};
  if (fstatat(padre, nombre.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT;
  if (!S_ISDIR(st.st_mode)) return unlinkat(padre, nombre.c_str(), 0) == 0 || errno == ENOENT;
  return BorrarSubcarpeta(padre, nombre, dispositivo);
}

// The folder part and the last name of a path; the folder is "." for a
// bare name and "/" at the root.
std::pair<std::string, std::string> Dividir(std::string camino) {
  while (camino.size() > 1 && camino.back() == '/') camino.pop_back();
  auto corte = camino.find_last_of('/');
  if (corte == std::string::npos) return {".", camino};
  return {corte == 0 ? "/" : camino.substr(0, corte), camino.substr(corte + 1)};
}

}  // namespace

bool BorrarEntrada(int padre, const std::string& nombre) {
  struct stat st {};
  if (fstatat(padre, nombre.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT;
  return Borrar(padre, nombre, st.st_dev);
}

bool BorrarCarpeta(const std::string& camino) {
  auto [carpeta, nombre] = Dividir(RutaEnRaiz(camino));
  if (nombre.empty() || nombre == "." || nombre == "..") return false;
  Descriptor padre(::open(carpeta.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  struct stat st {};
  if (padre.get() < 0 || fstatat(padre.get(), nombre.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
  return Borrar(padre.get(), nombre, st.st_dev);
}

bool BorrarDebajo(const std::string& carpeta, const std::string& relativo) {
  Descriptor actual(::open(RutaEnRaiz(carpeta).c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  std::size_t inicio = 0;
  for (;;) {
    if (actual.get() < 0) return false;
    std::size_t fin = relativo.find('/', inicio);
    std::string parte = relativo.substr(inicio, fin == std::string::npos ? std::string::npos : fin - inicio);
    if (parte.empty() || parte == "." || parte == "..") return false;
    if (fin == std::string::npos) {
      struct stat st {};
      if (fstatat(actual.get(), parte.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
      return Borrar(actual.get(), parte, st.st_dev);
    }
    actual = Descriptor(openat(actual.get(), parte.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    inicio = fin + 1;
  }
}

std::vector<std::string> ListarCarpeta(const std::string& carpeta) {
  std::vector<std::string> nombres;
  DIR* lista = opendir(RutaEnRaiz(carpeta).c_str());
  if (lista == nullptr) return nombres;
  while (const dirent* entrada = readdir(lista)) {
    const std::string nombre = entrada->d_name;
    if (nombre != "." && nombre != "..") nombres.push_back(nombre);
  }
  closedir(lista);
  return nombres;
}

bool EsDelUsuario(const std::string& camino) {
  std::string actual = RutaEnRaiz(camino);
  struct stat st {};
  while (stat(actual.c_str(), &st) != 0) {
    const std::size_t barra = actual.find_last_of('/', actual.size() > 1 ? actual.size() - 2 : 0);
    if (errno != ENOENT || barra == std::string::npos) return false;
    actual = barra == 0 ? "/" : actual.substr(0, barra);
  }
  return st.st_uid == geteuid();
}

namespace {

bool SoloDeSuDueno(const struct stat& st) { return (st.st_mode & (S_IWGRP | S_IWOTH)) == 0; }

}  // namespace

bool EsCarpetaPrivada(const std::string& carpeta) {
  std::string ruta = RutaEnRaiz(carpeta);
  while (ruta.size() > 1 && ruta.back() == '/') ruta.pop_back();
  struct stat propia {}, padre {};
  if (lstat(ruta.c_str(), &propia) != 0 || !S_ISDIR(propia.st_mode) || propia.st_uid != geteuid() ||
      !SoloDeSuDueno(propia)) {
    return false;
  }
  const std::size_t barra = ruta.find_last_of('/');
  const std::string arriba = barra == std::string::npos ? "." : barra == 0 ? "/" : ruta.substr(0, barra);
  if (stat(arriba.c_str(), &padre) != 0) return false;
  const bool duenoDeConfianza = padre.st_uid == geteuid() || padre.st_uid == 0;
  return (padre.st_mode & S_ISVTX) || (duenoDeConfianza && SoloDeSuDueno(padre));
}

}  // namespace kova::plataforma
