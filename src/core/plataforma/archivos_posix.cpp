#include "archivos.h"
#include "descriptor.h"
#include "raiz.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

namespace kova::plataforma {

namespace {

struct CerrarDir {
  void operator()(DIR* d) const { closedir(d); }
};

[[noreturn]] void LanzarES(int numero) { throw ErrorES(TextoError(numero)); }

bool BorrarContenido(const std::string& carpeta) {
  std::unique_ptr<DIR, CerrarDir> dir(opendir(carpeta.c_str()));
  if (!dir) return false;
  bool todo = true;
  while (dirent* e = readdir(dir.get())) {
    std::string nombre = e->d_name;
    if (nombre == "." || nombre == "..") continue;
    std::string camino = carpeta + "/" + nombre;
    struct stat st {};
    if (lstat(camino.c_str(), &st) != 0) {
      todo = false;
      continue;
    }
    if (S_ISDIR(st.st_mode)) {
      todo = BorrarContenido(camino) && todo;
      if (rmdir(camino.c_str()) != 0) todo = false;
    } else if (unlink(camino.c_str()) != 0) {
      todo = false;
    }
  }
  return todo;
}

bool CrearCarpetasEn(const std::string& camino) {
  struct stat st {};
  if (stat(camino.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return true;
  std::string padre = camino;
  while (!padre.empty() && padre.back() == '/') padre.pop_back();
  auto corte = padre.find_last_of('/');
  if (corte != std::string::npos && corte > 0) CrearCarpetasEn(padre.substr(0, corte));
  if (mkdir(camino.c_str(), 0777) != 0 && errno != EEXIST) return false;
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

bool CrearCarpetas(const std::string& camino) {
  return !camino.empty() && CrearCarpetasEn(RutaEnRaiz(camino));
}

bool BorrarArchivo(const std::string& camino) { return unlink(RutaEnRaiz(camino).c_str()) == 0; }

bool BorrarCarpeta(const std::string& camino) {
  const std::string ruta = RutaEnRaiz(camino);
  struct stat st {};
  if (lstat(ruta.c_str(), &st) != 0) return false;
  if (!S_ISDIR(st.st_mode)) return unlink(ruta.c_str()) == 0;
  bool todo = BorrarContenido(ruta);
  return rmdir(ruta.c_str()) == 0 && todo;
}

bool VaciarCarpeta(const std::string& camino) { return BorrarContenido(RutaEnRaiz(camino)); }

std::string CarpetaDe(const std::string& camino) {
  auto corte = camino.find_last_of("/\\");
  return corte == std::string::npos ? std::string() : camino.substr(0, corte + 1);
}

std::string ExtensionDe(const std::string& camino) {
  auto corte = camino.find_last_of("/\\.");
  if (corte == std::string::npos || camino[corte] != '.') return "";
  return camino.substr(corte);
}

std::vector<std::string> DividirLineas(const std::string& texto) {
  std::vector<std::string> lineas;
  std::size_t inicio = 0;
  const std::size_t n = texto.size();
  for (std::size_t i = 0; i < n; ++i) {
    char c = texto[i];
    if (c != '\n' && c != '\r') continue;
    lineas.emplace_back(texto, inicio, i - inicio);
    if (c == '\r' && i + 1 < n && texto[i + 1] == '\n') ++i;
    inicio = i + 1;
  }
  if (inicio < n) lineas.emplace_back(texto, inicio, n - inicio);
  return lineas;
}

std::string LeerArchivo(const std::string& camino) {
  Descriptor fd(::open(RutaEnRaiz(camino).c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) LanzarES(errno);
  std::string contenido;
  char bloque[65536];
  for (;;) {
    ssize_t leidos = ::read(fd.get(), bloque, sizeof bloque);
    if (leidos < 0) {
      if (errno == EINTR) continue;
      LanzarES(errno);
    }
    if (leidos == 0) break;
    contenido.append(bloque, static_cast<std::size_t>(leidos));
  }
  return contenido;
}

void EscribirArchivo(const std::string& camino, const std::string& contenido) {
  Descriptor fd(::open(RutaEnRaiz(camino).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
  if (fd.get() < 0) LanzarES(errno);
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

std::string TextoError(int numero) { return std::strerror(numero); }

}  // namespace kova::plataforma
