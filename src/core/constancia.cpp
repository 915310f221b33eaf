#include "constancia.h"

#include "bitacora.h"
#include "componentes.h"
#include "depuracion.h"
#include "ini.h"
#include "plataforma/archivos.h"
#include "plataforma/carpetas.h"
#include "plataforma/resumen.h"

namespace kova::constancia {

namespace {

constexpr const char* kSeccion = "Instalado";

std::optional<std::string> Resumen(const std::string& archivo) {
  try {
    return plataforma::Sha256DeArchivo(archivo);
  } catch (const std::exception& e) {
    sisop::Depurar("No digest of " + archivo + ": " + e.what());
    return std::nullopt;
  }
}

}  // namespace

std::optional<Constancia> DeEstePaquete(const configuracion::Configuracion& ajustes, const std::string& sketchbook) {
  const auto libreria = Resumen(componentes::ArchivoLibreria(ajustes));
  const auto herramienta = Resumen(componentes::ArchivoHerramienta(ajustes));
  if (!libreria || !herramienta) return std::nullopt;
  return Constancia{KOVA_VERSION, *libreria, *herramienta, sketchbook};
}

// The sketchbook goes in quotes, which the reader takes off, so that blanks
// at its ends are kept.
std::string Texto(const Constancia& c) {
  return std::string("[") + kSeccion + "]\n" + "Version=" + c.version + "\n" + "Libreria=" + c.libreria + "\n" +
         "Herramienta=" + c.herramienta + "\n" + "Sketchbook=\"" + c.sketchbook + "\"\n";
}

std::optional<Constancia> DesdeTexto(const std::string& texto) {
  const IniArchivo ini = IniArchivo::DesdeTexto(texto);
  Constancia c{ini.LeerTexto(kSeccion, "Version", ""), ini.LeerTexto(kSeccion, "Libreria", ""),
               ini.LeerTexto(kSeccion, "Herramienta", ""), ini.LeerTexto(kSeccion, "Sketchbook", "")};
  if (c.version.empty() || c.libreria.empty() || c.herramienta.empty() || c.sketchbook.empty()) return std::nullopt;
  return c;
}

void Guardar(const Constancia& constancia) { bitacora::GuardarEnEstado(kArchivo, Texto(constancia)); }

bool SigueInstalado(const configuracion::Configuracion& ajustes) {
  try {
    const std::string carpeta = plataforma::CarpetaEstadoInstalador();
    if (carpeta.empty() || !bitacora::MotivoParaNoUsar(carpeta).empty()) return false;
    const std::string archivo = carpeta + kArchivo;
    if (!plataforma::ExisteArchivo(archivo)) return false;
    const std::optional<Constancia> guardada = DesdeTexto(plataforma::LeerArchivo(archivo));
    if (!guardada) return false;
    if (DeEstePaquete(ajustes, guardada->sketchbook) != guardada) {
      sisop::Depurar("Record of another package: " + archivo);
      return false;
    }
    return componentes::LibreriaEnSketchbook(guardada->sketchbook) &&
           componentes::HerramientaEnSketchbook(guardada->sketchbook);
  } catch (const std::exception& e) {
    sisop::Depurar(std::string("Record not read: ") + e.what());
    return false;
  }
}

}  // namespace kova::constancia
