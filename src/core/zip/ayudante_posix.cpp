// Inflating files: the data of one member into a file made in staging, on
// the main thread or on the helper thread that large archives get.
#include <archive_entry.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "plataforma/archivos.h"
#include "extractor_posix.h"

namespace kova::zip {

namespace {

// Files handed to the helper and not yet filled, each holding an open
// descriptor: bounded, so that a run of small files on the main thread's
// side can neither exhaust descriptors nor grow memory.
constexpr std::size_t kPendientesMaximo = 64;

// Writes all of `cuantos` bytes at `desde`, or throws.
void Escribir(int fd, const char* p, std::size_t tam, int64_t desde) {
  while (tam > 0) {
    ssize_t w = pwrite(fd, p, tam, desde);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) throw FalloDatos{"no se puede escribir: " + TextoError(w < 0 ? errno : EIO), false};
    p += w;
    tam -= static_cast<size_t>(w);
    desde += w;
  }
}

// Streams the member's data block by block into `fd`, never past `tope`;
// returns the file's length. Throws FalloDatos.
int64_t Volcar(archive* a, int fd, std::optional<int64_t> tope) {
  const std::optional<Copiado> copia =
      CopiarDatos(a, [fd](const char* p, std::size_t tam, int64_t desde) { Escribir(fd, p, tam, desde); }, tope);
  if (!copia) throw FalloDatos{"", true};
  if (copia->excedido) throw FalloDatos{kExcedido, false};
  if (copia->huecos && ftruncate(fd, copia->largo) != 0) throw FalloDatos{TextoError(errno), false};
  return copia->largo;
}

std::string Texto(archive* a) {
  const char* texto = a ? archive_error_string(a) : nullptr;
  return texto ? texto : "archivo dañado";
}

}  // namespace

LocaleUtf8::LocaleUtf8() : propia_(newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0))) {
  if (propia_) anterior_ = uselocale(propia_);
}

LocaleUtf8::~LocaleUtf8() {
  if (!propia_) return;
  uselocale(anterior_);
  freelocale(propia_);
}

bool LeerEn(int fd, unsigned char* destino, std::size_t cuantos, uint64_t desde) {
  std::size_t hecho = 0;
  while (hecho < cuantos) {
    ssize_t r = pread(fd, destino + hecho, cuantos - hecho, static_cast<off_t>(desde + hecho));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    hecho += static_cast<std::size_t>(r);
  }
  return true;
}

void Rellenar(const Origen& origen, const Relleno& r, Descriptor& fd, Omisiones& omisiones) {
  if (r.tramo) {
    const int archivo = origen.archivo, destino = fd.get();
    try {
      origen.volcador.Volcar(
          [archivo](uint64_t desde, unsigned char* datos, std::size_t cuantos) {
            return LeerEn(archivo, datos, cuantos, desde);
          },
          *r.tramo, [destino](const char* p, std::size_t tam, int64_t desde) { Escribir(destino, p, tam, desde); });
    } catch (const TramoDanado& d) {
      throw FalloDatos{d.motivo, false};
    }
  } else {
    const int64_t escrito = Volcar(origen.a, fd.get(), r.tamano);
    if (r.tamano && escrito != *r.tamano) throw FalloDatos{"el tamaño declarado no coincide con los datos", false};
  }
  if (r.modo && fchmod(fd.get(), *r.modo) != 0) omisiones.Anotar(errno);
  if (futimens(fd.get(), r.tiempos) != 0) omisiones.Anotar(errno);
  if (fd.cerrar() != 0) throw FalloDatos{TextoError(errno), false};
}

la_ssize_t FuentePread::Leer(archive* a, void* dato, const void** buf) {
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

la_int64_t FuentePread::Buscar(archive*, void* dato, la_int64_t desde, int donde) {
  auto* f = static_cast<FuentePread*>(dato);
  int64_t base = donde == SEEK_SET ? 0 : donde == SEEK_CUR ? f->posicion : f->tamano;
  if (base + desde < 0) return ARCHIVE_FATAL;
  f->posicion = base + desde;
  return f->posicion;
}

Ayudante::Ayudante(int fd, int64_t tamano, Omisiones& omisiones)
    : fuente_{fd, 0, tamano, {}}, omisiones_(omisiones), hilo_([this] { Trabajar(); }) {}

Ayudante::~Ayudante() {
  {
    std::lock_guard<std::mutex> l(mutex_);
    cancelado_ = true;
    fin_ = true;
  }
  hay_.notify_one();
  if (hilo_.joinable()) hilo_.join();
  for (const Relleno& r : cola_) ::close(r.fd);
}

std::optional<Relleno> Ayudante::Encargar(Relleno r) {
  std::optional<Relleno> propio;
  {
    std::unique_lock<std::mutex> l(mutex_);
    if (cola_.size() >= kPendientesMaximo) {
      cola_.push_back(std::move(r));
      propio = TomarUltimoPropio();
      if (!propio) {
        // Only files the helper's reader must fill: room comes as it does.
        hueco_.wait(l, [this] { return cola_.size() <= kPendientesMaximo; });
      }
    } else {
      cola_.push_back(std::move(r));
    }
  }
  hay_.notify_one();
  return propio;
}

std::optional<Relleno> Ayudante::Sobrante() {
  std::lock_guard<std::mutex> l(mutex_);
  return TomarUltimoPropio();
}

// The newest, so that the two threads meet only at the end of the queue
// and the helper keeps the archive order its own reader walks in.
std::optional<Relleno> Ayudante::TomarUltimoPropio() {
  for (auto i = cola_.rbegin(); i != cola_.rend(); ++i) {
    if (!i->tramo) continue;
    Relleno r = std::move(*i);
    cola_.erase(std::next(i).base());
    hueco_.notify_one();
    return r;
  }
  return std::nullopt;
}

std::optional<std::pair<std::string, FalloDatos>> Ayudante::Terminar() {
  {
    std::lock_guard<std::mutex> l(mutex_);
    fin_ = true;
  }
  hay_.notify_one();
  hilo_.join();
  if (!fallo_) return std::nullopt;
  return std::make_pair(miembroFallido_, falloDatos_);
}

void Ayudante::Trabajar() {
  LocaleUtf8 locale;
  // The helper's own reader, opened for the first file whose data only
  // libarchive reads: most archives have none.
  Lectura a;
  bool listo = false;
  const auto abrir = [&] {
    a.reset(archive_read_new());
    fuente_.bloque.resize(kBloqueLectura);
    listo = a && archive_read_support_format_zip_seekable(a.get()) == ARCHIVE_OK &&
            archive_read_set_read_callback(a.get(), &FuentePread::Leer) == ARCHIVE_OK &&
            archive_read_set_seek_callback(a.get(), &FuentePread::Buscar) == ARCHIVE_OK &&
            archive_read_set_callback_data(a.get(), &fuente_) == ARCHIVE_OK &&
            archive_read_open1(a.get()) == ARCHIVE_OK;
  };
  int64_t indice = -1;
  for (;;) {
    std::optional<Relleno> r = Siguiente();
    if (!r) return;
    Descriptor fd(r->fd);
    if (fallo_) continue;
    try {
      if (!r->tramo) {
        if (!a) abrir();
        IrA(a.get(), listo, indice, *r);
      }
      Rellenar({fuente_.fd, volcador_, a.get()}, *r, fd, omisiones_);
    } catch (const FalloDatos& f) {
      Registrar(r->miembro, f.deLibarchive ? FalloDatos{Texto(a.get()), true} : f);
    } catch (const std::exception& e) {
      Registrar(r->miembro, FalloDatos{e.what(), false});
    }
  }
}

// Walks the helper's own reader to the member of `r`, whose data libarchive
// then reads.
void Ayudante::IrA(archive* a, bool listo, int64_t& indice, const Relleno& r) {
  if (!listo) throw FalloDatos{"", true};
  archive_entry* e = nullptr;
  while (indice < r.indice) {
    if (archive_read_next_header(a, &e) != ARCHIVE_OK) throw FalloDatos{"", true};
    ++indice;
  }
  const char* nombre = e ? archive_entry_pathname(e) : nullptr;
  if (!nombre || r.crudo != nombre) throw FalloDatos{"el índice del archivo es incoherente", false};
}

void Ayudante::Registrar(const std::string& miembro, FalloDatos f) {
  miembroFallido_ = miembro;
  falloDatos_ = std::move(f);
  fallo_ = true;
}

std::optional<Relleno> Ayudante::Siguiente() {
  std::unique_lock<std::mutex> l(mutex_);
  hay_.wait(l, [this] { return !cola_.empty() || fin_; });
  if (cancelado_ || cola_.empty()) return std::nullopt;
  Relleno r = std::move(cola_.front());
  cola_.pop_front();
  hueco_.notify_one();
  return r;
}

}  // namespace kova::zip
