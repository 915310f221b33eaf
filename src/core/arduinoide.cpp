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
#include "ini.h"
#include "plataforma/registro.h"
#include "texto.h"
#include "ejecutor.h"
#include "depuracion.h"
#include "sisop.h"

namespace kova::arduinoide {

bool arduinoEncontrado = false;
std::string arduinoDir;
std::string arduinoVersion;
std::string preferencesFile;
std::string sketchbookDir;

void Reiniciar() {
  arduinoEncontrado = false;
  arduinoDir.clear();
  arduinoVersion.clear();
  preferencesFile.clear();
  sketchbookDir.clear();
}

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

void Encontrado(const std::string& carpeta) {
  arduinoDir = carpeta;
  arduinoEncontrado = true;
  LeerVersionArduino();
}

// The executable found through PATH is usually a link into the IDE's own
// folder, where lib/version.txt lies; the link is resolved first.
void PorRutaDeBusqueda(const std::string& ejecutable) {
  std::string resuelto = EjecutarYLeer("/bin/readlink -e " + sisop::CitarArgumento(ejecutable) + " ").salida;
  std::string carpeta = plataforma::CarpetaDe(resuelto);
  Depurar("Found1: arduinoPath = " + carpeta);
  Encontrado(carpeta);
}

std::string BuscarEntradaDeEscritorio(const std::string& casa, const std::string& nombre) {
  const std::vector<std::string> candidatos = {
      casa + "/.local/share/applications/" + nombre,
      "/usr/share/applications/" + nombre,
      "/usr/local/share/applications/" + nombre,
  };
  for (const auto& candidato : candidatos) {
    if (plataforma::ExisteArchivo(candidato)) return candidato;
  }
  return "";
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
  exec = CortarCodigoDeCampo(exec);
  std::string ubicado = EjecutarYLeer("/usr/bin/which " + exec).salida;
  if (ubicado.empty()) {
    Depurar("Error al ejecutar /usr/bin/which " + exec);
    return;
  }
  std::string carpeta = plataforma::CarpetaDe(ubicado);
  Depurar("Found2: arduinoPath = " + carpeta);
  Encontrado(carpeta);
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
  if (!comando.empty()) Encontrado(plataforma::CarpetaDe(comando));
}

}  // namespace

void BuscarArduino() {
  arduinoEncontrado = false;
  arduinoDir.clear();
  switch (sisop::sisOpActual) {
    case sisop::soLinux: BuscarEnLinux(); break;
    case sisop::soWindows:
    case sisop::soWine: BuscarEnRegistro(); break;
    case sisop::soMacOS:
    case sisop::soUnknown: break;
  }
}

void VerificarArduino(const std::string& camino) {
  arduinoEncontrado = false;
  arduinoDir.clear();
  if (plataforma::ExisteArchivo(camino)) Encontrado(plataforma::CarpetaDe(camino));
}

std::string ComandoAsociado(const std::string& archivo) {
  const plataforma::Registro& registro = plataforma::RegistroActual();
  std::string tipo = registro.ValorPorDefecto(plataforma::ExtensionDe(archivo));
  if (tipo.empty()) return "";
  return registro.ValorPorDefecto(tipo + "\\Shell\\Open\\Command");
}

}  // namespace kova::arduinoide
