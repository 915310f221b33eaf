/*
 * Turns a finished installation into a short INI text and later judges from that text whether the
 * installation still stands. DeEstePaquete hashes the two archives into a record, and Guardar
 * stores it as Texto lays it out. SigueInstalado reads it back with DesdeTexto, builds a fresh
 * record from the present archives and compares the two before it looks at the IDE and the
 * sketchbook. An unreadable file, a missing digest or an incomplete record counts as not
 * installed.
 */
#include "constancia.h"

#include "arduinoide.h"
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

// An exception while hashing becomes an empty result, so an unreadable archive costs DeEstePaquete
// its record but does not end the caller's run.
std::optional<std::string> Resumen(const std::string& archivo) {
  try {
    return plataforma::Sha256DeArchivo(archivo);
  } catch (const std::exception& e) {
    sisop::Depurar("No digest of " + archivo + ": " + e.what());
    return std::nullopt;
  }
}

// The sketchbook the IDE names now: the classic IDE's in the preferences
// file the record keeps ("" when it is gone or unreadable), IDE 2's where
// it looks for it (its variables, its arduino-cli.yaml, its default).
std::string SketchbookQueNombraElIde(const Constancia& c) {
  if (c.moderno) return arduinoide::LugarDelSketchbookModerno().sketchbook;
  try {
    if (!plataforma::ExisteArchivo(c.ajustesIde)) return "";
    return arduinoide::SketchbookEnPreferencias(plataforma::LeerArchivo(c.ajustesIde));
  } catch (const plataforma::ErrorES& error) {
    sisop::Depurar(plataforma::TextoErrorES(error));
    return "";
  }
}

}  // namespace

std::optional<Constancia> DeEstePaquete(const configuracion::Configuracion& ajustes, const Destino& destino) {
  const auto libreria = Resumen(componentes::ArchivoLibreria(ajustes));
  const auto herramienta = Resumen(componentes::ArchivoHerramienta(ajustes));
  if (!libreria || !herramienta) return std::nullopt;
  // The values follow the field order of Constancia. Nearly all are strings, so a swapped pair
  // would still compile.
  return Constancia{KOVA_VERSION, *libreria, *herramienta, destino.sketchbook, destino.ajustesIde, destino.moderno};
}

// The paths go in quotes, which the reader takes off, so that blanks at
// their ends are kept.
std::string Texto(const Constancia& c) {
  return std::string("[") + kSeccion + "]\n" + "Version=" + c.version + "\n" + "Libreria=" + c.libreria + "\n" +
         "Herramienta=" + c.herramienta + "\n" + "Sketchbook=\"" + c.sketchbook + "\"\n" + "AjustesIde=\"" +
         c.ajustesIde + "\"\n" + "Ide2=" + (c.moderno ? "1" : "0") + "\n";
}

std::optional<Constancia> DesdeTexto(const std::string& texto) {
  const IniArchivo ini = IniArchivo::DesdeTexto(texto);
  const std::string ide2 = ini.LeerTexto(kSeccion, "Ide2", "");
  // An absent key reads as "", so the checks below refuse a truncated record just as they refuse
  // an empty value.
  Constancia c{ini.LeerTexto(kSeccion, "Version", ""),     ini.LeerTexto(kSeccion, "Libreria", ""),
               ini.LeerTexto(kSeccion, "Herramienta", ""), ini.LeerTexto(kSeccion, "Sketchbook", ""),
               ini.LeerTexto(kSeccion, "AjustesIde", ""),  ide2 == "1"};
  if (c.version.empty() || c.libreria.empty() || c.herramienta.empty() || c.sketchbook.empty()) return std::nullopt;
  // Without this check a missing or damaged Ide2 would pass for the classic IDE, since moderno is
  // true for "1" alone.
  if (ide2 != "0" && ide2 != "1") return std::nullopt;
  // The classic IDE always names its sketchbook in a file.
  if (!c.moderno && c.ajustesIde.empty()) return std::nullopt;
  return c;
}

void Guardar(const Constancia& constancia) { bitacora::GuardarEnEstado(kArchivo, Texto(constancia)); }

bool SigueInstalado(const configuracion::Configuracion& ajustes) {
  try {
    const std::string carpeta = plataforma::CarpetaEstadoInstalador();
    if (carpeta.empty() || !bitacora::MotivoParaNoUsar(carpeta).empty()) return false;
    // The name is appended as it is, so the folder's path must already end in a separator.
    const std::string archivo = carpeta + kArchivo;
    if (!plataforma::ExisteArchivo(archivo)) return false;
    const std::optional<Constancia> guardada = DesdeTexto(plataforma::LeerArchivo(archivo));
    if (!guardada) return false;
    // The stored destination goes back in, so those three fields match by construction and the
    // comparison rests on the version and the two digests. When an archive cannot be read the left
    // side is empty, which also differs from the stored record.
    if (DeEstePaquete(ajustes, {guardada->sketchbook, guardada->ajustesIde, guardada->moderno}) != guardada) {
      sisop::Depurar("Record of another package: " + archivo);
      return false;
    }
    // An empty answer, as for a preferences file that is gone, cannot match here: DesdeTexto
    // refuses a record without a sketchbook.
    if (SketchbookQueNombraElIde(*guardada) != guardada->sketchbook) {
      sisop::Depurar("The IDE names another sketchbook than the record's: " + guardada->ajustesIde);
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
