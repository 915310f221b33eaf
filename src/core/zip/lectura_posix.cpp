// Reading the archive: libarchive's seekable reader walks the members in
// archive order, and the main thread checks each one and makes it in
// staging (every folder, link and file, so every check stays in one place).
// Files are filled here or, in a large archive, mostly by the helper
// thread (see Ayudante). A file's data is read and inflated by the
// extractor itself (tramo.h) when its local header agrees with the central
// directory, and by libarchive otherwise.
//
// Choices worth knowing:
// - Names are taken as the archive's bytes when the archive says they are
//   UTF-8, or when they were recorded on a Unix-like system and are valid
//   UTF-8; otherwise read as code page 437, whatever the process locale.
// - If the target is a symbolic link to a folder, it is followed: that link
//   is the user's own choice of where the folder lives. Staging then goes
//   beside the real folder; when the target is a mount point it goes inside
//   it, hidden.
#include <archive_entry.h>
#include <limits.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>

#include "depuracion.h"
#include "plataforma/archivos.h"
#include "plataforma/raiz.h"
#include "extractor_posix.h"
#include "recorrido.h"

namespace kova::zip {

namespace {


// From this size on, a second thread inflates files; below it a thread and
// a second reader cost more than they save.
constexpr off_t kTamanoParalelo = 8 << 20;
// libarchive's own reads: it walks the headers and skips the data the
// extractor reads itself, so large blocks would copy that data once more.
constexpr std::size_t kBloqueCabeceras = 64 << 10;

// Modes of what is made before its own mode is known: never writable for
// everyone, whatever the umask.
constexpr mode_t kModoArchivo = 0664, kModoCarpeta = 0775;

// The process's umask, read without changing it even for a moment, as
// another thread may be making files meanwhile.
mode_t Mascara() {
  std::ifstream estado("/proc/self/status");
  for (std::string linea; std::getline(estado, linea);) {
    if (linea.starts_with("Umask:")) return static_cast<mode_t>(std::strtoul(linea.c_str() + 6, nullptr, 8));
  }
  const mode_t mascara = umask(022);
  umask(mascara);
  return mascara;
}

class Extractor : public Recorrido {
public:
  // `archivo` and `destino` as the caller named them, for messages and
  // results; the files are reached through the machine's root.
  Extractor(const std::string& archivo, const std::string& destino, const Limites& limites, const Enteras& enteras)
      : Recorrido(archivo, limites, nullptr), destino_(destino), enteras_(enteras), archivoReal_(RutaEnRaiz(archivo)),
        destinoReal_(RutaEnRaiz(destino)) {}

  std::vector<Reemplazada> Ejecutar() {
    off_t tamano = 0;
    Descriptor fd;
    try {
      fd = AbrirArchivoRegular(archivoReal_, tamano);
    } catch (const ErrorES& e) {
      Fallar(e.what());
    }
    // libarchive's seekable reader reads the whole central directory before
    // it gives the first member: it does so on a thread of its own while
    // this one reads the index and makes staging.
    Apertura apertura;
    std::thread abridor([&apertura, descriptor = fd.get()] { apertura = Abrir(descriptor); });
    struct Unir {
      std::thread& hilo;
      ~Unir() {
        if (hilo.joinable()) hilo.join();
      }
    } unir{abridor};
    LeerIndice(
        [&fd](uint64_t desde, unsigned char* destino, std::size_t cuantos) {
          return LeerEn(fd.get(), destino, cuantos, desde);
        },
        static_cast<uint64_t>(tamano));
    mascara_ = Mascara();

    PrepararDestino();
    std::optional<Staging> staging;
    try {
      staging.emplace(stagingPadre_, stagingPadre_ == base_ ? "." : base_.substr(base_.find_last_of('/') + 1));
    } catch (const Rechazo& r) {
      Fallar(r.motivo);
    }
    extraido_ = staging->extraido();
    descriptorArchivo_ = fd.get();
    abridor.join();
    abridor = std::thread();  // nothing left for Unir
    Extraer(apertura, fd.get(), tamano >= kTamanoParalelo ? static_cast<int64_t>(tamano) : -1);
    ComprobarLeidos();
    AjustarCarpetas();
    if (!destinoExiste_ && mkdir(base_.c_str(), kModoCarpeta) != 0 && errno != EEXIST)
      Fallar("no se puede crear la carpeta " + destino_ + ": " + TextoError(errno));
    std::vector<Reemplazada> reemplazadas;
    try {
      reemplazadas =
          staging->Cambiar(tabla_.Superiores(), enteras_, base_, destino_, Carpetas(true), miembro_, omisiones_);
    } catch (const Rechazo& r) {
      FallarPor(r);
    }
    if (const int error = omisiones_.primera()) {
      sisop::Depurar("Extraído " + archivo_ + " en " + destino_ +
                     " sin algunos permisos u horas, que el sistema de archivos no admite: " + TextoError(error));
    }
    return reemplazadas;
  }

private:
  [[noreturn]] void FallarDatos(const FalloDatos& f, archive* a) const {
    if (!f.deLibarchive) FallarMiembro(f.motivo);
    if (a) FallarLibarchive(a);
    FallarMiembro("archivo ZIP dañado: " + f.motivo);
  }

  // Works out where the target really is and where staging goes. The
  // target's parents are made here; the target itself only when the
  // archive has proved sound.
  void PrepararDestino() {
    std::string destino = destinoReal_;
    while (destino.size() > 1 && destino.back() == '/') destino.pop_back();
    if (destino.empty()) Fallar("carpeta de destino vacía");
    struct stat st {};
    destinoExiste_ = stat(destino.c_str(), &st) == 0;
    if (destinoExiste_ && !S_ISDIR(st.st_mode)) Fallar(destino_ + " no es una carpeta");
    if (!destinoExiste_) {
      auto corte = destino.find_last_of('/');
      std::string padre = corte == std::string::npos ? "." : corte == 0 ? "/" : destino.substr(0, corte);
      CrearCarpetas(padre);
      Propio<char, std::free> real(realpath(padre.c_str(), nullptr));
      if (!real) Fallar("no se puede crear la carpeta " + padre + ": " + TextoError(errno));
      std::string nombre = corte == std::string::npos ? destino : destino.substr(corte + 1);
      if (nombre == "." || nombre == "..") Fallar(destino_ + " no es una carpeta");
      stagingPadre_ = real.get();
      base_ = (stagingPadre_ == "/" ? "" : stagingPadre_) + "/" + nombre;
      return;
    }
    Propio<char, std::free> real(realpath(destino.c_str(), nullptr));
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

  // libarchive gives the archive's own bytes (see LocaleUtf8); a name
  // without the UTF-8 flag is read as Directorio::sinMarca says.
  std::optional<std::string> Nombre(archive_entry* e) const override {
    const char* nombre = archive_entry_pathname(e);
    return nombre ? std::optional<std::string>(NombreLeido(directorio_, nombre)) : std::nullopt;
  }

  // The member's clean relative path; one that would not fit in PATH_MAX,
  // in staging or in the target, is refused before anything is made.
  std::string Relativo() const override {
    std::string rel = RutaRelativa(miembro_);
    if (std::max(extraido_.size(), base_.size()) + 1 + rel.size() >= PATH_MAX) throw Rechazo{"ruta demasiado larga"};
    return rel;
  }

  std::string EnStaging(const std::string& rel) const { return extraido_ + "/" + rel; }

  void CrearCarpeta(const std::string& rel) override {
    if (mkdir(EnStaging(rel).c_str(), kModoCarpeta) != 0)
      throw Rechazo{"no se puede crear la carpeta " + rel + ": " + TextoError(errno)};
  }

  void Quitar(const std::string& rel) override {
    if (unlink(EnStaging(rel).c_str()) != 0) throw Rechazo{TextoError(errno)};
  }

  // Stored bits through the umask, without set-ID bits and never writable
  // for everyone; a folder keeps its sticky bit. nullopt for a member not
  // recorded on a Unix-like system.
  std::optional<mode_t> ModoDe(bool carpeta) const {
    const std::optional<unsigned> guardado = ModoGuardado(carpeta);
    if (!guardado) return std::nullopt;
    return static_cast<mode_t>(*guardado) & ~mascara_ & ~static_cast<mode_t>(S_IWOTH);
  }

  std::optional<unsigned> ModoCarpeta() const override { return ModoDe(true); }

  bool Detener() override { return ayudante_ != nullptr && ayudante_->Fallo(); }

  // The main reader, opened, with the first member's header read.
  struct Apertura {
    Lectura a;
    bool abierta = false;
    Adelantada primera{ARCHIVE_FATAL, nullptr};
  };

  static Apertura Abrir(int fd) {
    LocaleUtf8 locale;
    Apertura apertura;
    apertura.a.reset(archive_read_new());
    if (!apertura.a) return apertura;
    archive* a = apertura.a.get();
    archive_read_support_format_zip_seekable(a);
    apertura.abierta = archive_read_open_fd(a, fd, kBloqueCabeceras) == ARCHIVE_OK;
    if (apertura.abierta) apertura.primera.resultado = archive_read_next_header(a, &apertura.primera.entrada);
    return apertura;
  }

  // `paralelo`: the archive's size when a helper thread is to fill files,
  // -1 for one thread only.
  void Extraer(Apertura& apertura, int fd, int64_t paralelo) {
    LocaleUtf8 locale;
    if (!apertura.a) Fallar("sin memoria");
    archive* a = apertura.a.get();
    if (!apertura.abierta) FallarLibarchive(a);
    // Declared after the reader, so that it is stopped and joined first,
    // and always before staging is removed.
    std::optional<Ayudante> ayudante;
    if (paralelo >= 0) ayudante.emplace(fd, paralelo, omisiones_);
    ayudante_ = ayudante ? &*ayudante : nullptr;
    Recorrer(a, apertura.primera);
    ayudante_ = nullptr;
    if (!ayudante) return;
    while (!ayudante->Fallo()) {
      std::optional<Relleno> propio = ayudante->Sobrante();
      if (!propio) break;
      RellenarAqui(*propio);
    }
    if (auto fallo = ayudante->Terminar()) {
      miembro_ = fallo->first;
      FallarDatos(fallo->second, nullptr);
    }
  }

  void CrearEnlace(archive_entry* e, const std::string& rel) override {
    const char* apunta = archive_entry_symlink(e);
    if (!apunta || !*apunta) throw Rechazo{"enlace simbólico sin destino"};
    std::string camino = EnStaging(rel);
    if (symlink(apunta, camino.c_str()) != 0) throw Rechazo{TextoError(errno)};
    timespec tiempos[2];
    Tiempos(MomentosDe(e), tiempos);
    utimensat(AT_FDCWD, camino.c_str(), tiempos, AT_SYMLINK_NOFOLLOW);  // a link's time is a nicety
  }

  void CrearArchivo(archive* a, archive_entry* e, const std::string& rel) override {
    Descriptor fd(::open(EnStaging(rel).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, kModoArchivo));
    if (fd.get() < 0) throw Rechazo{"no se puede crear: " + TextoError(errno)};
    Relleno relleno{static_cast<int64_t>(leidos_) - 1, archive_entry_pathname(e), miembro_, fd.get(), ModoDe(false),
                    {}, std::nullopt, TramoActual(e)};
    Tiempos(MomentosDe(e), relleno.tiempos);
    if (archive_entry_size_is_set(e)) relleno.tamano = archive_entry_size(e);
    if (ayudante_) {
      std::optional<Relleno> propio = ayudante_->Encargar(std::move(relleno));
      fd.soltar();  // the queue holds it now
      if (propio) RellenarAqui(*propio);
      return;
    }
    try {
      Rellenar({descriptorArchivo_, volcador_, a}, relleno, fd, omisiones_);
    } catch (const FalloDatos& f) {
      FallarDatos(f, a);
    }
  }

  // A file the helper was given and the main thread fills instead: its
  // data is read by the extractor, never by the main thread's reader,
  // which stands on another member.
  void RellenarAqui(const Relleno& r) {
    Descriptor fd(r.fd);
    try {
      Rellenar({descriptorArchivo_, volcador_, nullptr}, r, fd, omisiones_);
    } catch (const FalloDatos& f) {
      miembro_ = r.miembro;
      FallarDatos(f, nullptr);
    }
  }

  // Folder modes and times once every member is in: filling a folder
  // changes its time, and a read-only folder could not have been filled.
  // Deepest first. Top-level folders get theirs after the swap.
  void AjustarCarpetas() {
    for (const auto& [rel, atributos] : Carpetas(false)) {
      Descriptor fd(::open(EnStaging(rel).c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
      if (fd.get() < 0) continue;
      DarAtributos(fd.get(), atributos, omisiones_);
    }
  }

  const std::string& destino_;
  const Enteras& enteras_;
  const std::string archivoReal_;
  const std::string destinoReal_;
  mode_t mascara_ = 022;
  std::string base_;          // the target, resolved
  std::string stagingPadre_;  // where staging is made
  std::string extraido_;      // the folder in staging the members go to
  bool destinoExiste_ = false;
  Omisiones omisiones_;
  int descriptorArchivo_ = -1;           // the archive, opened once
  Volcador volcador_;             // the main thread's, for the files it fills
  Ayudante* ayudante_ = nullptr;  // while a helper fills files
};

}  // namespace

std::vector<Reemplazada> ExtraerZip(const std::string& archivo, const std::string& destino, const Limites& limites,
                                    const Enteras& enteras) {
  return Extractor(archivo, destino, limites, enteras).Ejecutar();
}

}  // namespace kova::zip
