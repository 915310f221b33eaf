// Finding the Arduino IDE's executable: on Linux through the command search
// path or the desktop's association for sketches, on Windows and under Wine
// through the registry's association for ".ino".
#include "arduinoide.h"

#include <algorithm>
#include <vector>

#include "interfaz.h"
#include "plataforma/archivos.h"
#include "plataforma/usuario.h"
#include "plataforma/entorno.h"
#include "arduinoide_moderno.h"
#include "ini.h"
#include "plataforma/registro.h"
#include "texto.h"
#include "ejecutor.h"
#include "depuracion.h"
#include "sisop.h"

namespace kova::arduinoide {

IdeArduino ide;

void Reiniciar() { ide = IdeArduino{}; }

std::string ComandoDelIde() { return ide.comando.empty() ? ide.arduinoDir + "arduino" : ide.comando; }

namespace {

using sisop::Depurar;
using sisop::EjecutarYLeer;

// Drops a field code such as " %U" together with the character in front of
// it: the first p - 2 characters are kept, p being the 1-based position of
// the first "%".
std::string CortarCodigoDeCampo(const std::string& comando) {
  auto porcentaje = comando.find('%');
  if (porcentaje == std::string::npos) return comando;
  return comando.substr(0, porcentaje == 0 ? 0 : porcentaje - 1);
}

std::string NombreDe(const std::string& camino) {
  const auto barra = camino.find_last_of('/');
  return barra == std::string::npos ? camino : camino.substr(barra + 1);
}

// A new finding in `hallado`: whatever an earlier search had found about
// the IDE itself goes.
void Encontrado(IdeArduino& hallado, const std::string& carpeta) {
  hallado.arduinoDir = carpeta;
  hallado.arduinoEncontrado = true;
  hallado.moderno = false;
  hallado.empaquetado = Empaquetado::Propio;
  hallado.comando.clear();
  hallado.carpetasPreferencias.clear();
  hallado.nombrePaquete.clear();
  hallado.arduinoVersion = VersionEnCarpeta(carpeta);
}

// A path as a program printed it, without its line end.
std::string SinFinDeLinea(std::string texto) {
  while (!texto.empty() && (texto.back() == '\n' || texto.back() == '\r')) texto.pop_back();
  return texto;
}

std::string Resolver(const std::string& ejecutable) {
  return EjecutarYLeer("/bin/readlink -e " + sisop::CitarArgumento(ejecutable) + " ").salida;
}

// A snap's command (/snap/bin/<name>, or <name>.<app>) is a link to the
// snap program itself; the link's name says which snap. "" for any other
// program.
std::string SnapDelComando(const std::string& ejecutable, const std::string& resuelto) {
  if (NombreDe(SinFinDeLinea(resuelto)) != "snap") return "";
  const std::string nombre = NombreDe(ejecutable);
  return nombre.substr(0, nombre.find('.'));
}

// The snap an entry's command names by its place, /snap/bin/<name>, when
// that snap is installed; "" otherwise.
std::string SnapNombrado(const std::string& programa) {
  const std::string bin = "/snap/bin/";
  if (!programa.starts_with(bin) || programa.find('/', bin.size()) != std::string::npos) return "";
  const std::string nombre = programa.substr(bin.size(), programa.find('.', bin.size()) - bin.size());
  return plataforma::ExisteCarpeta("/snap/" + nombre + "/current") ? nombre : "";
}

// The snap's own tree holds the IDE's files; the IDE runs with its home in
// the snap's folder of the user's home, where its preferences are.
void EncontradoEnSnap(IdeArduino& hallado, const std::string& nombre) {
  Depurar("Found: snap " + nombre);
  Encontrado(hallado, "/snap/" + nombre + "/current/");
  const std::string casa = plataforma::UsuarioDelProceso().casa;
  hallado.empaquetado = Empaquetado::Snap;
  hallado.nombrePaquete = nombre;
  hallado.comando = "/snap/bin/" + nombre;
  hallado.carpetasPreferencias = {casa + "/snap/" + nombre + "/current/.arduino15", casa + "/.arduino15",
                                  casa + "/.arduino"};
}

// The Flatpak installations, the user's own first: each exports its apps'
// launchers and desktop entries and keeps their files under app/.
std::vector<std::string> InstalacionesFlatpak() {
  return {plataforma::UsuarioDelProceso().casa + "/.local/share/flatpak", "/var/lib/flatpak"};
}

bool EsIdDeAplicacion(const std::string& id) {
  if (std::count(id.begin(), id.end(), '.') < 2 || id.front() == '.' || id.front() == '-') return false;
  return std::all_of(id.begin(), id.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '_' || c == '-';
  });
}

// The app id of an Exec line that runs a Flatpak ("flatpak run [options]
// <app id> ..."); "" for any other command.
std::string AppDeFlatpak(const std::string& exec) {
  const std::vector<std::string> items = sisop::DividirComando(exec);
  for (std::size_t i = 0; i + 1 < items.size(); ++i) {
    if (NombreDe(items[i]) != "flatpak" || items[i + 1] != "run") continue;
    for (std::size_t j = i + 2; j < items.size(); ++j) {
      if (items[j].starts_with("-")) continue;
      return EsIdDeAplicacion(items[j]) ? items[j] : "";
    }
  }
  return "";
}

std::string Separador(const std::string& carpeta) { return carpeta.ends_with("\\") ? "\\" : "/"; }

std::string PaqueteJson(const std::string& carpeta) {
  const std::string s = Separador(carpeta);
  return carpeta + "resources" + s + "app" + s + "package.json";
}

// IDE 2.x in `carpeta`, started by `comando`: its version in its
// package.json.
void EncontradoModerno(IdeArduino& hallado, const std::string& carpeta, const std::string& comando) {
  Encontrado(hallado, carpeta);
  hallado.moderno = true;
  hallado.comando = comando;
  hallado.arduinoVersion = "0.0.0";
  try {
    const std::string version = VersionDePaqueteJson(plataforma::LeerArchivo(PaqueteJson(carpeta)));
    if (!version.empty()) hallado.arduinoVersion = version;
  } catch (const plataforma::ErrorES& error) {
    Depurar(plataforma::TextoErrorES(error));
  }
}

// The app's files hold the classic IDE under Arduino/, IDE 2
// (cc.arduino.IDE2) under arduino-ide/; it is started through the
// installation's exported launcher. With home access, as the app is
// shipped, it keeps its preferences in the usual place; without, in its own
// folder under ~/.var/app.
bool EncontradoEnFlatpak(IdeArduino& hallado, const std::string& instalacion, const std::string& app) {
  const std::string archivos = instalacion + "/app/" + app + "/current/active/files/";
  const std::string lanzador = instalacion + "/exports/bin/" + app;
  if (!plataforma::ExisteCarpeta(archivos)) return false;
  Depurar("Found: flatpak " + app + " in " + instalacion);
  if (plataforma::ExisteArchivo(PaqueteJson(archivos + "arduino-ide/"))) {
    EncontradoModerno(hallado, archivos + "arduino-ide/", lanzador);
  } else {
    Encontrado(hallado, plataforma::ExisteCarpeta(archivos + "Arduino") ? archivos + "Arduino/" : archivos);
  }
  const std::string casa = plataforma::UsuarioDelProceso().casa;
  hallado.empaquetado = Empaquetado::Flatpak;
  hallado.nombrePaquete = app;
  hallado.comando = lanzador;
  hallado.carpetasPreferencias = {casa + "/.arduino15", casa + "/.arduino",
                                  casa + "/.var/app/" + app + "/.arduino15"};
  return true;
}

// The installation the entry or launcher lies in first, then the others.
void EncontrarFlatpak(IdeArduino& hallado, const std::string& app, const std::string& desde) {
  std::vector<std::string> instalaciones = InstalacionesFlatpak();
  std::stable_partition(instalaciones.begin(), instalaciones.end(),
                        [&](const std::string& i) { return desde.starts_with(i + "/"); });
  for (const std::string& instalacion : instalaciones) {
    if (EncontradoEnFlatpak(hallado, instalacion, app)) return;
  }
  Depurar("Flatpak " + app + " has no files in any installation");
}

// An exported Flatpak launcher: <installation>/exports/bin/<app id>.
bool EsLanzadorDeFlatpak(const std::string& camino) {
  const auto exportados = camino.rfind("/exports/bin/");
  return exportados != std::string::npos && EsIdDeAplicacion(NombreDe(camino)) &&
         camino.find('/', exportados + 13) == std::string::npos;
}

// The executable found through PATH is usually a link into the IDE's own
// folder, where lib/version.txt lies; the link is resolved first. A
// snap's command and a Flatpak's exported launcher lead to their own trees.
void PorRutaDeBusqueda(IdeArduino& hallado, const std::string& ejecutable) {
  std::string resuelto = Resolver(ejecutable);
  if (const std::string snap = SnapDelComando(ejecutable, resuelto); !snap.empty()) {
    EncontradoEnSnap(hallado, snap);
    return;
  }
  const std::string destino = SinFinDeLinea(resuelto);
  if (EsLanzadorDeFlatpak(destino)) {
    EncontrarFlatpak(hallado, NombreDe(destino), destino);
    return;
  }
  std::string carpeta = plataforma::CarpetaDe(resuelto);
  Depurar("Found1: arduinoPath = " + carpeta);
  Encontrado(hallado, carpeta);
}

// The folders desktop entries are looked for in: the three the installer
// always searched, in their order, then those of the XDG base directories
// (XDG_DATA_HOME, XDG_DATA_DIRS, with their usual defaults) and the
// folders where Flatpak and Snap export their entries, which a session
// started without their login profiles does not list.
std::vector<std::string> CarpetasDeAplicaciones(const std::string& casa) {
  std::vector<std::string> carpetas = {casa + "/.local/share/applications/", "/usr/share/applications/",
                                       "/usr/local/share/applications/"};
  auto agregar = [&](std::string datos) {
    if (datos.empty() || datos.front() != '/') return;  // relative entries are invalid
    if (datos.back() != '/') datos += '/';
    const std::string carpeta = datos + "applications/";
    if (std::find(carpetas.begin(), carpetas.end(), carpeta) == carpetas.end()) carpetas.push_back(carpeta);
  };
  const std::string datosCasa = plataforma::LeerVariable("XDG_DATA_HOME");
  agregar(datosCasa.empty() ? casa + "/.local/share" : datosCasa);
  std::string dirs = plataforma::LeerVariable("XDG_DATA_DIRS");
  if (dirs.empty()) dirs = "/usr/local/share:/usr/share";
  for (std::size_t inicio = 0; inicio <= dirs.size();) {
    std::size_t fin = dirs.find(':', inicio);
    if (fin == std::string::npos) fin = dirs.size();
    agregar(dirs.substr(inicio, fin - inicio));
    inicio = fin + 1;
  }
  for (const std::string& instalacion : InstalacionesFlatpak()) agregar(instalacion + "/exports/share");
  agregar("/var/lib/snapd/desktop");
  return carpetas;
}

std::string BuscarEntradaDeEscritorio(const std::string& casa, const std::string& nombre) {
  for (const auto& carpeta : CarpetasDeAplicaciones(casa)) {
    if (plataforma::ExisteArchivo(carpeta + nombre)) return carpeta + nombre;
  }
  return "";
}

// "env VAR=value ... program" runs the program: the program is the command.
std::string SinEnv(const std::string& exec) {
  std::vector<std::string> items = sisop::DividirComando(exec);
  if (items.empty() || NombreDe(items.front()) != "env") return exec;
  std::size_t i = 1;
  while (i < items.size() && items[i].find('=') != std::string::npos && !items[i].starts_with("/")) ++i;
  return i < items.size() ? items[i] : "";
}

void PorAsociacionDeEscritorio(IdeArduino& hallado, const std::string& casa) {
  if (!plataforma::ExisteArchivo("/usr/bin/xdg-mime")) {
    ui().ShowMessage("Error: Debe instalar el paquete \"xdg-utils\"");
  }
  std::string nombre = Recortar(EjecutarYLeer("/usr/bin/xdg-mime query default text/x-arduino ").salida);
  if (nombre.empty()) {
    Depurar("Arduino NOT Found ni en el path ni en los mime !");
    return;
  }
  Depurar("Found2: icon = " + nombre);
  std::string entrada = BuscarEntradaDeEscritorio(casa, nombre);
  if (entrada.empty()) {
    Depurar("Icon NOT found in local or system locations !");
    return;
  }
  Depurar("Found2: archiv = " + entrada);
  std::string exec = IniArchivo(entrada).LeerTexto("Desktop Entry", "Exec", "");
  if (exec.empty()) {
    Depurar("Exec entry NOT found in " + entrada);
    return;
  }
  if (const std::string app = AppDeFlatpak(exec); !app.empty()) {
    EncontrarFlatpak(hallado, app, entrada);
    return;
  }
  exec = CortarCodigoDeCampo(SinEnv(exec));
  if (const std::string snap = SnapNombrado(exec); !snap.empty()) {
    EncontradoEnSnap(hallado, snap);
    return;
  }
  std::string ubicado = EjecutarYLeer("/usr/bin/which " + exec).salida;
  if (ubicado.empty()) {
    Depurar("Error al ejecutar /usr/bin/which " + exec);
    return;
  }
  const std::string programa = SinFinDeLinea(ubicado);
  if (const std::string snap = SnapDelComando(programa, Resolver(programa)); !snap.empty()) {
    EncontradoEnSnap(hallado, snap);
    return;
  }
  std::string carpeta = plataforma::CarpetaDe(ubicado);
  Depurar("Found2: arduinoPath = " + carpeta);
  Encontrado(hallado, carpeta);
}

const char* const kAppModerna = "cc.arduino.IDE2";
const char* const kPrefijoAppImage = "arduino-ide_";
const char* const kSufijoAppImage = "_Linux_64bit.AppImage";

// The version in an AppImage's name, arduino-ide_<version>_Linux_64bit.AppImage;
// "" for any other name. Its package.json is inside the image.
std::string VersionDeAppImage(const std::string& nombre) {
  const std::string prefijo = kPrefijoAppImage, sufijo = kSufijoAppImage;
  if (nombre.size() <= prefijo.size() + sufijo.size() || !nombre.starts_with(prefijo) || !nombre.ends_with(sufijo)) {
    return "";
  }
  const std::string version = nombre.substr(prefijo.size(), nombre.size() - prefijo.size() - sufijo.size());
  return VersionANumero(version) == 0 ? "" : version;
}

void EncontradoEnAppImage(IdeArduino& hallado, const std::string& camino, const std::string& version) {
  Depurar("Found: IDE 2 AppImage " + camino);
  EncontradoModerno(hallado, plataforma::CarpetaDe(camino), camino);
  hallado.arduinoVersion = version;
}

// IDE 2's AppImage where users save it; the newest when there are several.
bool BuscarAppImage(IdeArduino& hallado) {
  const std::string casa = plataforma::UsuarioDelProceso().casa;
  std::string elegida, version;
  for (const char* carpeta : {"/Applications", "/Descargas", "/Downloads"}) {
    for (const std::string& nombre : plataforma::ListarCarpeta(casa + carpeta)) {
      const std::string suya = VersionDeAppImage(nombre);
      const std::string camino = casa + carpeta + "/" + nombre;
      if (suya.empty() || !plataforma::ExisteArchivo(camino)) continue;
      if (elegida.empty() || VersionANumero(suya) > VersionANumero(version)) {
        elegida = camino;
        version = suya;
      }
    }
  }
  if (elegida.empty()) return false;
  EncontradoEnAppImage(hallado, elegida, version);
  return true;
}

// IDE 2.x on Linux: its program on PATH (its zip unpacked), its AppImage,
// or its Flatpak.
IdeArduino ModernoEnLinux() {
  IdeArduino hallado;
  const std::string salida = SinFinDeLinea(EjecutarYLeer("/usr/bin/which arduino-ide ").salida);
  if (!salida.empty()) {
    const std::string carpeta = plataforma::CarpetaDe(Resolver(salida));
    Depurar("Found: IDE 2 in " + carpeta);
    if (!carpeta.empty()) EncontradoModerno(hallado, carpeta, carpeta + "arduino-ide");
    return hallado;
  }
  if (BuscarAppImage(hallado)) return hallado;
  for (const std::string& instalacion : InstalacionesFlatpak()) {
    if (EncontradoEnFlatpak(hallado, instalacion, kAppModerna)) return hallado;
  }
  // Its settings alone give neither its folder nor its version: the user
  // can still point at its program in the not-found dialog.
  if (plataforma::ExisteCarpeta(CarpetaDeAjustesModernos())) Depurar("IDE 2 settings found, but not its program");
  return hallado;
}

// Which route is taken depends on the first search alone: the desktop
// association is never tried after the search path gave a candidate.
IdeArduino ClasicoEnLinux() {
  IdeArduino hallado;
  std::string salida = EjecutarYLeer("/usr/bin/which arduino ").salida;
  Depurar("which arduino = " + salida);
  std::string ejecutable = salida.empty() ? salida : salida.substr(0, salida.size() - 1);
  Depurar("arduinoExe = " + ejecutable);
  if (ejecutable.find("/arduino") != std::string::npos) {
    PorRutaDeBusqueda(hallado, ejecutable);
  } else {
    PorAsociacionDeEscritorio(hallado, plataforma::UsuarioDelProceso().casa);
  }
  return hallado;
}

// IDE 2 on Windows: "Arduino IDE.exe" beside resources\app\package.json.
const char* const kProgramaModernoWindows = "Arduino IDE.exe";

bool EsCarpetaModerna(const std::string& carpeta) {
  return !carpeta.empty() && plataforma::ExisteArchivo(PaqueteJson(carpeta));
}

void EncontradoModernoEnWindows(IdeArduino& hallado, const std::string& carpeta) {
  EncontradoModerno(hallado, carpeta, carpeta + kProgramaModernoWindows);
}

std::string ConBarraFinal(std::string carpeta) {
  if (!carpeta.empty() && carpeta.back() != '\\' && carpeta.back() != '/') carpeta += '\\';
  return carpeta;
}

// The program a class of the ".ino" association opens sketches with,
// without its quotes and its "%1"; "" when there is none.
std::string ComandoDeLaClase(const plataforma::Registro& registro, const std::string& clase) {
  if (clase.empty()) return "";
  std::string comando = registro.ValorPorDefecto(clase + "\\Shell\\Open\\Command");
  std::erase(comando, '"');
  return CortarCodigoDeCampo(comando);
}

// IDE 2's installer replaces a classic IDE's association and keeps the
// earlier class in "ino_backup": the classic IDE is still there when its
// folder holds its version file (the backup outlives an uninstalled IDE).
std::string CarpetaDelClasicoDesplazado() {
  const plataforma::Registro& registro = plataforma::RegistroActual();
  const std::string comando = ComandoDeLaClase(registro, registro.Valor(plataforma::RaizRegistro::Clases, ".ino", "ino_backup"));
  const std::string carpeta = comando.empty() ? "" : plataforma::CarpetaDe(comando);
  if (carpeta.empty() || !plataforma::ExisteArchivo(carpeta + "lib/version.txt")) return "";
  return carpeta;
}

const char* const kDesinstalacionModerna =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\459fc68c-eb53-59f8-8957-9913bc627af3";

// IDE 2 through its uninstall entry (the user's install first, then the
// machine's), then in the folders its installers use: the user's programs,
// the machine's (64-bit first), the MSI's. Its version from its
// package.json, else from the entry.
IdeArduino ModernoInstaladoEnWindows() {
  IdeArduino hallado;
  const plataforma::Registro& registro = plataforma::RegistroActual();
  for (auto raiz : {plataforma::RaizRegistro::Usuario, plataforma::RaizRegistro::Maquina}) {
    const std::string carpeta = ConBarraFinal(registro.Valor(raiz, kDesinstalacionModerna, "InstallLocation"));
    if (!EsCarpetaModerna(carpeta)) continue;
    Depurar("Found: IDE 2 by its uninstall entry in " + carpeta);
    EncontradoModernoEnWindows(hallado, carpeta);
    const std::string version = registro.Valor(raiz, kDesinstalacionModerna, "DisplayVersion");
    if (hallado.arduinoVersion == "0.0.0" && !version.empty()) hallado.arduinoVersion = version;
    return hallado;
  }
  std::vector<std::string> carpetas;
  auto agregar = [&](const char* variable, const char* resto) {
    const std::string base = plataforma::LeerVariable(variable);
    if (!base.empty()) carpetas.push_back(ConBarraFinal(base) + resto);
  };
  agregar("LOCALAPPDATA", "Programs\\Arduino IDE\\");
  for (const char* resto : {"Arduino IDE\\", "arduino-ide\\"}) {
    agregar("ProgramW6432", resto);
    agregar("ProgramFiles", resto);
  }
  for (const std::string& carpeta : carpetas) {
    if (!EsCarpetaModerna(carpeta)) continue;
    Depurar("Found: IDE 2 in " + carpeta);
    EncontradoModernoEnWindows(hallado, carpeta);
    return hallado;
  }
  return hallado;
}

std::string ComandoDeLaAsociacion() {
  return ComandoDeLaClase(plataforma::RegistroActual(), plataforma::RegistroActual().ValorPorDefecto(".ino"));
}

// The registered command is taken as it stands; the file it names is not
// checked. IDE 2's association names "Arduino IDE.exe", in a folder that
// holds its package.json and no lib\version.txt: a classic IDE it pushed
// aside is the one used then, as Ardublock needs it. Without an
// association IDE 2 is looked for where it installs itself.
IdeArduino EnWindows() {
  IdeArduino hallado;
  const std::string comando = ComandoDeLaAsociacion();
  if (comando.empty()) return ModernoInstaladoEnWindows();
  const std::string carpeta = plataforma::CarpetaDe(comando);
  if (!EsCarpetaModerna(carpeta)) {
    Encontrado(hallado, carpeta);
  } else if (const std::string clasico = CarpetaDelClasicoDesplazado(); !clasico.empty()) {
    Depurar("Found: classic IDE behind IDE 2's association in " + clasico);
    Encontrado(hallado, clasico);
  } else {
    EncontradoModernoEnWindows(hallado, carpeta);
  }
  return hallado;
}

// IDE 2 on Windows whatever the association leads to: there when it is
// IDE 2's, otherwise where it installs itself.
IdeArduino ModernoEnWindows() {
  const std::string carpeta = plataforma::CarpetaDe(ComandoDeLaAsociacion());
  if (!EsCarpetaModerna(carpeta)) return ModernoInstaladoEnWindows();
  IdeArduino hallado;
  EncontradoModernoEnWindows(hallado, carpeta);
  return hallado;
}

// The findings replace the IDE's; its preferences and sketchbook, found in
// later steps, stay. A search that finds nothing only says so: what an
// earlier one read (the version shown before) is kept.
void Adoptar(IdeArduino hallado) {
  if (!hallado.arduinoEncontrado) {
    ide.arduinoEncontrado = false;
    ide.arduinoDir.clear();
    return;
  }
  hallado.preferencesFile = ide.preferencesFile;
  hallado.sketchbookDir = ide.sketchbookDir;
  ide = std::move(hallado);
}

}  // namespace

void BuscarArduino() {
  switch (sisop::sisOpActual) {
    case sisop::soLinux: {
      IdeArduino clasico = ClasicoEnLinux();
      Adoptar(clasico.arduinoEncontrado ? std::move(clasico) : ModernoEnLinux());
      return;
    }
    case sisop::soWindows:
    case sisop::soWine: Adoptar(EnWindows()); return;
    case sisop::soMacOS:
    case sisop::soUnknown: break;
  }
  Adoptar({});
}

// The program the user picked: IDE 2 when its folder holds its package.json
// or it is IDE 2's AppImage, otherwise a classic IDE.
void VerificarArduino(const std::string& camino) {
  IdeArduino hallado;
  if (plataforma::ExisteArchivo(camino)) {
    const std::string carpeta = plataforma::CarpetaDe(camino);
    const std::string versionAppImage = VersionDeAppImage(camino.substr(carpeta.size()));
    if (!versionAppImage.empty()) {
      EncontradoEnAppImage(hallado, camino, versionAppImage);
    } else if (EsCarpetaModerna(carpeta)) {
      EncontradoModerno(hallado, carpeta, camino);
    } else {
      Encontrado(hallado, carpeta);
    }
  }
  Adoptar(std::move(hallado));
}

std::string ComandoAsociado(const std::string& archivo) {
  const plataforma::Registro& registro = plataforma::RegistroActual();
  std::string tipo = registro.ValorPorDefecto(plataforma::ExtensionDe(archivo));
  if (tipo.empty()) return "";
  return registro.ValorPorDefecto(tipo + "\\Shell\\Open\\Command");
}

IdeArduino BuscarIdeModerno() {
  switch (sisop::sisOpActual) {
    case sisop::soLinux: return ModernoEnLinux();
    case sisop::soWindows:
    case sisop::soWine: return ModernoEnWindows();
    case sisop::soMacOS:
    case sisop::soUnknown: break;
  }
  return {};
}

std::string SketchbookDeUnIdeModernoAdemas() {
  if (ide.moderno) return "";
  const bool enUso = BuscarIdeModerno().arduinoEncontrado || plataforma::ExisteCarpeta(CarpetaDeAjustesModernos());
  if (!enUso) return "";
  const std::string otro = LugarDelSketchbookModerno().sketchbook;
  return otro == ide.sketchbookDir ? "" : otro;
}

}  // namespace kova::arduinoide
