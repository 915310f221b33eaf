#include "bitacora.h"

#include <ctime>
#include <exception>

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

bool Guardar(const std::string& carpeta, const std::string& texto) {
  if (carpeta.empty()) {
    sisop::Depurar("Log not saved: no folder for it");
    return false;
  }
  const std::string archivo = carpeta + kArchivo;
  const std::string nuevo = archivo + ".nuevo";
  try {
    plataforma::CrearCarpetas(carpeta);
    plataforma::EscribirArchivo(nuevo, texto);
    if (plataforma::ExisteArchivo(archivo)) {
      plataforma::RenombrarArchivo(archivo, carpeta + kArchivoAnterior);
    }
    plataforma::RenombrarArchivo(nuevo, archivo);
    return true;
  } catch (const std::exception& e) {
    plataforma::BorrarArchivo(nuevo);
    sisop::Depurar("Log not saved in " + archivo + ": " + e.what());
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
