#include "bitacora.h"

#include <ctime>
#include <exception>
#include <functional>
#include <random>

#include "version.h"
#include "plataforma/archivos.h"
#include "plataforma/carpetas.h"
#include "plataforma/sistema.h"
#include "depuracion.h"
#include "texto.h"

namespace kova::bitacora {

namespace {

std::string FechaActual() {
  const std::time_t ahora = std::time(nullptr);
  char texto[32] = "";
  if (const std::tm* local = std::localtime(&ahora)) {
    std::strftime(texto, sizeof texto, "%Y-%m-%d %H:%M:%S", local);
  }
  return texto;
}

}  // namespace

std::string Texto(const std::vector<std::string>& lineas, const std::string& error,
                  const std::string& fecha, const std::string& sistema) {
  std::string texto = std::string("KOVA Installer ") + kTextoVersion + "\n" +
                      "Fecha: " + fecha + "\n" + "Sistema: " + sistema + "\n\n";
  for (const std::string& linea : lineas) texto += linea + "\n";
  if (!error.empty()) texto += "Error inesperado: " + TextoEnUnaLinea(error) + "\n";
  return texto;
}

namespace {

// A name of this run's own for a file on its way in: two runs saving at
// the same moment never write into each other's.
std::string NombreDeTransito(const std::string& archivo) {
  return archivo + ".nuevo-" + std::to_string(std::random_device{}());
}

// The earlier log becomes the previous one by a copy put in place with a
// rename, so that the log itself is never missing, not even for a moment.
void ConservarAnterior(const std::string& archivo, const std::string& anterior) {
  if (!plataforma::ExisteArchivo(archivo)) return;
  const std::string transito = NombreDeTransito(anterior);
  try {
    plataforma::EscribirArchivo(transito, plataforma::LeerArchivo(archivo));
    plataforma::RenombrarArchivo(transito, anterior);
  } catch (const plataforma::ErrorES& e) {
    plataforma::BorrarArchivo(transito);
    sisop::Depurar("Previous log not kept in " + anterior + ": " + e.what());
  }
}

// `texto` written complete under a name of its own, then put in place of
// `archivo` in one rename, `antes` run just before it; a failed write
// leaves the old file and no leftover.
void Reemplazar(const std::string& archivo, const std::string& texto, const std::function<void()>& antes) {
  const std::string nuevo = NombreDeTransito(archivo);
  try {
    plataforma::EscribirArchivo(nuevo, texto);
    if (antes) antes();
    plataforma::RenombrarArchivo(nuevo, archivo);
  } catch (...) {
    plataforma::BorrarArchivo(nuevo);
    throw;
  }
}

}  // namespace

std::string MotivoParaNoUsar(const std::string& carpeta) {
  if (carpeta.empty()) return "no home folder to keep a state folder in";
  plataforma::CrearCarpetas(carpeta);
  if (!plataforma::EsCarpetaPrivada(carpeta)) {
    return carpeta + " is not this user's own, or others can write to it or to its parent";
  }
  return "";
}

bool Guardar(const std::string& carpeta, const std::string& texto) {
  if (const std::string motivo = MotivoParaNoUsar(carpeta); !motivo.empty()) {
    sisop::Depurar("Log not saved: " + motivo);
    return false;
  }
  const std::string archivo = carpeta + kArchivo;
  try {
    Reemplazar(archivo, texto, [&] { ConservarAnterior(archivo, carpeta + kArchivoAnterior); });
    return true;
  } catch (const std::exception& e) {
    sisop::Depurar("Log not saved in " + archivo + ": " + e.what());
    return false;
  }
}

bool GuardarEnEstado(const std::string& nombre, const std::string& texto) {
  try {
    const std::string carpeta = plataforma::CarpetaEstadoInstalador();
    if (const std::string motivo = MotivoParaNoUsar(carpeta); !motivo.empty()) {
      sisop::Depurar(nombre + " not saved: " + motivo);
      return false;
    }
    Reemplazar(carpeta + nombre, texto, {});
    return true;
  } catch (const std::exception& e) {
    sisop::Depurar(nombre + " not saved: " + e.what());
    return false;
  }
}

void GuardarCorrida(const std::vector<std::string>& lineas, const std::string& error) {
  try {
    Guardar(plataforma::CarpetaEstadoInstalador(),
            Texto(lineas, error, FechaActual(), plataforma::DescripcionSistema()));
  } catch (const std::exception& e) {
    // Even building the text (out of memory) must not change the outcome.
    sisop::Depurar(std::string("Log not saved: ") + e.what());
  }
}

}  // namespace kova::bitacora
