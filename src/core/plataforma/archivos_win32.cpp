// The file layer over the wide-character Win32 calls; paths are UTF-8
// inside the installer, "/" and "\" both separate.
//
// Removal walks the tree through handles: each entry is opened by its name
// relative to the folder handle that listed it (NtOpenFile with a root
// directory), never by a path that something could redirect, and is
// deleted through its own handle. A link (a symbolic link or a junction)
// is deleted as a link and never entered. Wine opens what a Unix link
// points to whatever is asked, and deleting that handle (or DeleteFileW,
// or RemoveDirectoryW on the link) deletes the user's file or folder; the
// handle's real path gives it away, and such an entry is left in place
// and the removal reports failure.
#include <windows.h>
#include <winternl.h>

#include <cstdint>
#include <string>
#include <vector>

#include "archivos.h"
#include "manija_win32.h"
#include "raiz.h"
#include "comun_win32.h"

namespace kova::plataforma {

namespace {

[[noreturn]] void LanzarES(DWORD codigo) { throw ErrorES(TextoErrorWindows(codigo)); }

bool EsSeparador(wchar_t c) { return c == L'\\' || c == L'/'; }

// A path as the installer names it, as the wide calls take it.
std::wstring Ruta(const std::string& camino) { return RutaReal(RutaEnRaiz(camino)); }

// What a handle refers to, from the object itself.
struct Datos {
  DWORD atributos = 0;
  DWORD volumen = 0;
  ULONGLONG indice = 0;
  bool carpeta() const { return (atributos & FILE_ATTRIBUTE_DIRECTORY) != 0; }
  bool enlace() const { return (atributos & FILE_ATTRIBUTE_REPARSE_POINT) != 0; }
};

bool LeerDatos(HANDLE h, Datos& datos) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(h, &info)) return false;
  datos.atributos = info.dwFileAttributes;
  datos.volumen = info.dwVolumeSerialNumber;
  datos.indice = (static_cast<ULONGLONG>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  return true;
}

// Opens what a path names, following links, only to look at it.
Manija AbrirParaMirar(const std::wstring& ruta) {
  return Manija(CreateFileW(ruta.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
}

bool EsCarpeta(const std::wstring& ruta) {
  Manija h = AbrirParaMirar(ruta);
  Datos datos;
  return h && LeerDatos(h.get(), datos) && datos.carpeta();
}

}  // namespace

std::wstring RutaLarga(const std::wstring& ancho) {
  if (ancho.size() < MAX_PATH - 12 || ancho.starts_with(L"\\\\?\\")) return ancho;
  std::wstring completo = CaminoCompleto(ancho);
  if (completo.starts_with(L"\\\\")) return L"\\\\?\\UNC\\" + completo.substr(2);
  return L"\\\\?\\" + completo;
}

std::wstring RutaReal(const std::string& real) { return RutaLarga(Ancho(real)); }

bool CrearCarpetasEn(const std::string& real) {
  if (EsCarpeta(RutaReal(real))) return true;
  std::string padre = real;
  while (!padre.empty() && EsSeparador(padre.back())) padre.pop_back();
  auto corte = padre.find_last_of("/\\");
  // Nothing to make above a drive ("C:") or a share's root.
  if (corte != std::string::npos && corte > 0 && padre[corte - 1] != ':' && !EsSeparador(padre[corte - 1])) {
    CrearCarpetasEn(padre.substr(0, corte));
  }
  if (!CreateDirectoryW(RutaReal(real).c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
    return false;
  }
  return EsCarpeta(RutaReal(real));
}

namespace {

constexpr ACCESS_MASK kAccesoBorrar =
    DELETE | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES | FILE_LIST_DIRECTORY | SYNCHRONIZE;

// The path a handle really stands for on its volume, "" when the system
// cannot tell. (GetFinalPathNameByHandleW would do, but Wine's fails on
// long paths.)
std::wstring CaminoFinal(HANDLE h) {
  std::vector<unsigned char> datos(sizeof(FILE_NAME_INFO) + 32768 * sizeof(wchar_t));
  if (!GetFileInformationByHandleEx(h, FileNameInfo, datos.data(), static_cast<DWORD>(datos.size()))) {
    return L"";
  }
  const auto* info = reinterpret_cast<const FILE_NAME_INFO*>(datos.data());
  return std::wstring(info->FileName, info->FileNameLength / sizeof(wchar_t));
}

std::wstring Unir(const std::wstring& carpeta, const std::wstring& nombre) {
  return carpeta.empty() || EsSeparador(carpeta.back()) ? carpeta + nombre : carpeta + L"\\" + nombre;
}

// Opens `nombre` inside the folder `padre` as itself: a link is opened,
// not what it points to. Folders are opened without sharing deletion, so
// that nobody can move them away while the walk is inside. Wine follows
// Unix links whatever is asked, and then deletes what they point to; there
// the handle's real path tells, and such an entry is not opened at all.
Manija AbrirEntrada(HANDLE padre, const std::wstring& caminoPadre, const std::wstring& nombre,
                    ACCESS_MASK acceso = kAccesoBorrar, ULONG compartir = FILE_SHARE_READ | FILE_SHARE_WRITE) {
  UNICODE_STRING texto;
  texto.Buffer = const_cast<wchar_t*>(nombre.c_str());
  texto.Length = static_cast<USHORT>(nombre.size() * sizeof(wchar_t));
  texto.MaximumLength = texto.Length;
  OBJECT_ATTRIBUTES atributos;
  InitializeObjectAttributes(&atributos, &texto, OBJ_CASE_INSENSITIVE, padre, nullptr);
  IO_STATUS_BLOCK estado{};
  HANDLE h = nullptr;
  NTSTATUS r = NtOpenFile(&h, acceso, &atributos, &estado, compartir,
                          FILE_OPEN_REPARSE_POINT | FILE_OPEN_FOR_BACKUP_INTENT | FILE_SYNCHRONOUS_IO_NONALERT);
  if (r < 0) return Manija();
  Manija entrada(h);
  std::wstring real = CaminoFinal(entrada.get());
  if (real.empty() || CompareStringOrdinal(real.c_str(), -1, Unir(caminoPadre, nombre).c_str(), -1, TRUE) !=
                          CSTR_EQUAL) {
    return Manija();
  }
  return entrada;
}

// The folder that holds `camino` (links on the way followed: they are the
// user's choice of where things live) and the last component's name.
struct Ubicacion {
  Manija padre;
  std::wstring caminoPadre;
  std::wstring nombre;
};

bool Ubicar(std::wstring ruta, Ubicacion& u) {
  while (ruta.size() > 1 && EsSeparador(ruta.back())) ruta.pop_back();
  std::size_t corte = ruta.find_last_of(L"\\/");
  std::wstring carpeta = corte == std::wstring::npos ? L"." : ruta.substr(0, corte + 1);
  u.nombre = corte == std::wstring::npos ? ruta : ruta.substr(corte + 1);
  if (u.nombre.empty() || u.nombre == L"." || u.nombre == L".." || u.nombre.find(L':') != std::wstring::npos) {
    return false;
  }
  u.padre = Manija(CreateFileW(carpeta.c_str(), FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                               FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  u.caminoPadre = u.padre ? CaminoFinal(u.padre.get()) : L"";
  return !u.caminoPadre.empty();
}

// Every name a folder lists, "." and ".." left out.
bool Listar(HANDLE carpeta, std::vector<std::wstring>& nombres) {
  std::vector<unsigned char> bloque(64 * 1024);
  FILE_INFO_BY_HANDLE_CLASS clase = FileIdBothDirectoryRestartInfo;
  for (;;) {
    if (!GetFileInformationByHandleEx(carpeta, clase, bloque.data(), static_cast<DWORD>(bloque.size()))) {
      return GetLastError() == ERROR_NO_MORE_FILES;
    }
    clase = FileIdBothDirectoryInfo;
    for (std::size_t pos = 0;;) {
      auto* e = reinterpret_cast<FILE_ID_BOTH_DIR_INFO*>(bloque.data() + pos);
      std::wstring nombre(e->FileName, e->FileNameLength / sizeof(wchar_t));
      if (nombre != L"." && nombre != L"..") nombres.push_back(nombre);
      if (e->NextEntryOffset == 0) break;
      pos += e->NextEntryOffset;
    }
  }
}

// A read-only file cannot be deleted, and under Wine a read-only folder
// cannot be emptied; the attribute goes first.
void QuitarSoloLectura(HANDLE h, DWORD atributos) {
  if (!(atributos & FILE_ATTRIBUTE_READONLY)) return;
  FILE_BASIC_INFO basica{};
  if (!GetFileInformationByHandleEx(h, FileBasicInfo, &basica, sizeof basica)) return;
  basica.FileAttributes &= ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY);
  if (basica.FileAttributes == 0) basica.FileAttributes = FILE_ATTRIBUTE_NORMAL;
  SetFileInformationByHandle(h, FileBasicInfo, &basica, sizeof basica);
}

bool BorrarPorManija(HANDLE h, DWORD atributos) {
  QuitarSoloLectura(h, atributos);
  FILE_DISPOSITION_INFO borrar{TRUE};
  return SetFileInformationByHandle(h, FileDispositionInfo, &borrar, sizeof borrar) != 0;
}

bool VaciarPorManija(HANDLE carpeta, const std::wstring& camino);

// Removes an opened entry: a link as a link, a folder with everything in it.
bool BorrarAbierta(HANDLE h, const std::wstring& camino) {
  Datos datos;
  if (!LeerDatos(h, datos)) return false;
  if (datos.enlace() || !datos.carpeta()) return BorrarPorManija(h, datos.atributos);
  QuitarSoloLectura(h, datos.atributos);
  bool todo = VaciarPorManija(h, camino);
  return BorrarPorManija(h, 0) && todo;
}

bool VaciarPorManija(HANDLE carpeta, const std::wstring& camino) {
  std::vector<std::wstring> nombres;
  bool todo = Listar(carpeta, nombres);
  for (const std::wstring& nombre : nombres) {
    Manija h = AbrirEntrada(carpeta, camino, nombre);
    todo = h && BorrarAbierta(h.get(), Unir(camino, nombre)) && todo;
  }
  return todo;
}

// The entry `camino` names, opened as itself (see AbrirEntrada).
Manija AbrirComoSi(const std::wstring& ruta, std::wstring& real) {
  Ubicacion u;
  if (!Ubicar(ruta, u)) return Manija();
  real = Unir(u.caminoPadre, u.nombre);
  return AbrirEntrada(u.padre.get(), u.caminoPadre, u.nombre);
}

}  // namespace

bool ExisteArchivo(const std::string& camino) {
  if (camino.empty()) return false;
  Manija h = AbrirParaMirar(Ruta(camino));
  Datos datos;
  // Devices (NUL, COM1 ...) open too, but are no files.
  return h && GetFileType(h.get()) == FILE_TYPE_DISK && LeerDatos(h.get(), datos) && !datos.carpeta();
}

bool ExisteCarpeta(const std::string& camino) { return !camino.empty() && EsCarpeta(Ruta(camino)); }

bool NoExiste(const std::string& camino) {
  if (GetFileAttributesW(Ruta(camino).c_str()) != INVALID_FILE_ATTRIBUTES) return false;
  DWORD error = GetLastError();
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

bool CrearCarpetas(const std::string& camino) { return !camino.empty() && CrearCarpetasEn(RutaEnRaiz(camino)); }

bool BorrarArchivo(const std::string& camino) {
  std::wstring real;
  Manija h = AbrirComoSi(Ruta(camino), real);
  Datos datos;
  if (!h || !LeerDatos(h.get(), datos)) return false;
  if (datos.carpeta() && !datos.enlace()) return false;
  return BorrarPorManija(h.get(), datos.atributos);
}

bool BorrarEntradaReal(const std::wstring& ruta) {
  std::wstring real;
  Manija h = AbrirComoSi(ruta, real);
  return h && BorrarAbierta(h.get(), real);
}

bool BorrarCarpeta(const std::string& camino) { return BorrarEntradaReal(Ruta(camino)); }

bool EsPropia(const std::wstring& ruta) {
  Ubicacion u;
  return Ubicar(ruta, u) && AbrirEntrada(u.padre.get(), u.caminoPadre, u.nombre, FILE_READ_ATTRIBUTES | SYNCHRONIZE,
                                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
}

bool BorrarDebajo(const std::string& carpeta, const std::string& relativo) {
  std::wstring real;
  Manija h = AbrirComoSi(Ruta(carpeta), real);
  std::vector<std::wstring> partes;
  const std::wstring ancho = Ancho(relativo);
  for (std::size_t i = 0; i <= ancho.size();) {
    std::size_t j = ancho.find_first_of(L"\\/", i);
    if (j == std::wstring::npos) j = ancho.size();
    if (j > i) partes.push_back(ancho.substr(i, j - i));
    i = j + 1;
  }
  if (partes.empty()) return false;
  for (std::size_t i = 0; h && i + 1 < partes.size(); ++i) {
    Datos datos;
    if (!LeerDatos(h.get(), datos) || !datos.carpeta() || datos.enlace()) return false;
    Manija siguiente = AbrirEntrada(h.get(), real, partes[i]);
    real = Unir(real, partes[i]);
    h = std::move(siguiente);
  }
  Datos datos;
  if (!h || !LeerDatos(h.get(), datos) || !datos.carpeta() || datos.enlace()) return false;
  Manija ultima = AbrirEntrada(h.get(), real, partes.back());
  return ultima && BorrarAbierta(ultima.get(), Unir(real, partes.back()));
}

Manija AbrirArchivoRegular(const std::string& real, uint64_t& tamano) {
  Manija h(CreateFileW(RutaReal(real).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                       nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!h) LanzarES(GetLastError());
  // A device or a pipe (CON, a named pipe ...) could block or never end.
  if (GetFileType(h.get()) != FILE_TYPE_DISK) throw ErrorES(kNoRegular);
  LARGE_INTEGER largo{};
  if (!GetFileSizeEx(h.get(), &largo)) LanzarES(GetLastError());
  tamano = static_cast<uint64_t>(largo.QuadPart);
  return h;
}

void LeerPorPartes(const std::string& camino, const std::function<void(std::string_view)>& parte) {
  uint64_t tamano = 0;
  Manija h = AbrirArchivoRegular(RutaEnRaiz(camino), tamano);
  std::vector<char> bloque(1 << 16);
  for (;;) {
    DWORD leidos = 0;
    if (!ReadFile(h.get(), bloque.data(), static_cast<DWORD>(bloque.size()), &leidos, nullptr)) {
      LanzarES(GetLastError());
    }
    if (leidos == 0) break;
    parte(std::string_view(bloque.data(), leidos));
  }
}

std::string LeerArchivo(const std::string& camino) {
  std::string contenido;
  LeerPorPartes(camino, [&](std::string_view parte) {
    if (contenido.size() + parte.size() > kLimiteLectura) throw ErrorES(kDemasiadoGrande);
    contenido.append(parte);
  });
  return contenido;
}

// Written beside the target and then moved over it, so that a link in the
// target's place is replaced, never written through (Wine shows a Unix
// link to a file as a plain file), and a failed write leaves the old file.
// A read-only file stays as it is, as Windows itself would keep it.
void EscribirArchivo(const std::string& camino, const std::string& contenido) {
  const std::wstring ruta = Ruta(camino);
  DWORD atributos = GetFileAttributesW(ruta.c_str());
  if (atributos != INVALID_FILE_ATTRIBUTES && (atributos & FILE_ATTRIBUTE_READONLY)) {
    LanzarES(ERROR_ACCESS_DENIED);
  }
  const std::wstring temporal = ruta + L".kova-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                                std::to_wstring(GetTickCount64());
  Manija h(CreateFileW(temporal.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!h) LanzarES(GetLastError());
  auto fallar = [&](DWORD codigo) {
    if (h) h.Cerrar();
    DeleteFileW(temporal.c_str());
    LanzarES(codigo);
  };
  std::size_t escritos = 0;
  while (escritos < contenido.size()) {
    DWORD parte = static_cast<DWORD>(std::min<std::size_t>(contenido.size() - escritos, 1 << 20));
    DWORD hecho = 0;
    if (!WriteFile(h.get(), contenido.data() + escritos, parte, &hecho, nullptr)) fallar(GetLastError());
    escritos += hecho;
  }
  if (!h.Cerrar()) fallar(GetLastError());
  if (!MoveFileExW(temporal.c_str(), ruta.c_str(), MOVEFILE_REPLACE_EXISTING)) fallar(GetLastError());
}

void RenombrarArchivo(const std::string& desde, const std::string& hasta) {
  if (!MoveFileExW(Ruta(desde).c_str(), Ruta(hasta).c_str(), MOVEFILE_REPLACE_EXISTING)) LanzarES(GetLastError());
}

std::string TextoError(int numero) { return TextoErrorWindows(static_cast<DWORD>(numero)); }

std::vector<std::string> ListarCarpeta(const std::string& carpeta) {
  std::vector<std::string> nombres;
  WIN32_FIND_DATAW datos{};
  std::wstring patron = Ruta(carpeta);
  if (!patron.empty() && patron.back() != L'\\' && patron.back() != L'/') patron += L'\\';
  patron += L'*';
  HANDLE busqueda = FindFirstFileW(patron.c_str(), &datos);
  if (busqueda == INVALID_HANDLE_VALUE) return nombres;
  do {
    const std::wstring nombre = datos.cFileName;
    if (nombre != L"." && nombre != L"..") nombres.push_back(Utf8(nombre));
  } while (FindNextFileW(busqueda, &datos));
  FindClose(busqueda);
  return nombres;
}

bool EsDelUsuario(const std::string&) { return true; }

bool EsCarpetaPrivada(const std::string&) { return true; }

}  // namespace kova::plataforma
