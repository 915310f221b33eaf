// Staging and swapping on Windows: the hidden folder an archive is
// extracted into, the renames that put its top-level entries in place of
// the target's, and what an interrupted extraction left behind.
#include <algorithm>
#include <limits>
#include <random>

#include "depuracion.h"
#include "plataforma/comun_win32.h"
#include "extractor_win32.h"
#include "restos.h"

namespace kova::zip {

namespace {

// Putting an earlier entry back is tried for a while: a virus scanner or
// an indexer may be holding one of its files for a moment.
constexpr int kIntentosDevolver = 20;
constexpr DWORD kPausaDevolver = 100;

[[noreturn]] void Fallar(const std::string& que, DWORD error) {
  throw Rechazo{que + ": " + TextoErrorWindows(error)};
}

std::wstring Junto(const std::wstring& carpeta, const std::wstring& nombre) {
  if (carpeta.empty() || carpeta.back() == L'\\' || carpeta.back() == L'/') return carpeta + nombre;
  return carpeta + L"\\" + nombre;
}

// Renames within one volume, never over something that is there.
bool Mover(const std::wstring& desde, const std::wstring& hasta) {
  return MoveFileExW(RutaLarga(desde).c_str(), RutaLarga(hasta).c_str(), 0) != 0;
}

bool Devolver(const std::wstring& desde, const std::wstring& hasta) {
  for (int intento = 0; intento < kIntentosDevolver; ++intento) {
    if (Mover(desde, hasta)) return true;
    const DWORD error = GetLastError();
    if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) break;
    Sleep(kPausaDevolver);
  }
  return false;
}

// What stands at `ruta`; with its folder gone, nothing can go there.
EnSuLugar Lugar(const std::wstring& ruta) {
  if (GetFileAttributesW(RutaLarga(ruta).c_str()) != INVALID_FILE_ATTRIBUTES) return EnSuLugar::Algo;
  return GetLastError() == ERROR_FILE_NOT_FOUND ? EnSuLugar::Nada : EnSuLugar::Incierto;
}

// True also when the system cannot tell.
bool Existe(const std::wstring& ruta) {
  if (GetFileAttributesW(RutaLarga(ruta).c_str()) != INVALID_FILE_ATTRIBUTES) return true;
  const DWORD error = GetLastError();
  return error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND;
}

EnDestino Hallar(const std::wstring& ruta) {
  const DWORD atributos = GetFileAttributesW(RutaLarga(ruta).c_str());
  if (atributos == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return EnDestino::Nada;
    Fallar("no se puede examinar el destino", error);
  }
  // Under Wine a Unix link cannot be opened as itself, and renaming it
  // moves what it points to.
  if (!EsPropia(RutaLarga(ruta))) throw Rechazo{"en el destino hay un enlace que este sistema no deja reemplazar"};
  if (atributos & FILE_ATTRIBUTE_REPARSE_POINT) return EnDestino::Enlace;
  if (atributos & FILE_ATTRIBUTE_DIRECTORY) return EnDestino::Carpeta;
  return EnDestino::Otro;
}

std::vector<std::wstring> Listar(const std::wstring& carpeta) {
  std::vector<std::wstring> nombres;
  WIN32_FIND_DATAW datos;
  HANDLE busqueda = FindFirstFileExW(RutaLarga(Junto(carpeta, L"*")).c_str(), FindExInfoBasic, &datos,
                                     FindExSearchNameMatch, nullptr, 0);
  if (busqueda == INVALID_HANDLE_VALUE) return nombres;
  do {
    const std::wstring nombre = datos.cFileName;
    if (nombre != L"." && nombre != L"..") nombres.push_back(nombre);
  } while (FindNextFileW(busqueda, &datos));
  FindClose(busqueda);
  return nombres;
}

// Every entry of the folder, or Rechazo: what cannot be listed cannot be
// kept.
std::vector<WIN32_FIND_DATAW> ListarEntera(const std::wstring& carpeta) {
  std::vector<WIN32_FIND_DATAW> entradas;
  WIN32_FIND_DATAW datos;
  HANDLE busqueda = FindFirstFileExW(RutaLarga(Junto(carpeta, L"*")).c_str(), FindExInfoBasic, &datos,
                                     FindExSearchNameMatch, nullptr, 0);
  if (busqueda == INVALID_HANDLE_VALUE) Fallar("no se puede leer la carpeta", GetLastError());
  do {
    const std::wstring nombre = datos.cFileName;
    if (nombre != L"." && nombre != L"..") entradas.push_back(datos);
  } while (FindNextFileW(busqueda, &datos));
  const DWORD error = GetLastError();
  FindClose(busqueda);
  if (error != ERROR_NO_MORE_FILES) Fallar("no se puede leer la carpeta", error);
  return entradas;
}

Manija AbrirAtributos(const std::wstring& ruta, DWORD acceso) {
  return Manija(CreateFileW(RutaLarga(ruta).c_str(), acceso, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT,
                            nullptr));
}

// Keeps the folder's own times through the changes made inside it.
class TiemposDeCarpeta {
public:
  explicit TiemposDeCarpeta(const std::wstring& carpeta)
      : h_(AbrirAtributos(carpeta, FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES)) {
    guardados_ = h_ && GetFileTime(h_.get(), &creacion_, &acceso_, &escritura_);
  }
  ~TiemposDeCarpeta() {
    if (guardados_) SetFileTime(h_.get(), &creacion_, &acceso_, &escritura_);
  }
  TiemposDeCarpeta(const TiemposDeCarpeta&) = delete;
  TiemposDeCarpeta& operator=(const TiemposDeCarpeta&) = delete;

private:
  Manija h_;
  bool guardados_ = false;
  FILETIME creacion_{}, acceso_{}, escritura_{};
};

bool EsEnlace(DWORD atributos) { return atributos & FILE_ATTRIBUTE_REPARSE_POINT; }
bool EsCarpeta(DWORD atributos) { return (atributos & FILE_ATTRIBUTE_DIRECTORY) && !EsEnlace(atributos); }

void Conservar(const std::wstring& anterior, const std::wstring& nuevo, const std::string& camino,
               std::string& miembro);

// Puts the user's entry `suyo`, which the new copy lacks, at `nuevo`. A
// read-only file is copied, not linked: removing the earlier copy clears
// that attribute of every name of the file.
void Llevar(const std::wstring& suyo, const std::wstring& nuevo, const WIN32_FIND_DATAW& datos,
            const std::string& camino, std::string& miembro) {
  miembro = camino;
  const DWORD atributos = datos.dwFileAttributes;
  if (EsEnlace(atributos)) {
    if (!CopyFileExW(RutaLarga(suyo).c_str(), RutaLarga(nuevo).c_str(), nullptr, nullptr, nullptr,
                     COPY_FILE_COPY_SYMLINK | COPY_FILE_FAIL_IF_EXISTS)) {
      Fallar("no se puede copiar el enlace", GetLastError());
    }
  } else if (EsCarpeta(atributos)) {
    if (!CreateDirectoryW(RutaLarga(nuevo).c_str(), nullptr)) Fallar("no se puede crear la carpeta", GetLastError());
    Conservar(suyo, nuevo, camino, miembro);
    Manija h(AbrirAtributos(nuevo, FILE_WRITE_ATTRIBUTES));
    if (h) SetFileTime(h.get(), &datos.ftCreationTime, &datos.ftLastAccessTime, &datos.ftLastWriteTime);
    SetFileAttributesW(RutaLarga(nuevo).c_str(), atributos & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN |
                                                            FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE));
  } else if ((atributos & FILE_ATTRIBUTE_READONLY) ||
             !CreateHardLinkW(RutaLarga(nuevo).c_str(), RutaLarga(suyo).c_str(), nullptr)) {
    if (!CopyFileW(RutaLarga(suyo).c_str(), RutaLarga(nuevo).c_str(), TRUE)) Fallar("no se puede copiar", GetLastError());
  }
}

EnDestino Clase(DWORD atributos) {
  if (EsEnlace(atributos)) return EnDestino::Enlace;
  return EsCarpeta(atributos) ? EnDestino::Carpeta : EnDestino::Otro;
}

// Carries into the new copy's folder `nuevo` the entries of the earlier
// copy's folder `anterior` that the archive does not hold, folder by
// folder (`camino` names it in messages), as PlanearConservacion decides.
void Conservar(const std::wstring& anterior, const std::wstring& nuevo, const std::string& camino,
               std::string& miembro) {
  TiemposDeCarpeta tiempos(nuevo);
  for (const WIN32_FIND_DATAW& suyo : ListarEntera(anterior)) {
    const std::wstring deUsuario = Junto(anterior, suyo.cFileName), delArchivo = Junto(nuevo, suyo.cFileName);
    const std::string dentro = camino + "/" + Utf8(suyo.cFileName);
    miembro = dentro;
    // Under Wine a Unix link cannot be copied as itself.
    if (!EsPropia(RutaLarga(deUsuario))) throw Rechazo{"hay un enlace que este sistema no deja copiar"};
    const DWORD atributos = GetFileAttributesW(RutaLarga(delArchivo).c_str());
    std::optional<Tipo> nuevoTipo;
    if (atributos != INVALID_FILE_ATTRIBUTES) {
      nuevoTipo = EsCarpeta(atributos) ? Tipo::Carpeta : EsEnlace(atributos) ? Tipo::Enlace : Tipo::Archivo;
    } else if (const DWORD error = GetLastError(); error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND) {
      Fallar("no se puede examinar", error);
    }
    switch (PlanearConservacion(nuevoTipo, Clase(suyo.dwFileAttributes))) {
      case Conservacion::Llevar: Llevar(deUsuario, delArchivo, suyo, dentro, miembro); break;
      case Conservacion::Ceder: break;
      case Conservacion::Entrar: Conservar(deUsuario, delArchivo, dentro, miembro); break;
    }
  }
}

// Writes the record whole when `nuevo`, or adds to it, and makes it last
// through a crash.
bool EscribirRegistro(const std::wstring& staging, const std::string& texto, bool nuevo) {
  Manija h(CreateFileW(RutaLarga(Junto(staging, Ancho(kRegistro))).c_str(), nuevo ? GENERIC_WRITE : FILE_APPEND_DATA,
                       0, nullptr, nuevo ? CREATE_NEW : OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  DWORD escritos = 0;
  return h && WriteFile(h.get(), texto.data(), static_cast<DWORD>(texto.size()), &escritos, nullptr) &&
         escritos == texto.size() && FlushFileBuffers(h.get()) && h.Cerrar();
}

// The record of a staging folder, when it is a plain file of this
// installer's; nullopt otherwise.
std::optional<Registro> LeerRegistroDe(const std::wstring& staging) {
  const std::wstring ruta = RutaLarga(Junto(staging, Ancho(kRegistro)));
  Manija h(CreateFileW(ruta.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  BY_HANDLE_FILE_INFORMATION info{};
  LARGE_INTEGER largo{};
  if (!h || GetFileType(h.get()) != FILE_TYPE_DISK || !GetFileInformationByHandle(h.get(), &info) ||
      (info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) || !EsPropia(ruta) ||
      !GetFileSizeEx(h.get(), &largo) || static_cast<uint64_t>(largo.QuadPart) > kLargoRegistroMaximo) {
    return std::nullopt;
  }
  std::string texto(static_cast<std::size_t>(largo.QuadPart), '\0');
  DWORD leidos = 0;
  if (!ReadFile(h.get(), texto.data(), static_cast<DWORD>(texto.size()), &leidos, nullptr) ||
      leidos != texto.size()) {
    return std::nullopt;
  }
  return LeerRegistro(texto);
}

// Removes a settled staging folder with its record last: cut short, what
// is left is still known as a leftover the next time.
void Quitar(const std::wstring& resto) {
  auto fuera = [](const std::wstring& ruta) { return !Existe(ruta) || BorrarEntradaReal(RutaLarga(ruta)); };
  if (fuera(Junto(resto, Ancho(kExtraido))) && fuera(Junto(resto, Ancho(kAparte)))) {
    BorrarEntradaReal(RutaLarga(resto));
  }
}

// Settles the staging folder `nombre` of `padre`: each earlier entry it
// holds aside goes back into its target where nothing took its place
// (QueHacerCon), then the folder is removed, unless something in it still
// has nowhere else to be. A folder without this installer's record is
// left as it is.
void Despejar(const std::wstring& padre, const std::wstring& nombre) {
  const std::wstring resto = Junto(padre, nombre);
  const std::optional<Registro> registro = LeerRegistroDe(resto);
  if (!registro) return;
  const std::wstring aparte = Junto(resto, Ancho(kAparte));
  const std::wstring destino = registro->destino == "." ? padre : Junto(padre, Ancho(registro->destino));
  bool limpio = true;
  for (const std::wstring& anterior : Listar(aparte)) {
    const std::string nombreAnterior = Utf8(anterior);
    switch (QueHacerCon(*registro, nombreAnterior, Lugar(Junto(destino, anterior)))) {
      case Suerte::Descartar: break;
      case Suerte::Conservar: limpio = false; break;
      case Suerte::Devolver:
        if (Devolver(Junto(aparte, anterior), Junto(destino, anterior))) {
          sisop::Depurar("Devuelta a " + Utf8(destino) + " la copia anterior de " + nombreAnterior +
                         ", que una extracción interrumpida dejó en " + Utf8(resto));
        } else {
          limpio = false;
        }
        break;
    }
  }
  if (limpio) {
    Quitar(resto);
  } else {
    sisop::Depurar("Se conserva " + Utf8(resto) + ": guarda una copia anterior que no pudo volver a " +
                   Utf8(destino));
  }
}

// Settles the leftovers of interrupted extractions in `padre`. One that a
// running extraction holds cannot be opened for deletion and is skipped.
void QuitarRestos(const std::wstring& padre) {
  for (const std::wstring& nombre : Listar(padre)) {
    if (!EsNombreDeStaging(Utf8(nombre))) continue;
    const std::wstring resto = Junto(padre, nombre);
    const DWORD atributos = GetFileAttributesW(RutaLarga(resto).c_str());
    if (atributos == INVALID_FILE_ATTRIBUTES || !(atributos & FILE_ATTRIBUTE_DIRECTORY) ||
        (atributos & FILE_ATTRIBUTE_REPARSE_POINT) || !EsPropia(RutaLarga(resto))) {
      continue;
    }
    Manija libre(CreateFileW(RutaLarga(resto).c_str(), DELETE | FILE_READ_ATTRIBUTES,
                             FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                             FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!libre) continue;
    libre.Cerrar();
    Despejar(padre, nombre);
  }
}

std::string NombreAlAzar() {
  static const char kLetras[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device azar;
  std::string nombre = kPlantillaStaging;
  for (std::size_t i = nombre.size() - 6; i < nombre.size(); ++i) nombre[i] = kLetras[azar() % (sizeof kLetras - 1)];
  return nombre;
}

// One top-level entry on its way into the target.
struct Cambio {
  std::string nombre;
  Paso paso;
};

}  // namespace

LARGE_INTEGER TiempoWindows(const Momento& momento) {
  // From 1601-01-01, in units of 100 ns; kept within what Windows can show.
  constexpr int64_t kDesde1601 = 11644473600;
  constexpr int64_t kMaximo = std::numeric_limits<int64_t>::max() / 10000000 - kDesde1601 - 1;
  const int64_t segundos = std::min(std::max(momento.segundos, -kDesde1601), kMaximo);
  LARGE_INTEGER tiempo;
  tiempo.QuadPart = std::max<int64_t>((segundos + kDesde1601) * 10000000 + momento.nanos / 100, 1);
  return tiempo;
}

bool DarTiempos(HANDLE h, const Momentos& momentos, DWORD atributos) {
  FILE_BASIC_INFO info{};
  info.LastAccessTime = TiempoWindows(momentos.acceso);
  info.LastWriteTime = TiempoWindows(momentos.modificacion);
  info.FileAttributes = atributos;
  return SetFileInformationByHandle(h, FileBasicInfo, &info, sizeof info) != 0;
}

std::wstring Unir(const std::wstring& carpeta, const std::string& rel) {
  std::wstring nombre = Ancho(rel);
  for (wchar_t& c : nombre) {
    if (c == L'/') c = L'\\';
  }
  return Junto(carpeta, nombre);
}

Staging::Staging(const std::wstring& padre, const std::string& destino) : padre_(padre) {
  QuitarRestos(padre);
  for (int intento = 0; intento < 100 && camino_.empty(); ++intento) {
    const std::wstring nombre = Ancho(NombreAlAzar());
    if (CreateDirectoryW(RutaLarga(Junto(padre, nombre)).c_str(), nullptr)) {
      nombre_ = nombre;
      camino_ = Junto(padre, nombre);
    } else if (GetLastError() != ERROR_ALREADY_EXISTS) {
      break;
    }
  }
  if (camino_.empty()) Fallar("no se puede crear la carpeta temporal en " + Utf8(padre), GetLastError());
  extraido_ = Junto(camino_, Ancho(kExtraido));
  aparte_ = Junto(camino_, Ancho(kAparte));
  cerrojo_ = Manija(CreateFileW(RutaLarga(camino_).c_str(), FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES,
                                FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!cerrojo_ || !EscribirRegistro(camino_, TextoInicial(destino), true) || !CreateDirectoryW(RutaLarga(extraido_).c_str(), nullptr) ||
      !CreateDirectoryW(RutaLarga(aparte_).c_str(), nullptr)) {
    const DWORD error = GetLastError();
    cerrojo_.Cerrar();
    BorrarEntradaReal(RutaLarga(camino_));
    Fallar("no se puede preparar la carpeta temporal " + Utf8(camino_), error);
  }
  // A dot does not hide a name on Windows.
  SetFileAttributesW(RutaLarga(camino_).c_str(), FILE_ATTRIBUTE_HIDDEN);
}

Staging::~Staging() {
  cerrojo_.Cerrar();
  if (!camino_.empty()) Despejar(padre_, nombre_);
}

std::vector<Reemplazada> Staging::Cambiar(const std::vector<std::pair<std::string, Tipo>>& superiores,
                                          const Enteras& enteras, const std::wstring& destino,
                                          const std::string& mostrado,
                                          const std::vector<std::pair<std::string, AtributosCarpeta>>& atributos,
                                          std::string& miembro) {
  // Every entry is checked before anything moves.
  std::vector<Cambio> cambios;
  for (const auto& [nombre, tipo] : superiores) {
    miembro = nombre;
    cambios.push_back({nombre, Planear(tipo, Hallar(Unir(destino, nombre)))});
  }
  // What the user keeps in a folder that is not the component's own.
  for (const auto& [nombre, tipo] : superiores) {
    if (!ConservaLoDelUsuario(enteras, nombre, tipo, Hallar(Unir(destino, nombre)))) continue;
    miembro = nombre;
    Conservar(Unir(destino, nombre), Unir(extraido_, nombre), nombre, miembro);
  }

  // Before the first rename: the entries that go aside, where the next run
  // looks should this one never end.
  std::vector<std::string> aparte;
  for (const Cambio& c : cambios) {
    if (c.paso == Paso::Intercambiar) aparte.push_back(c.nombre);
  }
  miembro.clear();
  if (!aparte.empty() && !EscribirRegistro(camino_, TextoAparte(aparte), false)) {
    Fallar("no se puede escribir el registro de la carpeta temporal", GetLastError());
  }

  std::vector<std::wstring> conservadas;  // earlier entries that could not go back
  auto hacer = [&](const Cambio& c) {
    const std::wstring nuevo = Unir(extraido_, c.nombre), sitio = Unir(destino, c.nombre);
    if (c.paso == Paso::Mover) {
      if (!Mover(nuevo, sitio)) Fallar("no se puede mover al destino", GetLastError());
      return;
    }
    const std::wstring anterior = Unir(aparte_, c.nombre);
    if (!Mover(sitio, anterior)) Fallar("no se puede reemplazar en el destino", GetLastError());
    if (Mover(nuevo, sitio)) return;
    const DWORD error = GetLastError();
    if (!Devolver(anterior, sitio)) conservadas.push_back(anterior);
    Fallar("no se puede reemplazar en el destino", error);
  };
  // Undoes a done step, so that a later failure leaves the target as it was.
  auto deshacer = [&](const Cambio& c) {
    const std::wstring nuevo = Unir(extraido_, c.nombre), sitio = Unir(destino, c.nombre);
    const bool fuera = Mover(sitio, nuevo);
    if (c.paso == Paso::Mover) return;
    const std::wstring anterior = Unir(aparte_, c.nombre);
    if (!fuera || !Devolver(anterior, sitio)) conservadas.push_back(anterior);
  };
  for (std::size_t i = 0; i < cambios.size(); ++i) {
    miembro = cambios[i].nombre;
    try {
      hacer(cambios[i]);
    } catch (const Rechazo& r) {
      for (std::size_t j = i; j-- > 0;) deshacer(cambios[j]);
      if (conservadas.empty()) throw;
      // Never removed: the next extraction beside this target puts them back.
      std::string nota = r.motivo + "; la copia anterior quedó en";
      for (const std::wstring& anterior : conservadas) nota += " " + Utf8(anterior);
      throw Rechazo{nota + " y volverá a su lugar en la próxima instalación"};
    }
  }
  miembro.clear();
  // The earlier entries may go from here on; should this fail, the next
  // run finds the new ones in place and removes them then.
  EscribirRegistro(camino_, TextoHecho(), false);

  // The new folders' own times come once they are in place: moving a
  // folder may change them.
  for (const auto& [nombre, a] : atributos) {
    Manija h(CreateFileW(RutaLarga(Unir(destino, nombre)).c_str(), FILE_WRITE_ATTRIBUTES,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                         FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (h) DarTiempos(h.get(), a.momentos);
  }

  std::string base = mostrado;
  while (base.size() > 1 && (base.back() == '/' || base.back() == '\\')) base.pop_back();
  std::vector<Reemplazada> reemplazadas;
  for (const Cambio& c : cambios) {
    if (c.paso != Paso::Intercambiar) continue;
    reemplazadas.push_back({base + "/" + c.nombre, BorrarEntradaReal(RutaLarga(Unir(aparte_, c.nombre)))});
  }
  return reemplazadas;
}

}  // namespace kova::zip
