// The ZIP extractor over libarchive's seekable reader.
//
// Work happens in three steps, each in its own small class:
//   1. Preparacion: the staging folder beside the target (same file system,
//      so that rename(2) can move entries), removed again in every case.
//   2. Extraccion: every member written into staging, with a table of what
//      was made there, so that "written through a link" is a table look-up
//      and no path in staging is ever resolved through something we did not
//      make ourselves.
//   3. Mezcla: the staged entries checked against the target (nothing moves
//      while a conflict exists), then moved in with rename(2).
//
// Choices worth knowing:
// - A member name with a ".." component or a leading "/" is refused, as is
//   one whose path would lead through a symbolic link or a file, whether the
//   archive made it or it already sits in the target. A link member may
//   point anywhere: it is kept as a link, and nothing is ever written
//   through it. A non-folder member naming the target itself (".") is
//   refused; a folder member naming it is ignored, so the target's own mode
//   and times stay the user's.
// - A member whose full path would not fit in PATH_MAX is refused, so a
//   "very deep" archive fails cleanly instead of half-way.
// - Names are taken as the archive's bytes (UTF-8 when the archive says so),
//   whatever the process locale.
// - Permission bits come from members recorded on a Unix-like system, with
//   set-user-ID, set-group-ID and sticky bits dropped; other members get the
//   usual default mode under the umask. Folder modes and times are applied
//   last, once everything is in place; they are best effort, as a folder the
//   user already had may belong to someone else.
// - Where the target has a folder and the archive a file of that name, or
//   the target has a file or a link where the archive has a folder, the
//   archive is refused before anything moves: nothing the user has is
//   removed to make room, and no link of theirs is followed.
// - If the target itself is a symbolic link to a folder, it is followed:
//   that link is the user's own choice of where the folder lives. Staging
//   then goes beside the real folder; when the target is a mount point it
//   goes inside it, hidden.
// - A large archive is inflated on two threads: the main one reads every
//   member in order and makes every folder, link and file (so every check
//   above stays in one place, in archive order) and fills some files; a
//   helper with a reader of its own fills the others, through the
//   descriptors the main thread opened, and never resolves a path. Each
//   file goes to the thread with less work so far, counted in bytes, as a
//   single member can be a third of a whole package.
// - `antesDeMover` runs once the archive is fully extracted and verified in
//   staging. After it, only a conflict with what is left in the target
//   (checked before anything moves) or a file system changing under us can
//   still stop the extraction.
#include "zip.h"
#include "raiz.h"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <limits.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_set>
#include <vector>

#include "archivos.h"
#include "descriptor.h"

namespace kova::plataforma {

namespace {

// libarchive reads ahead in blocks of this size; large blocks mean few
// read(2) calls while memory stays bounded.
constexpr std::size_t kBloqueLectura = 1 << 20;

// From this size on, a second thread inflates every other file; below it a
// thread and a second reader cost more than they save.
constexpr off_t kTamanoParalelo = 8 << 20;
// Files handed to the helper and not yet filled, each holding an open
// descriptor: bounded, so that a run of small files on the main thread's
// side can neither exhaust descriptors nor grow memory.
constexpr std::size_t kPendientesMaximo = 64;
// The main thread's own work for each file it makes, counted as bytes of
// data when sharing the files between the threads.
constexpr int64_t kCostoCrear = 16 << 10;

struct LiberarLectura {
  void operator()(archive* a) const { archive_read_free(a); }
};
using Lectura = std::unique_ptr<archive, LiberarLectura>;

// Makes libarchive hand out names as the archive's own bytes: with a UTF-8
// locale its conversion from the archive's UTF-8 names is the identity, and
// names without the UTF-8 flag are copied untouched anyway.
class LocaleUtf8 {
public:
  LocaleUtf8() : propia_(newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0))) {
    if (propia_) anterior_ = uselocale(propia_);
  }
  LocaleUtf8(const LocaleUtf8&) = delete;
  LocaleUtf8& operator=(const LocaleUtf8&) = delete;
  ~LocaleUtf8() {
    if (!propia_) return;
    uselocale(anterior_);
    freelocale(propia_);
  }

private:
  locale_t propia_;
  locale_t anterior_ = static_cast<locale_t>(0);
};

// The staging folder: made hidden and private, removed with whatever is
// still in it when the extraction ends, well or badly.
class CarpetaTemporal {
public:
  explicit CarpetaTemporal(std::string plantilla) : camino_(std::move(plantilla)) {
    if (!mkdtemp(camino_.data())) camino_.clear();
  }
  CarpetaTemporal(const CarpetaTemporal&) = delete;
  CarpetaTemporal& operator=(const CarpetaTemporal&) = delete;
  ~CarpetaTemporal() {
    if (!camino_.empty()) BorrarCarpeta(camino_);
  }
  bool valida() const { return !camino_.empty(); }
  const std::string& camino() const { return camino_; }

private:
  std::string camino_;
};

uint16_t Le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t Le32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint64_t Le64(const unsigned char* p) {
  return static_cast<uint64_t>(Le32(p)) | (static_cast<uint64_t>(Le32(p + 4)) << 32);
}

bool LeerEn(int fd, std::vector<unsigned char>& destino, uint64_t desde) {
  std::size_t hecho = 0;
  while (hecho < destino.size()) {
    ssize_t r = pread(fd, destino.data() + hecho, destino.size() - hecho,
                      static_cast<off_t>(desde + hecho));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    hecho += static_cast<std::size_t>(r);
  }
  return true;
}

std::string SinBarraFinal(std::string nombre) {
  while (!nombre.empty() && nombre.back() == '/') nombre.pop_back();
  return nombre;
}

// libarchive reports a DOS or other foreign member with a made-up mode
// (0664, 0775 ...) that cannot be told from a real Unix one, so the central
// directory is read here once more for its "made by" system. The result
// names the members made on Unix with permission bits; nullopt when the
// directory cannot be read (libarchive then reports the damage itself).
std::optional<std::unordered_set<std::string>> MiembrosUnix(int fd, uint64_t tamano) {
  constexpr uint32_t kFinDirectorio = 0x06054b50, kLocalizador64 = 0x07064b50,
                     kFinDirectorio64 = 0x06064b50, kCabeceraCentral = 0x02014b50;
  if (tamano < 22) return std::nullopt;
  std::vector<unsigned char> cola(static_cast<std::size_t>(std::min<uint64_t>(tamano, 65535 + 22)));
  const uint64_t inicioCola = tamano - cola.size();
  if (!LeerEn(fd, cola, inicioCola)) return std::nullopt;
  std::size_t fin = cola.size() - 22 + 1;
  while (fin > 0 && Le32(&cola[fin - 1]) != kFinDirectorio) --fin;
  if (fin == 0) return std::nullopt;
  const unsigned char* eocd = &cola[fin - 1];
  uint64_t posEocd = inicioCola + (fin - 1);
  uint64_t tamDirectorio = Le32(eocd + 12);
  uint64_t finDirectorio = posEocd;
  if (Le32(eocd + 16) == 0xFFFFFFFF || tamDirectorio == 0xFFFFFFFF || Le16(eocd + 10) == 0xFFFF) {
    if (posEocd < 20) return std::nullopt;
    std::vector<unsigned char> loc(20);
    if (!LeerEn(fd, loc, posEocd - 20) || Le32(loc.data()) != kLocalizador64) return std::nullopt;
    uint64_t posEocd64 = Le64(&loc[8]);
    std::vector<unsigned char> eocd64(56);
    if (posEocd64 > tamano || !LeerEn(fd, eocd64, posEocd64) ||
        Le32(eocd64.data()) != kFinDirectorio64)
      return std::nullopt;
    tamDirectorio = Le64(&eocd64[40]);
    finDirectorio = posEocd64;
  }
  // Measured back from its end, the directory is found even behind a
  // prefix (self-extracting archives), as libarchive finds it.
  if (tamDirectorio > finDirectorio || tamDirectorio > (1u << 30)) return std::nullopt;
  std::vector<unsigned char> dir(static_cast<std::size_t>(tamDirectorio));
  if (!LeerEn(fd, dir, finDirectorio - tamDirectorio)) return std::nullopt;

  std::unordered_set<std::string> unix;
  std::size_t p = 0;
  while (p + 46 <= dir.size() && Le32(&dir[p]) == kCabeceraCentral) {
    const unsigned char* c = &dir[p];
    std::size_t largoNombre = Le16(c + 28), largoExtra = Le16(c + 30), largoNota = Le16(c + 32);
    if (p + 46 + largoNombre > dir.size()) break;
    const bool hechoEnUnix = (Le16(c + 4) >> 8) == 3;
    const uint32_t permisos = (Le32(c + 38) >> 16) & 07777;
    if (hechoEnUnix && permisos != 0) {
      unix.insert(SinBarraFinal(std::string(reinterpret_cast<const char*>(c + 46), largoNombre)));
    }
    p += 46 + largoNombre + largoExtra + largoNota;
  }
  return unix;
}

// A member's data could not be written or did not match its header; the
// extractor turns it into an ErrorZip naming the member.
struct FalloDatos {
  std::string motivo;
  bool deLibarchive;
};

// Streams the member's data block by block into `fd`; returns the file's
// length. Throws FalloDatos.
int64_t CopiarDatos(archive* a, int fd) {
  int64_t posicion = 0;
  bool huecos = false;
  for (;;) {
    const void* datos = nullptr;
    size_t tam = 0;
    la_int64_t desde = 0;
    int r = archive_read_data_block(a, &datos, &tam, &desde);
    if (r == ARCHIVE_EOF) break;
    if (r != ARCHIVE_OK) throw FalloDatos{"", true};  // bad CRC and wrong sizes come as warnings
    if (desde != posicion) huecos = true;
    const char* p = static_cast<const char*>(datos);
    while (tam > 0) {
      ssize_t w = pwrite(fd, p, tam, desde);
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) throw FalloDatos{"no se puede escribir: " + TextoError(w < 0 ? errno : EIO), false};
      p += w;
      tam -= static_cast<size_t>(w);
      desde += w;
    }
    posicion = std::max<int64_t>(posicion, desde);
  }
  if (huecos && ftruncate(fd, posicion) != 0) throw FalloDatos{TextoError(errno), false};
  return posicion;
}

// A file member waiting for its data: the file is already made (by the
// main thread, with every check done); only its descriptor travels.
struct Relleno {
  int64_t indice;  // position of the member in the archive
  std::string miembro;
  int fd;
  std::optional<mode_t> modo;
  timespec tiempos[2];
  std::optional<int64_t> tamano;
};

// Gives data, mode and times to a made file, then closes it. Throws
// FalloDatos.
void Rellenar(archive* a, const Relleno& r, Descriptor& fd) {
  int64_t escrito = CopiarDatos(a, fd.get());
  if (r.tamano && escrito != *r.tamano) throw FalloDatos{"el tamaño declarado no coincide con los datos", false};
  if (r.modo && fchmod(fd.get(), *r.modo) != 0) throw FalloDatos{TextoError(errno), false};
  if (futimens(fd.get(), r.tiempos) != 0) throw FalloDatos{TextoError(errno), false};
  if (fd.cerrar() != 0) throw FalloDatos{TextoError(errno), false};
}

// The helper's view of the archive: pread(2) on the main thread's
// descriptor with an offset of its own, so both readers share one opened
// file (never a second open by name) without sharing a file position.
struct FuentePread {
  int fd;
  int64_t posicion = 0;
  int64_t tamano;
  std::vector<unsigned char> bloque = std::vector<unsigned char>(kBloqueLectura);

  static la_ssize_t Leer(archive* a, void* dato, const void** buf) {
    auto* f = static_cast<FuentePread*>(dato);
    for (;;) {
      ssize_t r = pread(f->fd, f->bloque.data(), f->bloque.size(), static_cast<off_t>(f->posicion));
      if (r < 0 && errno == EINTR) continue;
      if (r < 0) {
        archive_set_error(a, errno, "%s", TextoError(errno).c_str());
        return -1;
      }
      f->posicion += r;
      *buf = f->bloque.data();
      return r;
    }
  }
  static la_int64_t Buscar(archive*, void* dato, la_int64_t desde, int donde) {
    auto* f = static_cast<FuentePread*>(dato);
    int64_t base = donde == SEEK_SET ? 0 : donde == SEEK_CUR ? f->posicion : f->tamano;
    if (base + desde < 0) return ARCHIVE_FATAL;
    f->posicion = base + desde;
    return f->posicion;
  }
};

// The second thread: walks the archive with its own reader and fills the
// files handed to it, in archive order. The first failure is kept and the
// rest of the work only closes descriptors.
class Ayudante {
public:
  Ayudante(int fd, int64_t tamano) : fuente_{fd, 0, tamano}, hilo_([this] { Trabajar(); }) {}
  Ayudante(const Ayudante&) = delete;
  Ayudante& operator=(const Ayudante&) = delete;
  ~Ayudante() {
    {
      std::lock_guard<std::mutex> l(mutex_);
      cancelado_ = true;
      fin_ = true;
    }
    hay_.notify_one();
    if (hilo_.joinable()) hilo_.join();
    for (const Relleno& r : cola_) ::close(r.fd);
  }

  void Encargar(Relleno r) {
    {
      std::unique_lock<std::mutex> l(mutex_);
      hueco_.wait(l, [this] { return cola_.size() < kPendientesMaximo; });
      cola_.push_back(std::move(r));
    }
    hay_.notify_one();
  }

  bool Fallo() const { return fallo_.load(std::memory_order_relaxed); }

  // Waits for every file handed over; returns the failure, if any, as
  // (member, reason, from libarchive).
  std::optional<std::pair<std::string, FalloDatos>> Terminar() {
    {
      std::lock_guard<std::mutex> l(mutex_);
      fin_ = true;
    }
    hay_.notify_one();
    hilo_.join();
    if (!fallo_) return std::nullopt;
    return std::make_pair(miembroFallido_, falloDatos_);
  }

private:
  void Trabajar() {
    LocaleUtf8 locale;
    Lectura a(archive_read_new());
    bool listo = a && archive_read_support_format_zip_seekable(a.get()) == ARCHIVE_OK &&
                 archive_read_set_read_callback(a.get(), &FuentePread::Leer) == ARCHIVE_OK &&
                 archive_read_set_seek_callback(a.get(), &FuentePread::Buscar) == ARCHIVE_OK &&
                 archive_read_set_callback_data(a.get(), &fuente_) == ARCHIVE_OK &&
                 archive_read_open1(a.get()) == ARCHIVE_OK;
    int64_t indice = -1;
    for (;;) {
      std::optional<Relleno> r = Siguiente();
      if (!r) return;
      Descriptor fd(r->fd);
      if (fallo_) continue;
      try {
        if (!listo) throw FalloDatos{"", true};
        archive_entry* e = nullptr;
        while (indice < r->indice) {
          if (archive_read_next_header(a.get(), &e) != ARCHIVE_OK) throw FalloDatos{"", true};
          ++indice;
        }
        const char* nombre = archive_entry_pathname(e);
        if (!nombre || r->miembro != nombre) throw FalloDatos{"el índice del archivo es incoherente", false};
        Rellenar(a.get(), *r, fd);
      } catch (const FalloDatos& f) {
        Registrar(r->miembro, f.deLibarchive ? FalloDatos{Texto(a.get()), true} : f);
      } catch (const std::exception& e) {
        Registrar(r->miembro, FalloDatos{e.what(), false});
      }
    }
  }

  static std::string Texto(archive* a) {
    const char* texto = a ? archive_error_string(a) : nullptr;
    return texto ? texto : "archivo dañado";
  }

  void Registrar(const std::string& miembro, FalloDatos f) {
    miembroFallido_ = miembro;
    falloDatos_ = std::move(f);
    fallo_ = true;
  }

  std::optional<Relleno> Siguiente() {
    std::unique_lock<std::mutex> l(mutex_);
    hay_.wait(l, [this] { return !cola_.empty() || fin_; });
    if (cancelado_ || cola_.empty()) return std::nullopt;
    Relleno r = std::move(cola_.front());
    cola_.pop_front();
    hueco_.notify_one();
    return r;
  }

  FuentePread fuente_;
  std::mutex mutex_;
  std::condition_variable hay_;    // work or the end for the helper
  std::condition_variable hueco_;  // room in the queue for the main thread
  std::deque<Relleno> cola_;
  bool fin_ = false;
  bool cancelado_ = false;
  std::atomic<bool> fallo_{false};
  std::string miembroFallido_;  // written by the helper before fallo_, read after join
  FalloDatos falloDatos_;
  std::thread hilo_;
};

enum class Tipo { Carpeta, Archivo, Enlace };

struct Entrada {
  explicit Entrada(Tipo t) : tipo(t) {}
  Tipo tipo;
  // Set for folder members, whose mode and times are applied at the end.
  bool explicita = false;
  std::optional<mode_t> modo;
  timespec tiempos[2]{};
};

class Extractor {
public:
  Extractor(const std::string& archivo, const std::string& destino,
            const std::function<void()>& antesDeMover)
      : archivo_(archivo), destino_(destino), antesDeMover_(antesDeMover) {}

  void Ejecutar() {
    Descriptor fd(::open(archivo_.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) Fallar(TextoError(errno));
    struct stat st {};
    if (fstat(fd.get(), &st) != 0) Fallar(TextoError(errno));
    if (!S_ISREG(st.st_mode)) Fallar("no es un archivo");
    miembrosUnix_ = MiembrosUnix(fd.get(), static_cast<uint64_t>(st.st_size));

    PrepararDestino();
    CarpetaTemporal staging(stagingPadre_ + "/.kova-XXXXXX");
    if (!staging.valida()) Fallar("no se puede crear la carpeta temporal en " + stagingPadre_ + ": " + TextoError(errno));
    staging_ = staging.camino();

    Extraer(fd.get(), st.st_size >= kTamanoParalelo ? static_cast<int64_t>(st.st_size) : -1);
    // The hook goes before the target is checked: what it removes (an
    // earlier copy, which may well be a link to the user's own checkout)
    // must not stand in the way of its replacement.
    if (antesDeMover_) antesDeMover_();
    Mezclar(false);
    if (!destinoExiste_ && mkdir(base_.c_str(), 0777) != 0 && errno != EEXIST)
      Fallar("no se puede crear la carpeta " + destino_ + ": " + TextoError(errno));
    Mezclar(true);
    AjustarCarpetas();
  }

private:
  [[noreturn]] void Fallar(const std::string& motivo) const {
    throw ErrorZip("No se puede extraer \"" + archivo_ + "\": " + motivo);
  }
  [[noreturn]] void FallarMiembro(const std::string& motivo) const {
    throw ErrorZip("No se puede extraer \"" + archivo_ + "\", miembro \"" + miembro_ + "\": " + motivo);
  }
  [[noreturn]] void FallarLibarchive(archive* a) const {
    const char* texto = archive_error_string(a);
    std::string motivo = texto ? texto : "archivo dañado";
    if (miembro_.empty()) Fallar("archivo ZIP dañado o no válido: " + motivo);
    FallarMiembro("archivo ZIP dañado: " + motivo);
  }

  // Works out where the target really is and where staging goes. The
  // target's parents are made here; the target itself only when the
  // archive has proved sound.
  void PrepararDestino() {
    std::string destino = destino_;
    while (destino.size() > 1 && destino.back() == '/') destino.pop_back();
    if (destino.empty()) Fallar("carpeta de destino vacía");
    struct stat st {};
    destinoExiste_ = stat(destino.c_str(), &st) == 0;
    if (destinoExiste_ && !S_ISDIR(st.st_mode)) Fallar(destino_ + " no es una carpeta");
    if (!destinoExiste_) {
      auto corte = destino.find_last_of('/');
      std::string padre = corte == std::string::npos ? "." : corte == 0 ? "/" : destino.substr(0, corte);
      CrearCarpetas(padre);
      std::unique_ptr<char, decltype(&std::free)> real(realpath(padre.c_str(), nullptr), &std::free);
      if (!real) Fallar("no se puede crear la carpeta " + padre + ": " + TextoError(errno));
      std::string nombre = corte == std::string::npos ? destino : destino.substr(corte + 1);
      if (nombre == "." || nombre == "..") Fallar(destino_ + " no es una carpeta");
      stagingPadre_ = real.get();
      base_ = (stagingPadre_ == "/" ? "" : stagingPadre_) + "/" + nombre;
      return;
    }
    std::unique_ptr<char, decltype(&std::free)> real(realpath(destino.c_str(), nullptr), &std::free);
    if (!real) Fallar(destino_ + ": " + TextoError(errno));
    base_ = real.get();
    auto corte = base_.find_last_of('/');
    stagingPadre_ = corte == 0 ? "/" : base_.substr(0, corte);
    struct stat padre {};
    if (base_ == "/" || stat(stagingPadre_.c_str(), &padre) != 0 || padre.st_dev != st.st_dev) {
      // A mount point: only inside it is rename(2) possible.
      stagingPadre_ = base_;
    }
  }

  // Turns a member name into a clean relative path ("" for the target
  // itself), refusing absolute names and ".." components.
  std::string Relativo(const std::string& nombre) const {
    if (!nombre.empty() && nombre.front() == '/') FallarMiembro("ruta absoluta");
    std::string rel;
    std::size_t i = 0;
    while (i <= nombre.size()) {
      std::size_t j = nombre.find('/', i);
      if (j == std::string::npos) j = nombre.size();
      std::string parte = nombre.substr(i, j - i);
      if (parte == "..") FallarMiembro("la ruta sale de la carpeta de destino (\"..\")");
      if (!parte.empty() && parte != ".") {
        if (!rel.empty()) rel += '/';
        rel += parte;
      }
      i = j + 1;
    }
    std::size_t mayor = std::max(staging_.size(), base_.size());
    if (mayor + 1 + rel.size() >= PATH_MAX) FallarMiembro("ruta demasiado larga");
    return rel;
  }

  std::string EnStaging(const std::string& rel) const { return staging_ + "/" + rel; }
  std::string EnDestino(const std::string& rel) const { return base_ + "/" + rel; }

  // Makes sure every folder on the way to `rel` (and `rel` itself when
  // `incluida`) exists in staging as a folder of ours.
  void AsegurarCarpetas(const std::string& rel, bool incluida) {
    std::string hasta = incluida ? rel : rel.substr(0, rel.find_last_of('/') == std::string::npos ? 0 : rel.find_last_of('/'));
    if (hasta.empty()) return;
    auto it = entradas_.find(hasta);
    if (it != entradas_.end() && it->second.tipo == Tipo::Carpeta) return;
    std::size_t i = 0;
    for (;;) {
      std::size_t j = hasta.find('/', i);
      std::string prefijo = hasta.substr(0, j);
      auto e = entradas_.find(prefijo);
      if (e == entradas_.end()) {
        if (mkdir(EnStaging(prefijo).c_str(), 0777) != 0)
          FallarMiembro("no se puede crear la carpeta " + prefijo + ": " + TextoError(errno));
        entradas_.emplace(prefijo, Entrada(Tipo::Carpeta));
      } else if (e->second.tipo == Tipo::Enlace) {
        FallarMiembro("se escribiría a través del enlace simbólico \"" + prefijo + "\"");
      } else if (e->second.tipo == Tipo::Archivo) {
        FallarMiembro("\"" + prefijo + "\" es un archivo, no una carpeta");
      }
      if (j == std::string::npos) return;
      i = j + 1;
    }
  }

  // Clears the place of a file or link member: an earlier file or link of
  // the same name is replaced, a folder is not.
  void LiberarSitio(const std::string& rel) {
    auto e = entradas_.find(rel);
    if (e == entradas_.end()) return;
    if (e->second.tipo == Tipo::Carpeta) FallarMiembro("el archivo contiene una carpeta con el mismo nombre");
    if (unlink(EnStaging(rel).c_str()) != 0) FallarMiembro(TextoError(errno));
    entradas_.erase(e);
  }

  std::optional<mode_t> ModoDe(archive_entry* e) const {
    if (miembrosUnix_ && !miembrosUnix_->count(SinBarraFinal(miembro_))) return std::nullopt;
    return archive_entry_perm(e) & 0777;
  }

  static void Tiempos(archive_entry* e, timespec tiempos[2]) {
    tiempos[1] = {archive_entry_mtime(e), archive_entry_mtime_nsec(e)};
    tiempos[0] = archive_entry_atime_is_set(e)
                     ? timespec{archive_entry_atime(e), archive_entry_atime_nsec(e)}
                     : tiempos[1];
  }

  // `paralelo`: the archive's size when a helper thread is to fill every
  // other file, -1 for one thread only.
  void Extraer(int fd, int64_t paralelo) {
    LocaleUtf8 locale;
    Lectura a(archive_read_new());
    if (!a) Fallar("sin memoria");
    archive_read_support_format_zip_seekable(a.get());
    if (archive_read_open_fd(a.get(), fd, kBloqueLectura) != ARCHIVE_OK) FallarLibarchive(a.get());
    // Declared after the reader, so that it is stopped and joined first,
    // and always before staging is removed.
    std::optional<Ayudante> ayudante;
    if (paralelo >= 0) ayudante.emplace(fd, paralelo);
    ayudante_ = ayudante ? &*ayudante : nullptr;
    indice_ = -1;
    cargaPrincipal_ = cargaAyudante_ = 0;
    for (;;) {
      archive_entry* e = nullptr;
      miembro_.clear();
      if (ayudante && ayudante->Fallo()) break;
      int r = archive_read_next_header(a.get(), &e);
      if (r == ARCHIVE_EOF) break;
      ++indice_;
      const char* nombre = e ? archive_entry_pathname(e) : nullptr;
      if (nombre) miembro_ = nombre;
      if (r != ARCHIVE_OK) FallarLibarchive(a.get());
      if (!nombre) FallarMiembro("nombre ilegible");
      if (archive_entry_is_encrypted(e)) FallarMiembro("el miembro está cifrado");
      std::string rel = Relativo(miembro_);
      switch (archive_entry_filetype(e)) {
        case AE_IFDIR: ExtraerCarpeta(e, rel); break;
        case AE_IFLNK: ExtraerEnlace(e, rel); break;
        default: ExtraerArchivo(a.get(), e, rel); break;
      }
    }
    ayudante_ = nullptr;
    if (!ayudante) return;
    if (auto fallo = ayudante->Terminar()) {
      miembro_ = fallo->first;
      FallarDatos(fallo->second, nullptr);
    }
  }

  [[noreturn]] void FallarDatos(const FalloDatos& f, archive* a) const {
    if (!f.deLibarchive) FallarMiembro(f.motivo);
    if (a) FallarLibarchive(a);
    FallarMiembro("archivo ZIP dañado: " + f.motivo);
  }

  void ExtraerCarpeta(archive_entry* e, const std::string& rel) {
    if (rel.empty()) return;
    AsegurarCarpetas(rel, true);
    Entrada& entrada = entradas_.at(rel);
    entrada.explicita = true;
    entrada.modo = ModoDe(e);
    Tiempos(e, entrada.tiempos);
  }

  void ExtraerEnlace(archive_entry* e, const std::string& rel) {
    if (rel.empty()) FallarMiembro("un enlace simbólico no puede sustituir a la carpeta de destino");
    const char* apunta = archive_entry_symlink(e);
    if (!apunta || !*apunta) FallarMiembro("enlace simbólico sin destino");
    AsegurarCarpetas(rel, false);
    LiberarSitio(rel);
    std::string camino = EnStaging(rel);
    if (symlink(apunta, camino.c_str()) != 0) FallarMiembro(TextoError(errno));
    entradas_.emplace(rel, Entrada(Tipo::Enlace));
    timespec tiempos[2];
    Tiempos(e, tiempos);
    utimensat(AT_FDCWD, camino.c_str(), tiempos, AT_SYMLINK_NOFOLLOW);  // a link's time is a nicety
  }

  void ExtraerArchivo(archive* a, archive_entry* e, const std::string& rel) {
    if (rel.empty()) FallarMiembro("un archivo no puede sustituir a la carpeta de destino");
    AsegurarCarpetas(rel, false);
    LiberarSitio(rel);
    entradas_.emplace(rel, Entrada(Tipo::Archivo));
    Descriptor fd(::open(EnStaging(rel).c_str(),
                         O_WRONLY | O_CREAT | O_EXCL | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0666));
    if (fd.get() < 0) FallarMiembro("no se puede crear: " + TextoError(errno));
    Relleno relleno{indice_, miembro_, fd.get(), ModoDe(e), {}, std::nullopt};
    Tiempos(e, relleno.tiempos);
    if (archive_entry_size_is_set(e)) relleno.tamano = archive_entry_size(e);
    if (ayudante_) cargaPrincipal_ += kCostoCrear;
    const int64_t peso = relleno.tamano.value_or(0);
    if (ayudante_ && cargaAyudante_ < cargaPrincipal_) {
      cargaAyudante_ += peso;
      ayudante_->Encargar(std::move(relleno));
      fd.soltar();  // the helper closes it now
      return;
    }
    cargaPrincipal_ += peso;
    try {
      Rellenar(a, relleno, fd);
    } catch (const FalloDatos& f) {
      FallarDatos(f, a);
    }
  }

  bool DentroDeMovida(const std::string& rel, const std::unordered_set<std::string>& movidas) const {
    for (std::size_t j = rel.find('/'); j != std::string::npos; j = rel.find('/', j + 1)) {
      if (movidas.count(rel.substr(0, j))) return true;
    }
    return false;
  }

  // Walks the staged entries, parents before children. With `mover` false
  // it only checks that every move would be safe; with `mover` true it
  // renames: a folder missing in the target moves whole, one present is
  // merged, files and links replace what has their name.
  void Mezclar(bool mover) {
    std::unordered_set<std::string> movidas;
    for (const auto& [rel, entrada] : entradas_) {
      if (DentroDeMovida(rel, movidas)) continue;
      miembro_ = rel;
      std::string destino = EnDestino(rel);
      struct stat st {};
      bool existe = lstat(destino.c_str(), &st) == 0;
      if (!existe && errno != ENOENT) FallarMiembro(TextoError(errno));
      if (entrada.tipo == Tipo::Carpeta) {
        if (existe && S_ISDIR(st.st_mode)) continue;
        if (existe && S_ISLNK(st.st_mode))
          FallarMiembro("en el destino hay un enlace simbólico en lugar de esta carpeta");
        if (existe) FallarMiembro("en el destino hay un archivo en lugar de esta carpeta");
        movidas.insert(rel);
      } else if (existe && S_ISDIR(st.st_mode)) {
        FallarMiembro("en el destino hay una carpeta con este nombre");
      }
      if (mover && rename(EnStaging(rel).c_str(), destino.c_str()) != 0)
        FallarMiembro("no se puede mover a " + destino + ": " + TextoError(errno));
    }
    miembro_.clear();
  }

  // Folder modes and times last: filling a folder changes its time, and a
  // read-only folder could not have been filled.
  void AjustarCarpetas() {
    for (auto it = entradas_.rbegin(); it != entradas_.rend(); ++it) {
      const Entrada& e = it->second;
      if (!e.explicita) continue;
      Descriptor fd(::open(EnDestino(it->first).c_str(),
                           O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
      if (fd.get() < 0) continue;
      if (e.modo) fchmod(fd.get(), *e.modo);
      futimens(fd.get(), e.tiempos);
    }
  }

  const std::string& archivo_;
  const std::string& destino_;
  const std::function<void()>& antesDeMover_;
  std::optional<std::unordered_set<std::string>> miembrosUnix_;
  std::string base_;          // the target, resolved
  std::string stagingPadre_;  // where staging is made
  std::string staging_;
  bool destinoExiste_ = false;
  std::string miembro_;  // the member being handled, for messages
  Ayudante* ayudante_ = nullptr;  // while a helper fills every other file
  int64_t indice_ = -1;           // position of the current member
  int64_t cargaPrincipal_ = 0;    // bytes each thread was given to fill
  int64_t cargaAyudante_ = 0;
  std::map<std::string, Entrada> entradas_;  // everything made in staging
};

}  // namespace

void ExtraerZip(const std::string& archivo, const std::string& destino,
                const std::function<void()>& antesDeMover) {
  Extractor(RutaEnRaiz(archivo), RutaEnRaiz(destino), antesDeMover).Ejecutar();
}

}  // namespace kova::plataforma
