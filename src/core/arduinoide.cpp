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

// A new finding: whatever an earlier search had found about the IDE
// itself goes.
void Encontrado(const std::string& carpeta) {
  ide.arduinoDir = carpeta;
  ide.arduinoEncontrado = true;
  ide.moderno = false;
  ide.empaquetado = Empaquetado::Propio;
  ide.comando.clear();
  ide.carpetasPreferencias.clear();
  ide.nombrePaquete.clear();
  LeerVersionArduino();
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
void EncontradoEnSnap(const std::string& nombre) {
  Depurar("Found: snap " + nombre);
  Encontrado("/snap/" + nombre + "/current/");
  const std::string casa = plataforma::UsuarioDelProceso().casa;
  ide.empaquetado = Empaquetado::Snap;
  ide.nombrePaquete = nombre;
  ide.comando = "/snap/bin/" + nombre;
  ide.carpetasPreferencias = {casa + "/snap/" + nombre + "/current/.arduino15", casa + "/.arduino15",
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

// The app's files hold the classic IDE under Arduino/; it is started
// through the installation's exported launcher. With home access, as the
// app is shipped, it keeps its preferences in the usual place; without,
// in its own folder under ~/.var/app.
void EncontradoModerno(const std::string& carpeta, const std::string& comando);

// IDE 2's Flatpak (cc.arduino.IDE2) holds it under arduino-ide/.
bool EncontradoEnFlatpak(const std::string& instalacion, const std::string& app) {
  const std::string archivos = instalacion + "/app/" + app + "/current/active/files/";
  const std::string lanzador = instalacion + "/exports/bin/" + app;
  if (!plataforma::ExisteCarpeta(archivos)) return false;
  Depurar("Found: flatpak " + app + " in " + instalacion);
  if (plataforma::ExisteArchivo(archivos + "arduino-ide/resources/app/package.json")) {
    EncontradoModerno(archivos + "arduino-ide/", lanzador);
  } else {
    Encontrado(plataforma::ExisteCarpeta(archivos + "Arduino") ? archivos + "Arduino/" : archivos);
  }
  const std::string casa = plataforma::UsuarioDelProceso().casa;
  ide.empaquetado = Empaquetado::Flatpak;
  ide.nombrePaquete = app;
  ide.comando = lanzador;
  ide.carpetasPreferencias = {casa + "/.arduino15", casa + "/.arduino", casa + "/.var/app/" + app + "/.arduino15"};
  return true;
}

// The installation the entry or launcher lies in first, then the others.
void EncontrarFlatpak(const std::string& app, const std::string& desde) {
  std::vector<std::string> instalaciones = InstalacionesFlatpak();
  std::stable_partition(instalaciones.begin(), instalaciones.end(),
                        [&](const std::string& i) { return desde.starts_with(i + "/"); });
  for (const std::string& instalacion : instalaciones) {
    if (EncontradoEnFlatpak(instalacion, app)) return;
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
void PorRutaDeBusqueda(const std::string& ejecutable) {
  std::string resuelto = Resolver(ejecutable);
  if (const std::string snap = SnapDelComando(ejecutable, resuelto); !snap.empty()) {
    EncontradoEnSnap(snap);
    return;
  }
  const std::string destino = SinFinDeLinea(resuelto);
  if (EsLanzadorDeFlatpak(destino)) {
    EncontrarFlatpak(NombreDe(destino), destino);
    return;
  }
  std::string carpeta = plataforma::CarpetaDe(resuelto);
  Depurar("Found1: arduinoPath = " + carpeta);
  Encontrado(carpeta);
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

void PorAsociacionDeEscritorio(const std::string& casa) {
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
    EncontrarFlatpak(app, entrada);
    return;
  }
  exec = CortarCodigoDeCampo(SinEnv(exec));
  if (const std::string snap = SnapNombrado(exec); !snap.empty()) {
    EncontradoEnSnap(snap);
    return;
  }
  std::string ubicado = EjecutarYLeer("/usr/bin/which " + exec).salida;
  if (ubicado.empty()) {
    Depurar("Error al ejecutar /usr/bin/which " + exec);
    return;
  }
  const std::string programa = SinFinDeLinea(ubicado);
  if (const std::string snap = SnapDelComando(programa, Resolver(programa)); !snap.empty()) {
    EncontradoEnSnap(snap);
    return;
  }
  std::string carpeta = plataforma::CarpetaDe(ubicado);
  Depurar("Found2: arduinoPath = " + carpeta);
  Encontrado(carpeta);
}

// IDE 2.x in `carpeta`, started by `comando`: its version in its
// package.json.
void EncontradoModerno(const std::string& carpeta, const std::string& comando) {
  Encontrado(carpeta);
  ide.moderno = true;
  ide.comando = comando;
  ide.arduinoVersion = "0.0.0";
  try {
    const std::string separador = carpeta.ends_with("\\") ? "\\" : "/";
    const std::string version = VersionDePaqueteJson(
        plataforma::LeerArchivo(carpeta + "resources" + separador + "app" + separador + "package.json"));
    if (!version.empty()) ide.arduinoVersion = version;
  } catch (const plataforma::ErrorES& error) {
    Depurar(plataforma::TextoErrorES(error));
  }
}

const char* const kAppModerna = "cc.arduino.IDE2";

// IDE 2's AppImage, arduino-ide_<version>_Linux_64bit.AppImage, where users
// save it; the newest when there are several. Its version is in its name:
// its package.json is inside the image.
bool BuscarAppImage() {
  const std::string casa = plataforma::UsuarioDelProceso().casa;
  const std::string prefijo = "arduino-ide_", sufijo = "_Linux_64bit.AppImage";
  std::string elegida, version;
  for (const char* carpeta : {"/Applications", "/Descargas", "/Downloads"}) {
    for (const std::string& nombre : plataforma::ListarCarpeta(casa + carpeta)) {
      if (nombre.size() <= prefijo.size() + sufijo.size() || !nombre.starts_with(prefijo) ||
          !nombre.ends_with(sufijo)) {
        continue;
      }
      const std::string suya = nombre.substr(prefijo.size(), nombre.size() - prefijo.size() - sufijo.size());
      const std::string camino = casa + carpeta + "/" + nombre;
      if (VersionANumero(suya) == 0 || !plataforma::ExisteArchivo(camino)) continue;
      if (elegida.empty() || VersionANumero(suya) > VersionANumero(version)) {
        elegida = camino;
        version = suya;
      }
    }
  }
  if (elegida.empty()) return false;
  Depurar("Found: IDE 2 AppImage " + elegida);
  EncontradoModerno(plataforma::CarpetaDe(elegida), elegida);
  ide.arduinoVersion = version;
  return true;
}

// IDE 2.x, looked for when no classic IDE is there: its program on PATH
// (its zip unpacked), its AppImage, or its Flatpak.
void BuscarModernoEnLinux() {
  const std::string salida = SinFinDeLinea(EjecutarYLeer("/usr/bin/which arduino-ide ").salida);
  if (!salida.empty()) {
    const std::string carpeta = plataforma::CarpetaDe(Resolver(salida));
    Depurar("Found: IDE 2 in " + carpeta);
    if (!carpeta.empty()) EncontradoModerno(carpeta, carpeta + "arduino-ide");
    return;
  }
  if (BuscarAppImage()) return;
  for (const std::string& instalacion : InstalacionesFlatpak()) {
    if (EncontradoEnFlatpak(instalacion, kAppModerna)) return;
  }
}

// Which route is taken depends on the first search alone: the desktop
// association is never tried after the search path gave a candidate.
void BuscarEnLinux() {
  std::string salida = EjecutarYLeer("/usr/bin/which arduino ").salida;
  Depurar("which arduino = " + salida);
  std::string ejecutable = salida.empty() ? salida : salida.substr(0, salida.size() - 1);
  Depurar("arduinoExe = " + ejecutable);
  if (ejecutable.find("/arduino") != std::string::npos) {
    PorRutaDeBusqueda(ejecutable);
  } else {
    PorAsociacionDeEscritorio(plataforma::UsuarioDelProceso().casa);
  }
}

// The registered command is taken as it stands; the file it names is not
// checked.
void BuscarEnRegistro() {
  std::string comando = ComandoAsociado("prueba.ino");
  std::erase(comando, '"');
  comando = CortarCodigoDeCampo(comando);
  if (comando.empty()) return;
  const std::string carpeta = plataforma::CarpetaDe(comando);
  // IDE 2 associates sketches with "Arduino IDE.exe", in a folder that
  // holds its package.json and no lib\version.txt.
  if (plataforma::ExisteArchivo(carpeta + "resources\\app\\package.json")) {
    EncontradoModerno(carpeta, carpeta + "Arduino IDE.exe");
    return;
  }
  Encontrado(carpeta);
}

}  // namespace

void BuscarArduino() {
  ide.arduinoEncontrado = false;
  ide.arduinoDir.clear();
  switch (sisop::sisOpActual) {
    case sisop::soLinux:
      BuscarEnLinux();
      if (!ide.arduinoEncontrado) BuscarModernoEnLinux();
      break;
    case sisop::soWindows:
    case sisop::soWine: BuscarEnRegistro(); break;
    case sisop::soMacOS:
    case sisop::soUnknown: break;
  }
}

void VerificarArduino(const std::string& camino) {
  ide.arduinoEncontrado = false;
  ide.arduinoDir.clear();
  if (plataforma::ExisteArchivo(camino)) Encontrado(plataforma::CarpetaDe(camino));
}

std::string ComandoAsociado(const std::string& archivo) {
  const plataforma::Registro& registro = plataforma::RegistroActual();
  std::string tipo = registro.ValorPorDefecto(plataforma::ExtensionDe(archivo));
  if (tipo.empty()) return "";
  return registro.ValorPorDefecto(tipo + "\\Shell\\Open\\Command");
}

std::string SketchbookDeUnIdeModernoAdemas() {
  if (sisop::sisOpActual != sisop::soLinux || ide.moderno) return "";
  const IdeArduino clasico = ide;
  BuscarModernoEnLinux();
  const bool enUso = (ide.arduinoEncontrado && ide.moderno) ||
                     plataforma::ExisteCarpeta(plataforma::UsuarioDelProceso().casa + "/.arduinoIDE");
  std::string otro;
  if (enUso) {
    BuscarSketchbookModerno();
    otro = ide.sketchbookDir;
  }
  ide = clasico;
  return otro == ide.sketchbookDir ? "" : otro;
}

}  // namespace kova::arduinoide
