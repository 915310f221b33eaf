#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "entorno_prueba.h"
#include "entorno_prueba_plataforma.h"
#include "plataforma/archivos.h"

namespace kova::prueba {

namespace {

// The real file of a program that fake scripts call by name.
std::string ProgramaDeLaMaquina(const std::string& nombre) {
  for (const char* carpeta : {"/usr/bin/", "/bin/"}) {
    std::string camino = carpeta + nombre;
    if (access(camino.c_str(), X_OK) == 0) return camino;
  }
  return "";
}

}  // namespace

void PruebaKova::PrepararMaquina() {
  // The searches of the installer run these for real; the fake scripts
  // call the others by name.
  ProgramaReal("/usr/bin/which");
  ProgramaReal("/bin/readlink");
  for (const char* nombre : {"cat", "cp", "sleep"}) {
    sistema::Enlazar(ProgramaDeLaMaquina(nombre), DelSistema("/usr/bin/") + nombre);
  }
  // Fake programs first, then the machine's usr/bin, whose name also
  // tells the installer that this is Linux.
  Variable("PATH", binFalso + ":" + DelSistema("/usr/bin"));
}

}  // namespace kova::prueba

namespace kova::prueba::sistema {

const char kSeparadorPath = ':';
const char* const kExtension = "";

std::string CarpetaTemporal() {
  char plantilla[] = "/tmp/kova-prueba-XXXXXX";
  return mkdtemp(plantilla) ? plantilla : "";
}

std::optional<std::string> LeerVariable(const std::string& nombre) {
  const char* valor = std::getenv(nombre.c_str());
  return valor ? std::optional<std::string>(valor) : std::nullopt;
}

void FijarVariable(const std::string& nombre, const std::optional<std::string>& valor) {
  if (valor) setenv(nombre.c_str(), valor->c_str(), 1);
  else unsetenv(nombre.c_str());
}

std::string CarpetaActual() {
  char cwd[4096];
  return getcwd(cwd, sizeof cwd) ? cwd : "/";
}

bool CambiarCarpeta(const std::string& carpeta) { return chdir(carpeta.c_str()) == 0; }

void FijarModo(const std::string& camino, unsigned modo) { chmod(camino.c_str(), modo); }

void Enlazar(const std::string& real, const std::string& enlace) {
  plataforma::CrearCarpetas(plataforma::CarpetaDe(enlace));
  unlink(enlace.c_str());
  if (symlink(real.c_str(), enlace.c_str()) != 0) ADD_FAILURE() << "cannot link " << enlace;
}

void Quitar(const std::string& camino) { unlink(camino.c_str()); }

void LiberarSitio(const std::string& camino) {
  struct stat st {};
  if (lstat(camino.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) unlink(camino.c_str());
}

bool BorrarArbol(const std::string& carpeta) {
  // Read-only folders made by a test must not stop the clean-up.
  std::string orden = "chmod -R u+rwx '" + carpeta + "' 2>/dev/null; rm -rf '" + carpeta + "'";
  return std::system(orden.c_str()) == 0;
}


}  // namespace kova::prueba::sistema
