// Reading the archive on Windows: libarchive's seekable reader walks the
// members in archive order, the shared walk checks each one
// (recorrido.h), and it is made in staging with the wide calls. A file's
// data is read and inflated by the extractor itself (tramo.h) when its
// local header agrees with the central directory, by libarchive otherwise.
//
// Choices worth knowing:
// - Names are taken as UTF-8 when the archive says so, or when they were
//   recorded on a Unix-like system and are valid UTF-8; otherwise as code
//   page 437, as the ZIP format has them and Windows' own tools read them.
// - Windows keeps no Unix permission bits. A file whose owner may not
//   write it, or one made on DOS or Windows that carries the read-only
//   attribute, gets the read-only attribute; folders keep none.
// - A symbolic-link member becomes a symbolic link. Where Windows does not
//   let this user make one (no Developer Mode, no administrator rights; or
//   Wine, which reports success and makes nothing), the archive is refused,
//   as for any file that cannot be created.
// - If the target is a link to a folder, it is followed: that link is the
//   user's own choice of where the folder lives. Staging then goes beside
//   the real folder; at the root of a volume it goes inside it, hidden.
#include <archive_entry.h>

#include <algorithm>
#include <optional>

#include "depuracion.h"
#include "plataforma/archivos.h"
#include "plataforma/comun_win32.h"
#include "plataforma/raiz.h"
#include "extractor_win32.h"
#include "tramo.h"

namespace kova::zip {

namespace {


// The longest path the wide calls take, less room for the "\\?\UNC\"
// prefix.
constexpr std::size_t kLargoMaximo = 32767 - 8;

std::string TextoUltimoError() { return TextoErrorWindows(GetLastError()); }

// Reads `cuantos` bytes at `desde` through a handle that stays where it is
// for every other reader.
DWORD LeerEn(HANDLE h, unsigned char* destino, DWORD cuantos, uint64_t desde) {
  OVERLAPPED posicion{};
  posicion.Offset = static_cast<DWORD>(desde);
  posicion.OffsetHigh = static_cast<DWORD>(desde >> 32);
  DWORD leidos = 0;
  if (!ReadFile(h, destino, cuantos, &leidos, &posicion) && GetLastError() != ERROR_HANDLE_EOF) return 0;
  return leidos;
}

bool LeerTodoEn(HANDLE h, unsigned char* destino, std::size_t cuantos, uint64_t desde) {
  for (std::size_t hecho = 0; hecho < cuantos;) {
    const DWORD parte = static_cast<DWORD>(std::min<std::size_t>(cuantos - hecho, 1u << 30));
    const DWORD leidos = LeerEn(h, destino + hecho, parte, desde + hecho);
    if (leidos == 0) return false;
    hecho += leidos;
  }
  return true;
}

// Writes all of `cuantos` bytes at `desde`, or throws.
void EscribirEn(HANDLE h, const char* p, std::size_t cuantos, int64_t desde) {
  while (cuantos > 0) {
    OVERLAPPED en{};
    en.Offset = static_cast<DWORD>(desde);
    en.OffsetHigh = static_cast<DWORD>(static_cast<uint64_t>(desde) >> 32);
    DWORD hecho = 0;
    const DWORD parte = static_cast<DWORD>(std::min<std::size_t>(cuantos, 1u << 30));
    if (!WriteFile(h, p, parte, &hecho, &en) || hecho == 0) {
      throw Rechazo{"no se puede escribir: " + TextoUltimoError()};
    }
    p += hecho;
    cuantos -= hecho;
    desde += hecho;
  }
}

// libarchive's view of the archive: reads at an offset of its own through
// the handle opened once, never a second open by name.
struct Fuente {
  HANDLE h;
  int64_t posicion = 0;
  int64_t tamano;
  std::vector<unsigned char> bloque = std::vector<unsigned char>(kBloqueLectura);

  static la_ssize_t Leer(archive* a, void* dato, const void** buf) {
    auto* f = static_cast<Fuente*>(dato);
    *buf = f->bloque.data();
    if (f->posicion >= f->tamano) return 0;
    SetLastError(0);
    const DWORD leidos = LeerEn(f->h, f->bloque.data(), static_cast<DWORD>(f->bloque.size()),
                                static_cast<uint64_t>(f->posicion));
    if (leidos == 0) {
      archive_set_error(a, EIO, "%s", TextoUltimoError().c_str());
      return -1;
    }
    f->posicion += leidos;
    return leidos;
  }

  static la_int64_t Buscar(archive*, void* dato, la_int64_t desde, int donde) {
    auto* f = static_cast<Fuente*>(dato);
    const int64_t base = donde == SEEK_SET ? 0 : donde == SEEK_CUR ? f->posicion : f->tamano;
    if (base + desde < 0) return ARCHIVE_FATAL;
    f->posicion = base + desde;
    return f->posicion;
  }
};

// Windows compares names without regard to letter case, by its own
// upper-case table.
std::string PlegarWindows(const std::string& rel) {
  const std::wstring ancho = Ancho(rel);
  const int largo = static_cast<int>(ancho.size());
  const int n = LCMapStringEx(L"", LCMAP_UPPERCASE, ancho.c_str(), largo, nullptr, 0, nullptr, nullptr, 0);
  if (n <= 0) return rel;
  std::wstring mayusculas(static_cast<std::size_t>(n), L'\0');
  LCMapStringEx(L"", LCMAP_UPPERCASE, ancho.c_str(), largo, mayusculas.data(), n, nullptr, nullptr, 0);
  return Utf8(mayusculas);
}

bool EsSeparador(wchar_t c) { return c == L'\\' || c == L'/'; }

// The folder a link to a folder leads to; the path itself when the system
// cannot tell.
std::wstring Resuelta(const std::wstring& ruta) {
  Manija h(CreateFileW(RutaLarga(ruta).c_str(), FILE_READ_ATTRIBUTES,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                       FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!h) return ruta;
  std::wstring real(32768, L'\0');
  const DWORD n = GetFinalPathNameByHandleW(h.get(), real.data(), static_cast<DWORD>(real.size()),
                                            FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
  if (n == 0 || n >= real.size()) return ruta;
  real.resize(n);
  if (real.starts_with(L"\\\\?\\UNC\\")) return L"\\\\" + real.substr(8);
  if (real.starts_with(L"\\\\?\\") && real.size() >= 7 && real[5] == L':') return real.substr(4);
  return real;
}

class Extractor : public Recorrido {
public:
  // `archivo` and `destino` as the caller named them, for messages and
  // results; the files are reached through the machine's root.
  Extractor(const std::string& archivo, const std::string& destino, const Limites& limites, const Enteras& enteras)
      : Recorrido(archivo, limites, &PlegarWindows), destino_(destino), enteras_(enteras),
        archivoReal_(RutaEnRaiz(archivo)), destinoReal_(RutaEnRaiz(destino)) {}

  std::vector<Reemplazada> Ejecutar() {
    uint64_t tamano = 0;
    Manija h;
    try {
      h = AbrirArchivoRegular(archivoReal_, tamano);
    } catch (const ErrorES& e) {
      Fallar(e.what());
    }
    LeerIndice([&h](uint64_t desde, unsigned char* destino,
                    std::size_t cuantos) { return LeerTodoEn(h.get(), destino, cuantos, desde); },
               tamano);

    PrepararDestino();
    std::optional<Staging> staging;
    try {
      const std::wstring nombre = base_.substr(base_.find_last_of(L"\\/") + 1);
      staging.emplace(stagingPadre_, stagingPadre_ == base_ ? "." : Utf8(nombre));
    } catch (const Rechazo& r) {
      Fallar(r.motivo);
    }
    extraido_ = staging->extraido();
    Extraer(h.get(), tamano);
    ComprobarLeidos();
    AjustarCarpetas();
    if (!destinoExiste_ && !CreateDirectoryW(RutaLarga(base_).c_str(), nullptr) &&
        GetLastError() != ERROR_ALREADY_EXISTS) {
      const std::string error = TextoUltimoError();
      Fallar("no se puede crear la carpeta " + destino_ + ": " + error);
    }
    std::vector<Reemplazada> reemplazadas;
    try {
      reemplazadas = staging->Cambiar(tabla_.Superiores(), enteras_, base_, destino_, Carpetas(true), miembro_);
    } catch (const Rechazo& r) {
      FallarPor(r);
    }
    // Times and the read-only attribute are a nicety where the file system
    // cannot keep them.
    if (omision_ != 0) {
      sisop::Depurar("Extraído " + archivo_ + " en " + destino_ +
                     " sin algunas horas o atributos, que el sistema de archivos no admite: " +
                     TextoErrorWindows(omision_));
    }
    return reemplazadas;
  }

private:
  // Works out where the target really is and where staging goes. The
  // target's parents are made here; the target itself only when the
  // archive has proved sound.
  void PrepararDestino() {
    if (destinoReal_.empty()) Fallar("carpeta de destino vacía");
    std::wstring destino = CaminoCompleto(Ancho(destinoReal_));
    while (destino.size() > 1 && EsSeparador(destino.back()) && destino[destino.size() - 2] != L':') {
      destino.pop_back();
    }
    const DWORD atributos = GetFileAttributesW(RutaLarga(destino).c_str());
    destinoExiste_ = atributos != INVALID_FILE_ATTRIBUTES;
    if (destinoExiste_ && !(atributos & FILE_ATTRIBUTE_DIRECTORY)) Fallar(destino_ + " no es una carpeta");
    if (destinoExiste_ && (atributos & FILE_ATTRIBUTE_REPARSE_POINT)) destino = Resuelta(destino);
    base_ = destino;
    stagingPadre_ = Padre(destino);
    if (destinoExiste_) {
      if (stagingPadre_.empty()) stagingPadre_ = base_;
      return;
    }
    const std::wstring nombre = base_.substr(base_.find_last_of(L"\\/") + 1);
    if (stagingPadre_.empty() || nombre.empty() || nombre == L"." || nombre == L"..") {
      Fallar(destino_ + " no es una carpeta");
    }
    if (!CrearCarpetasEn(Utf8(stagingPadre_))) {
      const std::string error = TextoUltimoError();
      Fallar("no se puede crear la carpeta " + Utf8(stagingPadre_) + ": " + error);
    }
  }

  // The folder that holds `ruta`; "" at the root of a drive or a share.
  static std::wstring Padre(const std::wstring& ruta) {
    const std::size_t corte = ruta.find_last_of(L"\\/");
    if (corte == std::wstring::npos || corte + 1 == ruta.size()) return L"";
    std::wstring padre = ruta.substr(0, corte);
    if (!padre.empty() && padre.back() == L':') return padre + L"\\";
    // "\\server" alone is no folder.
    if (padre.size() >= 2 && EsSeparador(padre[0]) && EsSeparador(padre[1]) &&
        padre.find_first_of(L"\\/", 2) == std::wstring::npos) {
      return L"";
    }
    return padre;
  }

  // libarchive hands out a name without the UTF-8 flag as the archive's
  // bytes, and in UTF-16 as if in the system's code page; such names are
  // read as the directory reader says (Directorio::sinMarca).
  std::optional<std::string> Nombre(archive_entry* e) const override {
    const char* crudo = archive_entry_pathname(e);
    if (crudo && directorio_.sinMarca.count(crudo)) return NombreLeido(directorio_, crudo);
    const wchar_t* nombre = archive_entry_pathname_w(e);
    return nombre ? std::optional<std::string>(Utf8(nombre)) : std::nullopt;
  }

  // The member's clean relative path, after Windows' own refusals; one
  // that would not fit the wide calls, in staging or in the target, is
  // refused before anything is made.
  std::string Relativo() const override {
    ComprobarNombreWindows(miembro_);
    std::string rel = RutaRelativa(miembro_);
    if (std::max(extraido_.size(), base_.size()) + 1 + Ancho(rel).size() >= kLargoMaximo) {
      throw Rechazo{"ruta demasiado larga"};
    }
    return rel;
  }

  std::wstring EnStaging(const std::string& rel) const { return RutaLarga(Unir(extraido_, rel)); }

  void CrearCarpeta(const std::string& rel) override {
    if (!CreateDirectoryW(EnStaging(rel).c_str(), nullptr)) {
      throw Rechazo{"no se puede crear la carpeta " + rel + ": " + TextoUltimoError()};
    }
  }

  // An earlier member of the same name, which may be read-only or a link
  // to a folder.
  void Quitar(const std::string& rel) override {
    const std::wstring ruta = EnStaging(rel);
    const DWORD atributos = GetFileAttributesW(ruta.c_str());
    SetFileAttributesW(ruta.c_str(), FILE_ATTRIBUTE_NORMAL);
    const bool carpeta = atributos != INVALID_FILE_ATTRIBUTES && (atributos & FILE_ATTRIBUTE_DIRECTORY);
    if (!(carpeta ? RemoveDirectoryW(ruta.c_str()) : DeleteFileW(ruta.c_str()))) throw Rechazo{TextoUltimoError()};
  }

  // A link to a folder must say so on Windows; what the archive has made
  // so far tells.
  void CrearEnlace(archive_entry* e, const std::string& rel) override {
    const wchar_t* apunta = archive_entry_symlink_w(e);
    if (!apunta || !*apunta) throw Rechazo{"enlace simbólico sin destino"};
    std::wstring objetivo = apunta;
    std::replace(objetivo.begin(), objetivo.end(), L'/', L'\\');
    const std::wstring enlace = EnStaging(rel);
    const std::wstring junto = enlace.substr(0, enlace.find_last_of(L'\\') + 1) + objetivo;
    const DWORD atributos = GetFileAttributesW(junto.c_str());
    const bool aCarpeta = objetivo.back() == L'\\' ||
                          (atributos != INVALID_FILE_ATTRIBUTES && (atributos & FILE_ATTRIBUTE_DIRECTORY));
    const DWORD tipo = aCarpeta ? SYMBOLIC_LINK_FLAG_DIRECTORY : 0;
    bool hecho = CreateSymbolicLinkW(enlace.c_str(), objetivo.c_str(),
                                     tipo | SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE) != 0;
    // Windows before Developer Mode existed knows no such flag.
    if (!hecho && GetLastError() == ERROR_INVALID_PARAMETER) {
      hecho = CreateSymbolicLinkW(enlace.c_str(), objetivo.c_str(), tipo) != 0;
    }
    if (!hecho) throw Rechazo{"no se puede crear el enlace simbólico: " + TextoUltimoError()};
    const DWORD creado = GetFileAttributesW(enlace.c_str());
    if (creado == INVALID_FILE_ATTRIBUTES || !(creado & FILE_ATTRIBUTE_REPARSE_POINT)) {
      throw Rechazo{"el sistema no creó el enlace simbólico"};
    }
  }

  bool SoloLectura() const {
    if (const std::optional<unsigned> modo = ModoGuardado(false)) return (*modo & 0200) == 0;
    return directorio_.soloLecturaDos.count(miembro_) > 0;
  }

  void CrearArchivo(archive* a, archive_entry* e, const std::string& rel) override {
    Manija h(CreateFileW(EnStaging(rel).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                         nullptr));
    if (!h) throw Rechazo{"no se puede crear: " + TextoUltimoError()};
    if (const std::optional<Tramo> tramo = TramoActual(e)) {
      try {
        volcador_.Volcar(Lector(), *tramo, [&h](const char* p, std::size_t tam, int64_t desde) {
          EscribirEn(h.get(), p, tam, desde);
        });
      } catch (const TramoDanado& d) {
        throw Rechazo{d.motivo};
      }
    } else {
      const std::optional<int64_t> declarado =
          archive_entry_size_is_set(e) ? std::optional<int64_t>(archive_entry_size(e)) : std::nullopt;
      const int64_t escrito = Volcar(a, h.get(), declarado);
      if (archive_entry_size_is_set(e) && escrito != archive_entry_size(e)) {
        throw Rechazo{"el tamaño declarado no coincide con los datos"};
      }
    }
    const DWORD atributos = SoloLectura() ? FILE_ATTRIBUTE_READONLY : FILE_ATTRIBUTE_NORMAL;
    if (!DarTiempos(h.get(), MomentosDe(e), atributos) && omision_ == 0) omision_ = GetLastError();
    if (!h.Cerrar()) throw Rechazo{TextoUltimoError()};
  }

  // Streams the member's data block by block into the file, never past
  // `tope`; returns the file's length.
  int64_t Volcar(archive* a, HANDLE h, std::optional<int64_t> tope) const {
    const std::optional<Copiado> copia = CopiarDatos(
        a, [h](const char* p, std::size_t tam, int64_t desde) { EscribirEn(h, p, tam, desde); }, tope);
    if (!copia) FallarLibarchive(a);
    if (copia->excedido) throw Rechazo{kExcedido};
    LARGE_INTEGER fin;
    fin.QuadPart = copia->largo;
    if (copia->huecos && (!SetFilePointerEx(h, fin, nullptr, FILE_BEGIN) || !SetEndOfFile(h))) {
      throw Rechazo{"no se puede escribir: " + TextoUltimoError()};
    }
    return copia->largo;
  }

  void Extraer(HANDLE h, uint64_t tamano) {
    Lectura a(archive_read_new());
    if (!a) Fallar("sin memoria");
    Fuente fuente{h, 0, static_cast<int64_t>(tamano)};
    archive_read_support_format_zip_seekable(a.get());
    if (archive_read_set_read_callback(a.get(), &Fuente::Leer) != ARCHIVE_OK ||
        archive_read_set_seek_callback(a.get(), &Fuente::Buscar) != ARCHIVE_OK ||
        archive_read_set_callback_data(a.get(), &fuente) != ARCHIVE_OK || archive_read_open1(a.get()) != ARCHIVE_OK) {
      FallarLibarchive(a.get());
    }
    Recorrer(a.get());
  }

  // Folder times once every member is in, deepest first. Top-level
  // folders get theirs after the swap.
  void AjustarCarpetas() {
    for (const auto& [rel, atributos] : Carpetas(false)) {
      Manija h(CreateFileW(EnStaging(rel).c_str(), FILE_WRITE_ATTRIBUTES,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                           FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
      if (h) DarTiempos(h.get(), atributos.momentos);
    }
  }

  const std::string& destino_;
  const Enteras& enteras_;
  const std::string archivoReal_;
  const std::string destinoReal_;
  std::wstring base_;          // the target, resolved
  std::wstring stagingPadre_;  // where staging is made
  std::wstring extraido_;      // the folder in staging the members go to
  bool destinoExiste_ = false;
  DWORD omision_ = 0;  // the first time or attribute the file system refused
  Volcador volcador_;   // reads and inflates each file's data
};

}  // namespace

std::vector<Reemplazada> ExtraerZip(const std::string& archivo, const std::string& destino, const Limites& limites,
                                    const Enteras& enteras) {
  return Extractor(archivo, destino, limites, enteras).Ejecutar();
}

}  // namespace kova::zip
