#include "entorno_prueba.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

#include "entorno_prueba_plataforma.h"
#include "maquina.h"
#include "modulos.h"
#include "plataforma/archivos.h"
#include "plataforma/entorno.h"
#include "plataforma/proceso.h"
#include "plataforma/raiz.h"
#include "texto.h"
#include "plataforma/simulacion.h"
#include "plataforma/usuario.h"
#include "depuracion.h"
#include "ejecutor.h"
#include "sisop.h"

namespace kova::prueba {

namespace {

// UTF-8 paths for the standard library's streams on every platform.
std::filesystem::path Camino(const std::string& texto) {
  return std::filesystem::path(std::u8string(texto.begin(), texto.end()));
}

// The helper program by its full path, taken while the working folder is
// still the one the test program started in (under Wine the build's Unix
// paths only work from drive Z:, which a test's working folder may leave).
const std::string& Eco() {
  static const std::string eco = plataforma::CaminoAbsoluto(KOVA_ECO);
  return eco;
}
[[maybe_unused]] const std::string& ecoAlArrancar = Eco();

bool TerminaEnExe(const std::string& camino) {
  if (camino.size() < 4) return false;
  std::string cola = camino.substr(camino.size() - 4);
  for (char& c : cola) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return cola == ".exe";
}

bool EsAbsoluto(const std::string& camino) {
  return !camino.empty() && (camino.front() == '/' || camino.front() == '\\' || Camino(camino).is_absolute());
}

}  // namespace

void PruebaKova::SetUp() {
  ReiniciarModulos();
  // Tests choose the system they simulate; under Wine too.
  plataforma::SimularWine(false);
  InstalarInterfaz(&guion);

  eco = Eco();
  tmp = sistema::CarpetaTemporal();
  ASSERT_FALSE(tmp.empty());
  plataforma::SimularRaiz(tmp);
  cwdOriginal_ = sistema::CarpetaActual();
  binFalso = tmp + "/bin-falso";
  plataforma::CrearCarpetas(binFalso);
  PrepararMaquina();
  for (const char* nombre : kVariablesDeOtroSistema) Variable(nombre, std::nullopt);
  CasaFalsa();
}

void PruebaKova::TearDown() {
  // A queued answer left over means the box or dialog it was for never
  // came up: the test would pass without the road it means to take.
  const std::string sinUsar = guion.RespuestasSinUsar();
  if (!sinUsar.empty()) ADD_FAILURE() << "scripted answers never asked for:\n" << sinUsar;
  if (!sistema::CambiarCarpeta(cwdOriginal_)) ADD_FAILURE() << "cannot return to " << cwdOriginal_;
  for (const auto& [nombre, valor] : guardadas_) sistema::FijarVariable(nombre, valor);
  guardadas_.clear();
  plataforma::SimularRaiz("");
  plataforma::SimularUsuario(std::nullopt);
  plataforma::SimularWine(std::nullopt);
  InstalarInterfaz(nullptr);
  sisop::Reiniciar();
  if (!HasFailure() && !tmp.empty()) {
    if (!sistema::BorrarArbol(tmp)) ADD_FAILURE() << "cannot remove " << tmp;
  } else if (!tmp.empty()) {
    std::cerr << "test folder kept: " << tmp << "\n";
  }
}

void PruebaKova::Variable(const std::string& nombre, const std::optional<std::string>& valor) {
  if (!guardadas_.count(nombre)) guardadas_[nombre] = sistema::LeerVariable(nombre);
  sistema::FijarVariable(nombre, valor);
}

std::string PruebaKova::Escribir(const std::string& relativo, const std::string& contenido,
                                 unsigned modo) {
  std::string camino = EsAbsoluto(relativo) ? DelSistema(relativo) : Ruta(relativo);
  plataforma::CrearCarpetas(plataforma::CarpetaDe(camino));
  // A link here may lead to a real program of the machine.
  sistema::LiberarSitio(camino);
  std::ofstream(Camino(camino), std::ios::binary | std::ios::trunc) << contenido;
  sistema::FijarModo(camino, modo);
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

void PruebaKova::ProgramaReal(const std::string& ruta) { sistema::Enlazar(ruta, DelSistema(ruta)); }

void PruebaKova::QuitarDelSistema(const std::string& ruta) { sistema::Quitar(DelSistema(ruta)); }

std::string PruebaKova::ProgramaEn(const std::string& dado, const Guion& guion) {
  const std::string camino = plataforma::CaminoAbsoluto(DelSistema(dado));
  plataforma::CrearCarpetas(plataforma::CarpetaDe(camino));
  sistema::LiberarSitio(camino);
  std::error_code error;
  std::filesystem::copy_file(Camino(eco), Camino(camino), std::filesystem::copy_options::overwrite_existing,
                             error);
  EXPECT_FALSE(error) << "cannot copy the helper program to " << camino << ": " << error.message();
  std::string base = TerminaEnExe(camino) ? camino.substr(0, camino.size() - 4) : camino;
  Escribir(base + ".guion", TextoGuion(guion));
  return camino;
}

void PruebaKova::ArrancarSinEsperar(const std::string& eco) {
  Variable("KOVA_ECO_MODO", "puerta");
  Variable("KOVA_ECO_PUERTA", Ruta("puerta"));
  Variable("KOVA_ECO_MARCA", Ruta("marca"));
  sisop::EjecutarComando(eco, false);
  // The program ends only once the door is opened, below: a call that
  // waited for it would have come back after the program gave up.
  EXPECT_FALSE(plataforma::ExisteArchivo(Ruta("marca.agotada")));
  EXPECT_FALSE(plataforma::ExisteArchivo(Ruta("marca")));
  Escribir("puerta", "");
  EXPECT_TRUE(LlegaAExistir(Ruta("marca")));
}

std::string PruebaKova::Programa(const std::string& nombre, const Guion& guion) {
  return ProgramaEn(binFalso + "/" + nombre + sistema::kExtension, guion);
}

// A name with an extension is taken as it is; Windows finds a bare one as
// its ".exe".
std::string PruebaKova::ProgramaDelSistema(const std::string& ruta, const Guion& guion) {
  const bool sinExtension = plataforma::ExtensionDe(ruta).empty();
  return ProgramaEn(DelSistema(ruta) + (sinExtension ? sistema::kExtension : ""), guion);
}

std::string PruebaKova::Path(std::initializer_list<std::string> carpetas) {
  std::string path;
  for (const std::string& carpeta : carpetas) {
    if (!path.empty()) path += sistema::kSeparadorPath;
    path += carpeta;
  }
  return path;
}

std::string PruebaKova::CasaFalsa(const std::string& nombre) {
  std::string casa = DelSistema("/home/" + nombre);
  plataforma::CrearCarpetas(casa);
  Variable("USER", nombre);
  Variable("HOME", casa);
  // The installer runs as that user too, as far as it can tell.
  plataforma::SimularUsuario(plataforma::Usuario{"1000", nombre, "/home/" + nombre});
  return casa;
}

void PruebaKova::Trabajar(const std::string& carpeta) {
  plataforma::CrearCarpetas(carpeta);
  ASSERT_TRUE(sistema::CambiarCarpeta(carpeta)) << carpeta;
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

std::chrono::milliseconds Holgado(std::chrono::milliseconds base) {
  const std::optional<std::string> factor = sistema::LeerVariable("KOVA_LENTITUD");
  const int n = factor ? std::atoi(factor->c_str()) : 1;
  return base * (n > 0 ? n : 1);
}

bool LlegaAExistir(const std::string& camino) {
  const auto limite = std::chrono::steady_clock::now() + Holgado(std::chrono::seconds(60));
  while (!plataforma::ExisteArchivo(camino) && std::chrono::steady_clock::now() < limite) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return plataforma::ExisteArchivo(camino);
}

std::string Leer(const std::string& camino) {
  std::ifstream f(Camino(camino), std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

std::vector<std::string> Lineas(const std::string& texto) {
  return DividirLineas(texto);
}

}  // namespace kova::prueba
