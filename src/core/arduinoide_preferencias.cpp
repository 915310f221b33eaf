// The IDE's "preferences.txt" and the sketchbook folder it names.
#include <string>
#include <vector>

#include "arduinoide.h"
#include "arduinoide_moderno.h"
#include "interfaz.h"
#include "plataforma/archivos.h"
#include "plataforma/carpetas.h"
#include "plataforma/entorno.h"
#include "plataforma/usuario.h"
#include "texto.h"
#include "ejecutor.h"
#include "depuracion.h"
#include "sisop.h"

namespace kova::arduinoide {

namespace {

struct Candidatos {
  std::vector<std::string> carpetas;
  std::string separador;
};

// The places of the IDE found when it has its own (a Snap, a Flatpak),
// otherwise the usual ones in the home folder.
Candidatos CandidatosLinux() {
  if (!ide.carpetasPreferencias.empty()) return {ide.carpetasPreferencias, "/"};
  const std::string casa = plataforma::UsuarioDelProceso().casa;
  return {{casa + "/.arduino15", casa + "/.arduino"}, "/"};
}

// The per-user folder first, where current IDEs keep their settings, then
// the fixed places of older Windows releases and Spanish-language systems,
// and last the Store build's folder in Documents.
// Without a per-user folder its two candidates are left out rather than
// looked for relative to the working folder.
Candidatos CandidatosWindows() {
  Candidatos c{{}, "\\"};
  std::string propia = plataforma::CarpetaConfiguracionUsuario();
  if (!propia.empty()) {
    c.carpetas.push_back(propia + "Arduino15");
    c.carpetas.push_back(propia + "Arduino");
  }
  std::string usuarios = "C:\\Users\\" + plataforma::LeerVariable("USERNAME");
  std::string documentos = "C:\\Documents and Settings\\" + plataforma::LeerVariable("USERNAME");
  for (const char* resto : {"\\AppData\\Local\\Arduino15", "\\AppData\\Roaming\\Arduino15",
                            "\\Local Settings\\Application Data\\Arduino15",
                            "\\Configuración Local\\Datos de Programa\\Arduino15",
                            "\\AppData\\Roaming\\Arduino", "\\Application Data\\Arduino"}) {
    c.carpetas.push_back(usuarios + resto);
  }
  c.carpetas.push_back(documentos + "\\Application Data\\Arduino");
  c.carpetas.push_back(documentos + "\\Configuración Local\\Datos de Programa\\Arduino15");
  // The Windows Store build keeps them in the user's Documents folder,
  // wherever the system has put that.
  const std::string misDocumentos = plataforma::CarpetaDocumentos();
  if (!misDocumentos.empty()) c.carpetas.push_back(misDocumentos + "ArduinoData");
  return c;
}

Candidatos CandidatosDelSistema() {
  switch (sisop::sisOpActual) {
    case sisop::soLinux: return CandidatosLinux();
    case sisop::soWindows:
    case sisop::soWine: return CandidatosWindows();
    case sisop::soMacOS:
    case sisop::soUnknown: break;
  }
  return {};
}

const std::string kClaveSketchbook = "sketchbook.path";

}  // namespace

// A file the user picked is taken without looking at its name or contents;
// when it does not exist the usual places are not searched either.
void BuscarPreferencias(const std::string& archivo) {
  ide.preferencesFile.clear();
  if (!archivo.empty()) {
    if (plataforma::ExisteArchivo(archivo)) ide.preferencesFile = archivo;
    return;
  }
  Candidatos candidatos = CandidatosDelSistema();
  for (const auto& carpeta : candidatos.carpetas) {
    std::string camino = carpeta + candidatos.separador + "preferences.txt";
    if (plataforma::ExisteArchivo(camino)) {
      ide.preferencesFile = camino;
      return;
    }
  }
}

// A line counts when its first 15 characters are "sketchbook.path"; the 16th
// (the "=") is skipped unseen and the rest of the line, however long, is the
// folder. The last such line wins.
std::string SketchbookEnPreferencias(const std::string& texto) {
  std::string sketchbook;
  for (const auto& linea : DividirLineas(texto)) {
    if (!linea.starts_with(kClaveSketchbook)) continue;
    sketchbook = linea.size() > 16 ? linea.substr(16) : std::string();
  }
  return sketchbook;
}

void BuscarSketchbook() {
  ide.sketchbookDir.clear();
  if (ide.preferencesFile.empty()) return;
  try {
    ide.sketchbookDir = SketchbookEnPreferencias(plataforma::LeerArchivo(ide.preferencesFile));
  } catch (const plataforma::ErrorES& error) {
    sisop::Depurar(plataforma::TextoErrorES(error));
  }
}

std::string CarpetaDeAjustesModernos() {
  if (sisop::sisOpActual == sisop::soLinux) return plataforma::UsuarioDelProceso().casa + "/.arduinoIDE";
  const std::string perfil = plataforma::LeerVariable("USERPROFILE");
  return perfil.empty() ? "" : perfil + "\\.arduinoIDE";
}

// Without an arduino-cli.yaml IDE 2 uses Arduino in the home folder on
// Linux, and on Windows in the Documents folder the system reports.
SketchbookModernoHallado LugarDelSketchbookModerno() {
  const std::string ajustes = CarpetaDeAjustesModernos();
  const bool enLinux = sisop::sisOpActual == sisop::soLinux;
  const std::string candidato = ajustes.empty() ? "" : ajustes + (enLinux ? "/" : "\\") + "arduino-cli.yaml";
  std::string predeterminado;
  if (enLinux) {
    predeterminado = plataforma::UsuarioDelProceso().casa + "/Arduino";
  } else if (const std::string documentos = plataforma::CarpetaDocumentos(); !documentos.empty()) {
    predeterminado = documentos + "Arduino";
  }
  const std::string yaml = !candidato.empty() && plataforma::ExisteArchivo(candidato) ? candidato : "";
  std::string texto;
  try {
    if (!yaml.empty()) texto = plataforma::LeerArchivo(yaml);
  } catch (const plataforma::ErrorES& error) {
    sisop::Depurar(plataforma::TextoErrorES(error));
  }
  return {yaml, SketchbookModerno(texto, predeterminado)};
}

void BuscarSketchbookModerno() {
  const auto [yaml, sketchbook] = LugarDelSketchbookModerno();
  ide.preferencesFile = yaml;
  ide.sketchbookDir = sketchbook;
}

namespace {

std::string SketchbookPredeterminado() {
  if (sisop::sisOpActual != sisop::soLinux) {
    const std::string documentos = plataforma::CarpetaDocumentos();
    return documentos.empty() ? "" : documentos + "Arduino";
  }
  const std::string casa = plataforma::UsuarioDelProceso().casa;
  if (ide.empaquetado == Empaquetado::Snap) return casa + "/snap/" + ide.nombrePaquete + "/current/Arduino";
  return casa + "/Arduino";
}

}  // namespace

bool EscribirPreferenciasIniciales() {
  const Candidatos candidatos = CandidatosDelSistema();
  const std::string sketchbook = SketchbookPredeterminado();
  if (candidatos.carpetas.empty() || sketchbook.empty()) return false;
  const std::string carpeta = candidatos.carpetas.front();
  const std::string archivo = carpeta + candidatos.separador + "preferences.txt";
  try {
    plataforma::CrearCarpetas(carpeta);
    plataforma::EscribirArchivo(archivo, kClaveSketchbook + "=" + sketchbook + kFinDeLineaDelSistema);
  } catch (const plataforma::ErrorES& error) {
    sisop::Depurar(plataforma::TextoErrorES(error));
    return false;
  }
  ide.preferencesFile = archivo;
  return true;
}

// Run once, the IDE writes its "preferences.txt" when it is missing; its
// answer to the question is not needed. The program path is quoted so that
// an IDE in a folder with blanks still starts.
void GenerarPreferencias() {
  if (ide.arduinoDir.empty()) return;
  sisop::EjecutarComando(sisop::CitarArgumento(ComandoDelIde()) + " --get-pref none.path",
                         true);
  ui().Esperar(2000);
}

}  // namespace kova::arduinoide
