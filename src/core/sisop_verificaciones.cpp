// Host checks: a running Arduino IDE, and membership of the serial-port
// group "dialout" on Linux.
#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "interfaz.h"
#include "plataforma/archivos.h"
#include "plataforma/entorno.h"
#include "plataforma/usuario.h"
#include "ejecutor.h"
#include "texto.h"
#include "depuracion.h"
#include "sisop.h"

namespace kova::sisop {

namespace {

// Cuts a program's output at each LF by the runner's own splitting rule
// with LF in the place of the blank. Exchanging the two characters before
// and after the split gives exactly that rule: only the blank and the
// double quote are special to it.
std::vector<std::string> DividirEnLineas(std::string texto) {
  auto intercambiar = [](std::string& s) {
    for (char& c : s) {
      if (c == ' ') c = '\n';
      else if (c == '\n') c = ' ';
    }
  };
  intercambiar(texto);
  std::vector<std::string> items = DividirComando(texto);
  for (auto& item : items) intercambiar(item);
  return items;
}

bool Contiene(const std::string& texto, const std::string& parte) {
  return texto.find(parte) != std::string::npos;
}

// pgrep prints "<pid> <name>" per process; only a process named exactly
// "java" (the classic IDE) or "arduino-ide" (IDE 2, whatever its packaging)
// is taken for the IDE. Every item is written out, also after a match.
// Only the installing user's own processes count: on a shared machine the
// IDE of another logged-in user is no reason to wait. The system's own
// pgrep, never one that PATH offers: PATH may come from another user. The
// case is ignored: a Flatpak's IDE runs from /app/Arduino/, and a sandboxed
// IDE's process is seen from here like any other.
bool JavaEnLinux() {
  bool encontrado = false;
  const std::string comando = "/usr/bin/pgrep -u " + plataforma::UsuarioDelProceso().id + " -i -l -f arduino";
  for (const auto& item : DividirEnLineas(EjecutarYLeer(comando).salida)) {
    Depurar(item);
    auto blanco = item.find(' ');
    if (blanco == std::string::npos) continue;
    const std::string nombre = item.substr(blanco + 1);
    if (nombre == "java" || nombre == "arduino-ide") encontrado = true;
  }
  return encontrado;
}

// The classic IDE runs as javaw.exe, IDE 2 as "Arduino IDE.exe".
const char* const kProgramasDelIde[] = {"javaw.exe", "Arduino IDE.exe"};

bool JavawEnWindows() {
  return std::any_of(std::begin(kProgramasDelIde), std::end(kProgramasDelIde), [](const char* programa) {
    const std::string filtro = std::string("\"IMAGENAME eq ") + programa + "\"";
    return Contiene(EjecutarYLeer("tasklist /FI " + filtro + " /FO \"CSV\" /NH").salida, programa);
  });
}

bool JavawEnWine() {
  auto items = DividirEnLineas(EjecutarYLeer("winedbg --command \"info process\"").salida);
  return std::any_of(items.begin(), items.end(), [](const std::string& item) {
    return std::any_of(std::begin(kProgramasDelIde), std::end(kProgramasDelIde),
                       [&](const char* programa) { return Contiene(item, programa); });
  });
}

// The user name reaches a command that runs as administrator, so it must be
// a plain login name: ASCII letters, digits, '.', '_' and '-', not empty and
// not starting with '-' (which the tool would read as an option).
bool NombreDeUsuarioValido(const std::string& nombre) {
  if (nombre.empty() || nombre.front() == '-') return false;
  return std::all_of(nombre.begin(), nombre.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           c == '.' || c == '_' || c == '-';
  });
}

const char* const kGksudo = "/usr/bin/gksudo";
const char* const kGksu = "/usr/bin/gksu";
const char* const kPkexec = "/usr/bin/pkexec";

// Desktops without either gksu tool usually have polkit's pkexec, which
// takes the program and its arguments as separate items.
bool AgregarConPkexec(const std::string& usuario) {
  if (plataforma::ExisteArchivo(kGksudo) || plataforma::ExisteArchivo(kGksu) ||
      !plataforma::ExisteArchivo(kPkexec)) {
    return false;
  }
  EjecutarComando(std::string(kPkexec) + " /usr/sbin/usermod -aG dialout " +
                      CitarArgumento(usuario),
                  true);
  return true;
}

}  // namespace

bool ArduinoEnEjecucion() {
  switch (sisOpActual) {
    case soLinux: return JavaEnLinux();
    case soWindows: return JavawEnWindows();
    case soWine: return JavawEnWine();
    case soMacOS:
    case soUnknown: break;
  }
  return false;
}

namespace {

bool EnGrupoDialout(const std::string& grupos) { return Contiene(grupos, "(dialout)"); }

}  // namespace

// The name handed to the privilege tool is the login name of the process's
// own user: USER can hold anything, "root" included. When USER names
// someone else, the change is left to the user rather than guessed.
void VerificarGrupoDialout() {
  if (sisOpActual != soLinux) return;
  const std::string variable = plataforma::LeerVariable("USER");
  const std::string usuario = plataforma::UsuarioDelProceso().nombre;
  std::string grupos = EjecutarYLeer("/usr/bin/id").salida;
  if (EnGrupoDialout(grupos)) return;
  // "pertencer" is spelt as the product has always shown it.
  ui().ShowMessage("El usuario " + usuario + " debe pertencer al grupo dialout.\r" +
                   "A continuación se pedirá el password para poder agregarlo.\r" +
                   "Esta modificación se activará luego de cerrar y volver a abrir la sesión\r\r");
  if (!NombreDeUsuarioValido(usuario)) {
    ui().ShowMessage(
        "El nombre de usuario no es válido.\r"
        "Debe agregar el usuario al grupo dialout manualmente.");
    return;
  }
  if (!variable.empty() && variable != usuario) {
    ui().ShowMessage("La variable USER no corresponde al usuario " + usuario + " de esta sesión.\r" +
                     "Debe agregar el usuario al grupo dialout manualmente.");
    return;
  }
  if (AgregarConPkexec(usuario)) return;
  std::string herramienta = Contiene(grupos, "(sudo)") ? kGksudo : kGksu;
  if (!plataforma::ExisteArchivo(herramienta)) {
    ui().ShowMessage("Error: Debe instalar el paquete \"gksu\"");
  }
  // The tool runs its single argument as a command with administrator rights.
  EjecutarComando(herramienta + " \"usermod -aG dialout " + usuario + "\"", true);
}

// "id" alone answers for this process, which keeps the groups of the
// login it comes from; "id <user>" answers from the group database.
DialoutDelUsuario GrupoDialoutDelUsuario() {
  DialoutDelUsuario dialout;
  dialout.sesion = EnGrupoDialout(EjecutarYLeer("/usr/bin/id").salida);
  const std::string usuario = plataforma::UsuarioDelProceso().nombre;
  dialout.cuenta = NombreDeUsuarioValido(usuario)
                       ? EnGrupoDialout(EjecutarYLeer("/usr/bin/id " + CitarArgumento(usuario)).salida)
                       : dialout.sesion;
  return dialout;
}

std::vector<unsigned long> GruposDeLaSesion() {
  // "uid=1000(ana) gid=1000(ana) groups=1000(ana),20(dialout)" in any
  // language: every number before a "(" after the first is a group.
  std::vector<unsigned long> grupos;
  const std::string texto = EjecutarYLeer("/usr/bin/id").salida;
  bool primero = true;
  for (std::size_t i = 0; (i = texto.find('(', i)) != std::string::npos; ++i) {
    std::size_t inicio = i;
    while (inicio > 0 && texto[inicio - 1] >= '0' && texto[inicio - 1] <= '9') --inicio;
    if (inicio == i) continue;
    const unsigned long numero = std::strtoul(texto.c_str() + inicio, nullptr, 10);
    if (!primero) grupos.push_back(numero);
    primero = false;
  }
  return grupos;
}

// As for the privilege tool, the name is the login name of the process's
// own user, whatever USER says.
std::string OrdenPendienteGrupoDialout() {
  if (EnGrupoDialout(EjecutarYLeer("/usr/bin/id").salida)) return "";
  std::string usuario = plataforma::UsuarioDelProceso().nombre;
  // A name that is not a login name is not repeated in a command.
  if (!NombreDeUsuarioValido(usuario)) usuario = "<usuario>";
  return "usermod -aG dialout " + usuario;
}

namespace {

// Snap names: lower-case letters, digits and hyphens. Anything else never
// reaches a command that runs as administrator.
bool NombreDeSnapValido(const std::string& snap) {
  return !snap.empty() && snap.front() != '-' && std::all_of(snap.begin(), snap.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
  });
}

const char* const kSnap = "/usr/bin/snap";

// "snap connections <snap>" lists "<interface> <plug> <slot> <notes>", the
// slot "-" while the plug is not connected. Without the snap program the
// state is unknown, and the command is given all the same.
bool RawUsbPendiente(const std::string& snap) {
  if (!plataforma::ExisteArchivo(kSnap)) return true;
  for (const auto& linea : DividirLineas(EjecutarYLeer(std::string(kSnap) + " connections " + snap).salida)) {
    std::istringstream columnas(linea);
    const std::vector<std::string> items{std::istream_iterator<std::string>(columnas),
                                         std::istream_iterator<std::string>()};
    if (items.size() >= 3 && items[0] == "raw-usb" && items[1] == snap + ":raw-usb") return items[2] == "-";
  }
  return false;
}

}  // namespace

std::string OrdenPendienteRawUsb(const std::string& snap) {
  if (!NombreDeSnapValido(snap) || !RawUsbPendiente(snap)) return "";
  return "snap connect " + snap + ":raw-usb";
}

void ConectarRawUsb(const std::string& snap) {
  const std::string orden = OrdenPendienteRawUsb(snap);
  if (orden.empty()) return;
  ui().ShowMessage("Arduino IDE está instalado como Snap: necesita permiso para usar los puertos USB.\r"
                   "A continuación se pedirá el password para darle ese permiso.\r");
  if (plataforma::ExisteArchivo(kPkexec) && plataforma::ExisteArchivo(kSnap)) {
    EjecutarComando(std::string(kPkexec) + " " + kSnap + " connect " + snap + ":raw-usb", true);
    return;
  }
  for (const char* herramienta : {kGksudo, kGksu}) {
    if (!plataforma::ExisteArchivo(herramienta)) continue;
    // The tool runs its single argument as a command with administrator rights.
    EjecutarComando(std::string(herramienta) + " \"" + orden + "\"", true);
    return;
  }
  ui().ShowMessage("Debe ejecutar como administrador:\r" + orden);
}

namespace {

const char* const kReglasUdevPropias = "/etc/udev/rules.d/";

}  // namespace

std::string DestinoDelSustituto(const std::string& nombre) { return kReglasUdevPropias + nombre; }

std::string OrdenSustituirReglas(const std::string& copia, const std::string& nombre) {
  return "install -m 0644 " + CitarParaShell(copia) + " " + CitarParaShell(DestinoDelSustituto(nombre)) +
         " && udevadm control --reload-rules";
}

// The paths travel as arguments of their own, never inside the script.
bool SustituirReglas(const std::string& copia, const ReglasQueReclaman& reglas) {
  if (!plataforma::ExisteArchivo(kPkexec)) return false;
  const std::string destino = DestinoDelSustituto(reglas.nombre);
  EjecutarComando(std::string(kPkexec) + " /bin/sh -c " +
                      CitarArgumento("install -m 0644 \"$1\" \"$2\" && udevadm control --reload-rules") + " sh " +
                      CitarArgumento(copia) + " " + CitarArgumento(destino),
                  true);
  try {
    return plataforma::LeerArchivo(destino) == reglas.sustituto;
  } catch (const plataforma::ErrorES&) {
    return false;
  }
}

}  // namespace kova::sisop
