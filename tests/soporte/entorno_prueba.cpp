#include "entorno_prueba.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>

#include "arduinoide.h"
#include "componentes.h"
#include "instalacion.h"
#include "plataforma/archivos.h"
#include "sisop.h"

namespace kova::prueba {

void PruebaKova::SetUp() {
  sisop::Reiniciar();
  arduinoide::Reiniciar();
  componentes::Reiniciar();
  fmain::Reiniciar();
  plataforma::QuitarSustituciones();
  InstalarInterfaz(&guion);

  char plantilla[] = "/tmp/kova-prueba-XXXXXX";
  ASSERT_NE(mkdtemp(plantilla), nullptr);
  tmp = plantilla;
  char cwd[4096];
  cwdOriginal_ = getcwd(cwd, sizeof cwd) ? cwd : "/";
  binFalso = tmp + "/bin-falso";
  plataforma::CrearCarpetas(binFalso);
  // Fake programs first, then the system's own, so "/usr/bin" stays in PATH.
  Variable("PATH", binFalso + ":/usr/local/bin:/usr/bin:/bin");
  for (const char* nombre : {"OS", "PROCESSOR_ARCHITECTURE", "WINELOADERNOEXEC", "WINEPREFIX",
                             "LOCALAPPDATA", "USERNAME"}) {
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
  plataforma::QuitarSustituciones();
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
  std::string camino = relativo.front() == '/' ? relativo : Ruta(relativo);
  plataforma::CrearCarpetas(plataforma::CarpetaDe(camino));
  std::ofstream(camino, std::ios::binary | std::ios::trunc) << contenido;
  chmod(camino.c_str(), modo);
  return camino;
}

std::string PruebaKova::Falso(const std::string& nombre, const std::string& cuerpo) {
  return Escribir(binFalso + "/" + nombre, "#!/bin/sh\n" + cuerpo + "\n", 0755);
}

std::string PruebaKova::FalsoDelSistema(const std::string& ruta, const std::string& cuerpo) {
  std::string nombre = ruta;
  for (char& c : nombre) {
    if (c == '/') c = '_';
  }
  std::string falso = Escribir("sistema/" + nombre, "#!/bin/sh\n" + cuerpo + "\n", 0755);
  plataforma::SustituirRuta(ruta, falso);
  return falso;
}

std::string PruebaKova::CasaFalsa(const std::string& nombre) {
  std::string casa = Ruta("home/" + nombre);
  plataforma::CrearCarpetas(casa);
  // "/home/" + USER must land inside the test's folder, never in /home.
  Variable("USER", ".." + casa);
  Variable("HOME", casa);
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
