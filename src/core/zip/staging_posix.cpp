// Staging and swapping: the hidden folder an archive is extracted into, and
// the renames that put its top-level entries in place of the target's.
#include <dirent.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "depuracion.h"
#include "plataforma/archivos.h"
#include "extractor_posix.h"
#include "restos.h"

namespace kova::zip {

namespace {

const int kCarpeta = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

[[noreturn]] void Fallar(const std::string& que) { throw Rechazo{que + ": " + TextoError(errno)}; }

// The record of the staging folder `resto`, when it is this user's
// regular file and this installer's; nullopt otherwise.
std::optional<Registro> LeerRegistroEn(int resto) {
  Descriptor fd(openat(resto, kRegistro, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  struct stat st {};
  if (fd.get() < 0 || fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid() ||
      static_cast<std::size_t>(st.st_size) > kLargoRegistroMaximo) {
    return std::nullopt;
  }
  std::string texto(static_cast<std::size_t>(st.st_size), '\0');
  if (pread(fd.get(), texto.data(), texto.size(), 0) != st.st_size) return std::nullopt;
  return LeerRegistro(texto);
}

// Adds `texto` to the record and makes it, and the record's own name,
// last through a crash.
bool Anotar(int propia, const std::string& texto) {
  Descriptor fd(openat(propia, kRegistro, O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC));
  return fd.get() >= 0 && write(fd.get(), texto.data(), texto.size()) == static_cast<ssize_t>(texto.size()) &&
         fsync(fd.get()) == 0 && fsync(propia) == 0;
}

std::vector<std::string> Listar(int carpeta) {
  std::vector<std::string> nombres;
  DIR* lista = fdopendir(dup(carpeta));
  if (!lista) return nombres;
  rewinddir(lista);
  while (dirent* e = readdir(lista)) {
    const std::string nombre = e->d_name;
    if (nombre != "." && nombre != "..") nombres.push_back(nombre);
  }
  closedir(lista);
  return nombres;
}

// Every name in the folder, or Rechazo: what cannot be listed cannot be
// kept.
std::vector<std::string> ListarEntera(int carpeta) {
  DIR* lista = fdopendir(dup(carpeta));
  if (!lista) Fallar("no se puede leer la carpeta");
  rewinddir(lista);
  std::vector<std::string> nombres;
  errno = 0;
  while (dirent* e = readdir(lista)) {
    const std::string nombre = e->d_name;
    if (nombre != "." && nombre != "..") nombres.push_back(nombre);
  }
  const int error = errno;
  closedir(lista);
  errno = error;
  if (error != 0) Fallar("no se puede leer la carpeta");
  return nombres;
}

// What stands under `nombre` in the folder `carpeta` (-1 when it is gone).
EnSuLugar Lugar(int carpeta, const std::string& nombre) {
  struct stat st {};
  if (carpeta < 0) return EnSuLugar::Incierto;
  if (fstatat(carpeta, nombre.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) return EnSuLugar::Algo;
  return errno == ENOENT ? EnSuLugar::Nada : EnSuLugar::Incierto;
}

// Renames into a place found empty, never over something that came since.
bool MoverSinReemplazar(int desde, int hasta, const std::string& nombre) {
  const char* n = nombre.c_str();
  if (renameat2(desde, n, hasta, n, RENAME_NOREPLACE) == 0) return true;
  // Without RENAME_NOREPLACE the place was found empty a moment ago.
  return errno == EINVAL && renameat(desde, n, hasta, n) == 0;
}

// Removes a settled staging folder with its record last: cut short, what
// is left is still known as a leftover the next time.
void Quitar(int padre, const std::string& nombre, int resto) {
  if (BorrarEntrada(resto, kExtraido) && BorrarEntrada(resto, kAparte)) BorrarEntrada(padre, nombre);
}

// Settles the staging folder `nombre` of `padre`, held locked through
// `resto`: each earlier entry it holds aside goes back into its target
// where nothing took its place (QueHacerCon), then the folder is removed,
// unless something in it still has nowhere else to be. A folder without
// this installer's record is left as it is.
void Despejar(int padre, const std::string& nombre, int resto) {
  const std::optional<Registro> registro = LeerRegistroEn(resto);
  if (!registro) return;
  Descriptor aparte(openat(resto, kAparte, kCarpeta));
  Descriptor destino(registro->destino == "." ? dup(padre) : openat(padre, registro->destino.c_str(), kCarpeta));
  bool limpio = true;
  for (const std::string& anterior : aparte.get() < 0 ? std::vector<std::string>{} : Listar(aparte.get())) {
    switch (QueHacerCon(*registro, anterior, Lugar(destino.get(), anterior))) {
      case Suerte::Descartar: break;
      case Suerte::Conservar: limpio = false; break;
      case Suerte::Devolver:
        if (MoverSinReemplazar(aparte.get(), destino.get(), anterior)) {
          sisop::Depurar("Devuelta a " + registro->destino + " la copia anterior de " + anterior +
                         ", que una extracción interrumpida dejó en " + nombre);
        } else {
          limpio = false;
        }
        break;
    }
  }
  if (limpio) {
    Quitar(padre, nombre, resto);
  } else {
    sisop::Depurar("Se conserva " + nombre + ": guarda una copia anterior que no pudo volver a " +
                   registro->destino);
  }
}

// Settles this user's staging folders that no running extraction holds.
void QuitarRestos(int padre) {
  for (const std::string& nombre : Listar(padre)) {
    if (!EsNombreDeStaging(nombre)) continue;
    struct stat st {};
    if (fstatat(padre, nombre.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(st.st_mode) ||
        st.st_uid != geteuid())
      continue;
    Descriptor resto(openat(padre, nombre.c_str(), kCarpeta));
    if (resto.get() < 0 || flock(resto.get(), LOCK_EX | LOCK_NB) != 0) continue;
    Despejar(padre, nombre, resto.get());
  }
}

EnDestino Hallar(int carpeta, const std::string& nombre) {
  struct stat st {};
  if (fstatat(carpeta, nombre.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
    if (errno != ENOENT) Fallar("no se puede examinar el destino");
    return EnDestino::Nada;
  }
  if (S_ISDIR(st.st_mode)) return EnDestino::Carpeta;
  if (S_ISLNK(st.st_mode)) return EnDestino::Enlace;
  return EnDestino::Otro;
}

// A folder moved to another parent needs write permission on itself (its
// ".." changes). An earlier copy of the user's that is read-only is given
// it for the move; the returned mode puts it back should the move fail.
std::optional<mode_t> PermitirMover(int carpeta, const std::string& nombre) {
  Descriptor fd(openat(carpeta, nombre.c_str(), kCarpeta));
  struct stat st {};
  if (fd.get() < 0 || fstat(fd.get(), &st) != 0) return std::nullopt;
  if ((st.st_mode & S_IWUSR) || st.st_uid != geteuid()) return std::nullopt;
  if (fchmod(fd.get(), (st.st_mode & 07777) | S_IWUSR) != 0) return std::nullopt;
  return st.st_mode & 07777;
}

void RestaurarModo(int carpeta, const std::string& nombre, std::optional<mode_t> modo) {
  if (!modo) return;
  Descriptor fd(openat(carpeta, nombre.c_str(), kCarpeta));
  if (fd.get() >= 0) fchmod(fd.get(), *modo);
}

// Keeps the folder's own times through the changes made inside it.
class TiemposDeCarpeta {
public:
  explicit TiemposDeCarpeta(int fd) : fd_(fd) { guardados_ = fstat(fd, &st_) == 0; }
  ~TiemposDeCarpeta() {
    if (!guardados_) return;
    const timespec tiempos[2] = {st_.st_atim, st_.st_mtim};
    futimens(fd_, tiempos);
  }
  TiemposDeCarpeta(const TiemposDeCarpeta&) = delete;
  TiemposDeCarpeta& operator=(const TiemposDeCarpeta&) = delete;

private:
  int fd_;
  struct stat st_ {};
  bool guardados_ = false;
};

// A copy of the user's file `nombre` of `desde` in `hasta`, with its mode
// and times, where no hard link can be made (FAT, exFAT).
void CopiarArchivo(int desde, int hasta, const std::string& nombre, const struct stat& st, Omisiones& omisiones) {
  Descriptor origen(openat(desde, nombre.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  if (origen.get() < 0) Fallar("no se puede leer");
  Descriptor copia(openat(hasta, nombre.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (copia.get() < 0) Fallar("no se puede copiar");
  std::vector<char> bloque(1 << 16);
  for (;;) {
    const ssize_t leidos = read(origen.get(), bloque.data(), bloque.size());
    if (leidos < 0 && errno == EINTR) continue;
    if (leidos < 0) Fallar("no se puede leer");
    if (leidos == 0) break;
    for (ssize_t hecho = 0; hecho < leidos;) {
      const ssize_t escritos = write(copia.get(), bloque.data() + hecho, static_cast<std::size_t>(leidos - hecho));
      if (escritos < 0 && errno == EINTR) continue;
      if (escritos <= 0) Fallar("no se puede copiar");
      hecho += escritos;
    }
  }
  if (fchmod(copia.get(), st.st_mode & 07777) != 0) omisiones.Anotar(errno);
  const timespec tiempos[2] = {st.st_atim, st.st_mtim};
  if (futimens(copia.get(), tiempos) != 0) omisiones.Anotar(errno);
  if (copia.cerrar() != 0) Fallar("no se puede copiar");
}

void Conservar(int anterior, int nuevo, const std::string& camino, std::string& miembro, Omisiones& omisiones);

// Puts the user's entry `nombre` of `anterior`, which the new copy lacks,
// into the new copy's folder `nuevo`.
void Llevar(int anterior, int nuevo, const std::string& nombre, const struct stat& st, const std::string& camino,
            std::string& miembro, Omisiones& omisiones) {
  miembro = camino;
  const char* n = nombre.c_str();
  if (S_ISLNK(st.st_mode)) {
    std::string destino(static_cast<std::size_t>(st.st_size) + 1, '\0');
    const ssize_t largo = readlinkat(anterior, n, destino.data(), destino.size());
    if (largo < 0 || static_cast<std::size_t>(largo) >= destino.size()) Fallar("no se puede leer el enlace");
    destino.resize(static_cast<std::size_t>(largo));
    if (symlinkat(destino.c_str(), nuevo, n) != 0) Fallar("no se puede copiar el enlace");
  } else if (S_ISDIR(st.st_mode)) {
    Descriptor suya(openat(anterior, n, kCarpeta));
    if (suya.get() < 0) Fallar("no se puede abrir la carpeta");
    if (mkdirat(nuevo, n, 0700) != 0) Fallar("no se puede crear la carpeta");
    Descriptor nueva(openat(nuevo, n, kCarpeta));
    if (nueva.get() < 0) Fallar("no se puede abrir la carpeta");
    Conservar(suya.get(), nueva.get(), camino, miembro, omisiones);
    if (fchmod(nueva.get(), st.st_mode & 07777) != 0) omisiones.Anotar(errno);
    const timespec tiempos[2] = {st.st_atim, st.st_mtim};
    if (futimens(nueva.get(), tiempos) != 0) omisiones.Anotar(errno);
  } else if (linkat(anterior, n, nuevo, n, 0) != 0) {
    // Without hard links only the user's data needs a copy; a pipe or a
    // socket holds none.
    if (S_ISREG(st.st_mode)) CopiarArchivo(anterior, nuevo, nombre, st, omisiones);
  }
}

// What `st` describes, as the plan names it.
EnDestino Clase(const struct stat& st) {
  if (S_ISDIR(st.st_mode)) return EnDestino::Carpeta;
  if (S_ISLNK(st.st_mode)) return EnDestino::Enlace;
  return EnDestino::Otro;
}

// Carries into the new copy's folder `nuevo` the entries of the earlier
// copy's folder `anterior` that the archive does not hold, folder by
// folder (`camino` names it in messages), as PlanearConservacion decides.
void Conservar(int anterior, int nuevo, const std::string& camino, std::string& miembro, Omisiones& omisiones) {
  TiemposDeCarpeta tiempos(nuevo);
  for (const std::string& nombre : ListarEntera(anterior)) {
    const std::string dentro = camino + "/" + nombre;
    miembro = dentro;
    struct stat suyo {}, delArchivo {};
    if (fstatat(anterior, nombre.c_str(), &suyo, AT_SYMLINK_NOFOLLOW) != 0) Fallar("no se puede examinar");
    std::optional<Tipo> nuevoTipo;
    if (fstatat(nuevo, nombre.c_str(), &delArchivo, AT_SYMLINK_NOFOLLOW) == 0) {
      nuevoTipo = S_ISDIR(delArchivo.st_mode) ? Tipo::Carpeta : S_ISLNK(delArchivo.st_mode) ? Tipo::Enlace : Tipo::Archivo;
    } else if (errno != ENOENT) {
      Fallar("no se puede examinar");
    }
    switch (PlanearConservacion(nuevoTipo, Clase(suyo))) {
      case Conservacion::Llevar: Llevar(anterior, nuevo, nombre, suyo, dentro, miembro, omisiones); break;
      case Conservacion::Ceder: break;
      case Conservacion::Entrar: {
        Descriptor suyaDentro(openat(anterior, nombre.c_str(), kCarpeta));
        Descriptor nuevaDentro(openat(nuevo, nombre.c_str(), kCarpeta));
        if (suyaDentro.get() < 0 || nuevaDentro.get() < 0) Fallar("no se puede abrir la carpeta");
        Conservar(suyaDentro.get(), nuevaDentro.get(), dentro, miembro, omisiones);
        break;
      }
    }
  }
}

// One top-level entry on its way into the target, and where its earlier
// entry went.
struct Cambio {
  std::string nombre;
  Paso paso;
  bool aparte = false;  // the earlier entry was renamed aside, not exchanged
  std::optional<mode_t> modo;  // the earlier folder's own mode, if changed to move it
};

class Intercambio {
public:
  Intercambio(int extraido, int aparte, int destino) : extraido_(extraido), aparte_(aparte), destino_(destino) {}

  // Puts the new entry in place. Throws Rechazo with everything as it was.
  void Hacer(Cambio& c) {
    const char* n = c.nombre.c_str();
    if (c.paso == Paso::Mover) {
      if (!MoverSinReemplazar(extraido_, destino_, c.nombre)) Fallar("no se puede mover al destino");
      return;
    }
    c.modo = PermitirMover(destino_, c.nombre);
    if (renameat2(extraido_, n, destino_, n, RENAME_EXCHANGE) == 0) return;
    if (errno == EINVAL || errno == ENOSYS) {
      // The file system cannot exchange two names: the earlier entry goes
      // aside first and comes back if the new one cannot take its place.
      if (renameat(destino_, n, aparte_, n) == 0) {
        if (renameat(extraido_, n, destino_, n) == 0) {
          c.aparte = true;
          return;
        }
        const int error = errno;
        renameat(aparte_, n, destino_, n);
        errno = error;
      }
    }
    const int error = errno;
    RestaurarModo(destino_, c.nombre, c.modo);
    errno = error;
    Fallar("no se puede reemplazar en el destino");
  }

  // Undoes a done step, so that a later failure leaves the target as it was.
  void Deshacer(const Cambio& c) {
    const char* n = c.nombre.c_str();
    if (c.paso == Paso::Mover) {
      renameat(destino_, n, extraido_, n);
    } else if (c.aparte) {
      if (renameat(destino_, n, extraido_, n) == 0) renameat(aparte_, n, destino_, n);
    } else {
      renameat2(extraido_, n, destino_, n, RENAME_EXCHANGE);
    }
    if (c.paso == Paso::Intercambiar) RestaurarModo(destino_, c.nombre, c.modo);
  }

  // Where the earlier entry of a done step now lies.
  int Anterior(const Cambio& c) const { return c.aparte ? aparte_ : extraido_; }

private:
  int extraido_, aparte_, destino_;
};

std::string Unir(std::string carpeta, const std::string& nombre) {
  while (carpeta.size() > 1 && carpeta.back() == '/') carpeta.pop_back();
  return carpeta + "/" + nombre;
}

}  // namespace

void Tiempos(const Momentos& momentos, timespec tiempos[2]) {
  tiempos[0] = {static_cast<time_t>(momentos.acceso.segundos), momentos.acceso.nanos};
  tiempos[1] = {static_cast<time_t>(momentos.modificacion.segundos), momentos.modificacion.nanos};
}

void DarAtributos(int fd, const AtributosCarpeta& atributos, Omisiones& omisiones) {
  if (atributos.modo && fchmod(fd, static_cast<mode_t>(*atributos.modo)) != 0) omisiones.Anotar(errno);
  timespec tiempos[2];
  Tiempos(atributos.momentos, tiempos);
  if (futimens(fd, tiempos) != 0) omisiones.Anotar(errno);
}

Staging::Staging(const std::string& padre, const std::string& destino) {
  padre_ = Descriptor(::open(padre.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (padre_.get() < 0) Fallar("no se puede abrir la carpeta " + padre);
  QuitarRestos(padre_.get());
  std::string camino = Unir(padre, kPlantillaStaging);
  if (!mkdtemp(camino.data())) Fallar("no se puede crear la carpeta temporal en " + padre);
  nombre_ = camino.substr(camino.find_last_of('/') + 1);
  propia_ = Descriptor(openat(padre_.get(), nombre_.c_str(), kCarpeta));
  if (propia_.get() < 0 || flock(propia_.get(), LOCK_EX | LOCK_NB) != 0 || !CrearRegistro(destino) ||
      mkdirat(propia_.get(), kExtraido, 0700) != 0 || mkdirat(propia_.get(), kAparte, 0700) != 0) {
    const int error = errno;
    BorrarEntrada(padre_.get(), nombre_);
    errno = error;
    Fallar("no se puede preparar la carpeta temporal " + camino);
  }
  extraido_ = Unir(camino, kExtraido);
}

Staging::~Staging() {
  if (!nombre_.empty()) Despejar(padre_.get(), nombre_, propia_.get());
}

bool Staging::CrearRegistro(const std::string& destino) {
  Descriptor fd(openat(propia_.get(), kRegistro, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  const std::string texto = TextoInicial(destino);
  return fd.get() >= 0 && write(fd.get(), texto.data(), texto.size()) == static_cast<ssize_t>(texto.size()) &&
         fd.cerrar() == 0;
}

std::vector<Reemplazada> Staging::Cambiar(const std::vector<std::pair<std::string, Tipo>>& superiores,
                                          const Enteras& enteras, const std::string& destino,
                                          const std::string& mostrado,
                                          const std::vector<std::pair<std::string, AtributosCarpeta>>& atributos,
                                          std::string& miembro, Omisiones& omisiones) {
  Descriptor carpeta(::open(destino.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (carpeta.get() < 0) Fallar("no se puede abrir la carpeta " + mostrado);
  Descriptor extraido(openat(propia_.get(), kExtraido, kCarpeta));
  Descriptor aparte(openat(propia_.get(), kAparte, kCarpeta));
  if (extraido.get() < 0 || aparte.get() < 0) Fallar("la carpeta temporal ya no está");

  // Every entry is checked before anything moves.
  std::vector<Cambio> cambios;
  for (const auto& [nombre, tipo] : superiores) {
    miembro = nombre;
    cambios.push_back({nombre, Planear(tipo, Hallar(carpeta.get(), nombre)), false, std::nullopt});
  }
  // What the user keeps in a folder that is not the component's own.
  for (const auto& [nombre, tipo] : superiores) {
    if (!ConservaLoDelUsuario(enteras, nombre, tipo, Hallar(carpeta.get(), nombre))) continue;
    Descriptor suya(openat(carpeta.get(), nombre.c_str(), kCarpeta));
    Descriptor nueva(openat(extraido.get(), nombre.c_str(), kCarpeta));
    miembro = nombre;
    if (suya.get() < 0 || nueva.get() < 0) Fallar("no se puede abrir la carpeta");
    Conservar(suya.get(), nueva.get(), nombre, miembro, omisiones);
  }
  // The new folders' own modes and times come once they are in place: a
  // read-only folder could not be moved, and moving it changes its time.
  std::vector<std::pair<Descriptor, const AtributosCarpeta*>> propias;
  for (const auto& [nombre, a] : atributos) {
    propias.emplace_back(Descriptor(openat(extraido.get(), nombre.c_str(), kCarpeta)), &a);
  }

  // Before the first rename: the entries that may go aside, where the
  // next run looks should this one never end.
  std::vector<std::string> intercambiadas;
  for (const Cambio& c : cambios) {
    if (c.paso == Paso::Intercambiar) intercambiadas.push_back(c.nombre);
  }
  miembro.clear();
  if (!intercambiadas.empty() && !Anotar(propia_.get(), TextoAparte(intercambiadas))) {
    Fallar("no se puede escribir el registro de la carpeta temporal");
  }

  Intercambio intercambio(extraido.get(), aparte.get(), carpeta.get());
  for (std::size_t i = 0; i < cambios.size(); ++i) {
    miembro = cambios[i].nombre;
    try {
      intercambio.Hacer(cambios[i]);
    } catch (const Rechazo&) {
      for (std::size_t j = i; j-- > 0;) intercambio.Deshacer(cambios[j]);
      throw;
    }
  }
  miembro.clear();
  // The earlier entries may go from here on; should this fail, the next
  // run finds the new ones in place and removes them then.
  Anotar(propia_.get(), TextoHecho());
  for (const auto& [fd, a] : propias) {
    if (fd.get() >= 0) DarAtributos(fd.get(), *a, omisiones);
  }

  std::vector<Reemplazada> reemplazadas;
  for (const Cambio& c : cambios) {
    if (c.paso != Paso::Intercambiar) continue;
    reemplazadas.push_back({Unir(mostrado, c.nombre), BorrarEntrada(intercambio.Anterior(c), c.nombre)});
  }
  return reemplazadas;
}

}  // namespace kova::zip
