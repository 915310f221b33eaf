#include "entorno_prueba.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>

#include "arduinoide.h"
#include "configuracion.h"
#include "instalacion.h"
#include "plataforma/archivos.h"
#include "plataforma/raiz.h"
#include "plataforma/usuario.h"
#include "sisop.h"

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

void Enlazar(const std::string& destino, const std::string& enlace) {
  plataforma::CrearCarpetas(plataforma::CarpetaDe(enlace));
  unlink(enlace.c_str());
  if (symlink(destino.c_str(), enlace.c_str()) != 0) ADD_FAILURE() << "cannot link " << enlace;
}

}  // namespace

void PruebaKova::SetUp() {
  sisop::Reiniciar();
  arduinoide::Reiniciar();
  configuracion::Reiniciar();
  instalacion::Reiniciar();
  InstalarInterfaz(&guion);

  char plantilla[] = "/tmp/kova-prueba-XXXXXX";
  ASSERT_NE(mkdtemp(plantilla), nullptr);
  tmp = plantilla;
  plataforma::FijarRaiz(tmp);
  char cwd[4096];
  cwdOriginal_ = getcwd(cwd, sizeof cwd) ? cwd : "/";
  binFalso = tmp + "/bin-falso";
  plataforma::CrearCarpetas(binFalso);
  // The searches of the installer run these for real; the fake scripts
  // call the others by name.
  ProgramaReal("/usr/bin/which");
  ProgramaReal("/bin/readlink");
  for (const char* nombre : {"cat", "cp", "sleep"}) {
    Enlazar(ProgramaDeLaMaquina(nombre), DelSistema("/usr/bin/") + nombre);
  }
  // Fake programs first, then the machine's usr/bin, whose name also
  // tells the installer that this is Linux.
  Variable("PATH", binFalso + ":" + DelSistema("/usr/bin"));
  for (const char* nombre : {"OS", "PROCESSOR_ARCHITECTURE", "WINELOADERNOEXEC", "WINEPREFIX",
                             "LOCALAPPDATA", "USERNAME", "XDG_STATE_HOME"}) {
    Variable(nombre, std::nullopt);
  }
  CasaFalsa();
}

void PruebaKova::TearDown() {
  if (chdir(cwdOriginal_.c_str()) != 0) ADD_FAILURE() << "cannot return to " << cwdOriginal_;
  for (const auto& [nombre, valor] : guardadas_) {
    if (valor) setenv(nombre.c_str(), valor->c_str(), 1);
    else unsetenv(nombre.c_str());
  }
  guardadas_.clear();
  plataforma::FijarRaiz("");
  plataforma::SuplantarUsuario(std::nullopt);
  InstalarInterfaz(nullptr);
  sisop::Reiniciar();
  if (!HasFailure() && !tmp.empty()) {
    // Read-only folders made by a test must not stop the clean-up.
    std::string orden = "chmod -R u+rwx '" + tmp + "' 2>/dev/null; rm -rf '" + tmp + "'";
    if (std::system(orden.c_str()) != 0) ADD_FAILURE() << "cannot remove " << tmp;
  } else if (!tmp.empty()) {
    std::cerr << "test folder kept: " << tmp << "\n";
  }
}

void PruebaKova::Variable(const std::string& nombre, const std::optional<std::string>& valor) {
  if (!guardadas_.count(nombre)) {
    const char* antes = std::getenv(nombre.c_str());
    guardadas_[nombre] = antes ? std::optional<std::string>(antes) : std::nullopt;
  }
  if (valor) setenv(nombre.c_str(), valor->c_str(), 1);
  else unsetenv(nombre.c_str());
}

std::string PruebaKova::Escribir(const std::string& relativo, const std::string& contenido,
                                 unsigned modo) {
  std::string camino = relativo.front() == '/' ? DelSistema(relativo) : Ruta(relativo);
  plataforma::CrearCarpetas(plataforma::CarpetaDe(camino));
  // A link here may lead to a real program of the machine.
  struct stat st {};
  if (lstat(camino.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) unlink(camino.c_str());
  std::ofstream(camino, std::ios::binary | std::ios::trunc) << contenido;
  chmod(camino.c_str(), modo);
  return camino;
}

std::string PruebaKova::Falso(const std::string& nombre, const std::string& cuerpo) {
  return Escribir(binFalso + "/" + nombre, "#!/bin/sh\n" + cuerpo + "\n", 0755);
}

std::string PruebaKova::DelSistema(const std::string& ruta) const {
  return plataforma::RutaEnRaiz(ruta);
}

std::string PruebaKova::FalsoDelSistema(const std::string& ruta, const std::string& cuerpo) {
  return Escribir(DelSistema(ruta), "#!/bin/sh\n" + cuerpo + "\n", 0755);
}

void PruebaKova::ProgramaReal(const std::string& ruta) { Enlazar(ruta, DelSistema(ruta)); }

void PruebaKova::QuitarDelSistema(const std::string& ruta) { unlink(DelSistema(ruta).c_str()); }

std::string PruebaKova::CasaFalsa(const std::string& nombre) {
  std::string casa = DelSistema("/home/" + nombre);
  plataforma::CrearCarpetas(casa);
  Variable("USER", nombre);
  Variable("HOME", casa);
  // The installer runs as that user too, as far as it can tell.
  plataforma::SuplantarUsuario(plataforma::Usuario{"1000", nombre});
  return casa;
}

void PruebaKova::Trabajar(const std::string& carpeta) {
  plataforma::CrearCarpetas(carpeta);
  ASSERT_EQ(chdir(carpeta.c_str()), 0) << carpeta;
}

std::string PruebaKova::Ruta(const std::string& relativo) const {
  return relativo.empty() ? tmp : tmp + "/" + relativo;
}

std::string Diagnostico(const std::function<void()>& accion) {
  sisop::modoDepuracion = true;
  testing::internal::CaptureStdout();
  accion();
  std::string salida = testing::internal::GetCapturedStdout();
  sisop::modoDepuracion = false;
  return salida;
}

std::string Leer(const std::string& camino) {
  std::ifstream f(camino, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

std::vector<std::string> Lineas(const std::string& texto) {
  return plataforma::DividirLineas(texto);
}

}  // namespace kova::prueba
