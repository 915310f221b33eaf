// The serial side of the kit's boards: brltty's udev rules that take their
// USB-serial adapters for braille displays, and the ports the boards got.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string_view>

#include "plataforma/archivos.h"
#include "plataforma/registro.h"
#include "plataforma/serie.h"
#include "plataforma/usuario.h"
#include "sisop.h"
#include "texto.h"

namespace kova::sisop {

namespace {

struct Chip {
  const char* nombre;
  unsigned long vid, pid;
};

// The adapters of the kit's boards, whose Windows drivers the package ships.
constexpr Chip kChips[] = {{"CP2102", 0x10c4, 0xea60}, {"CH340", 0x1a86, 0x7523}, {"PL2303", 0x067b, 0x2303}};

const Chip* ChipDe(unsigned long vid, unsigned long pid) {
  for (const Chip& chip : kChips) {
    if (chip.vid == vid && chip.pid == pid) return &chip;
  }
  return nullptr;
}

const Chip* ChipDe(const plataforma::IdUsb& id) {
  if (id.vid.empty() || id.pid.empty()) return nullptr;
  return ChipDe(std::strtoul(id.vid.c_str(), nullptr, 16), std::strtoul(id.pid.c_str(), nullptr, 16));
}

// The chips' names in the kit's order.
std::vector<std::string> Nombres(const std::set<const Chip*>& chips) {
  std::vector<std::string> nombres;
  for (const Chip& chip : kChips) {
    if (chips.count(&chip)) nombres.push_back(chip.nombre);
  }
  return nombres;
}

// The chip whose ids an udev rule line hands to brltty, or nullptr. The
// ids come as udev's PRODUCT ("1a86/7523/*", hex without leading zeros).
const Chip* ChipReclamadoPor(std::string_view linea) {
  const std::string_view recortada = linea.substr(std::min(linea.find_first_not_of(" \t"), linea.size()));
  if (recortada.empty() || recortada.front() == '#') return nullptr;
  if (linea.find("GOTO=\"brltty_usb_run\"") == std::string_view::npos) return nullptr;
  // A condition on a parent device (a display's own hub) is never met by
  // an adapter plugged in on its own.
  if (linea.find("ATTRS{") != std::string_view::npos) return nullptr;
  const std::string_view clave = "ENV{PRODUCT}==\"";
  const std::size_t p = linea.find(clave);
  if (p == std::string_view::npos) return nullptr;
  const std::string producto(linea.substr(p + clave.size(), linea.find('"', p + clave.size()) - p - clave.size()));
  char* fin = nullptr;
  const unsigned long vid = std::strtoul(producto.c_str(), &fin, 16);
  if (*fin != '/') return nullptr;
  const unsigned long pid = std::strtoul(fin + 1, &fin, 16);
  if (*fin != '/') return nullptr;
  return ChipDe(vid, pid);
}

// The folders udev reads rules from, the first holding a name winning.
constexpr const char* kCarpetasDeReglas[] = {"/etc/udev/rules.d", "/run/udev/rules.d", "/usr/local/lib/udev/rules.d",
                                            "/usr/lib/udev/rules.d", "/lib/udev/rules.d"};

std::string LeerSiSePuede(const std::string& camino) {
  try {
    return plataforma::LeerArchivo(camino);
  } catch (const plataforma::ErrorES&) {
    return "";
  }
}

const char* const kClaveRegistroUsb = "SYSTEM\\CurrentControlSet\\Enum\\USB\\";

// The registry key of a chip's device instances ("VID_1A86&PID_7523").
std::string ClaveDelChip(const Chip& chip) {
  char ids[18];
  std::snprintf(ids, sizeof ids, "VID_%04lX&PID_%04lX", chip.vid, chip.pid);
  return kClaveRegistroUsb + std::string(ids);
}

bool EnWindows() { return sisOpActual == soWindows || sisOpActual == soWine; }

// The COM ports present now: Windows lists them while their device is there.
std::set<std::string> PuertosComPresentes() {
  std::set<std::string> puertos;
  for (const auto& [dispositivo, puerto] :
       plataforma::RegistroActual().Valores(plataforma::RaizRegistro::Maquina, "HARDWARE\\DEVICEMAP\\SERIALCOMM")) {
    puertos.insert(Minusculas(puerto));
  }
  return puertos;
}

// Each device instance of a kit chip that Windows has seen: its driver
// (service) and the COM port that driver gave it.
struct Instancia {
  const Chip* chip;
  std::string servicio, puerto;
};

std::vector<Instancia> InstanciasEnWindows() {
  const plataforma::Registro& registro = plataforma::RegistroActual();
  std::vector<Instancia> instancias;
  for (const Chip& chip : kChips) {
    const std::string clave = ClaveDelChip(chip);
    for (const std::string& instancia : registro.Subclaves(plataforma::RaizRegistro::Maquina, clave)) {
      const std::string propia = clave + "\\" + instancia;
      instancias.push_back({&chip, registro.Valor(plataforma::RaizRegistro::Maquina, propia, "Service"),
                            registro.Valor(plataforma::RaizRegistro::Maquina, propia + "\\Device Parameters",
                                           "PortName")});
    }
  }
  return instancias;
}

// Whether this user may read and write the node now, by its permission
// bits: root always may.
bool Usable(const plataforma::NodoSerie& nodo, const std::string& uid, const std::vector<unsigned long>& grupos) {
  if (uid == "0") return true;
  if (!uid.empty() && std::to_string(nodo.uid) == uid) return (nodo.modo & 0600) == 0600;
  if (std::find(grupos.begin(), grupos.end(), nodo.gid) != grupos.end()) return (nodo.modo & 0060) == 0060;
  return (nodo.modo & 0006) == 0006;
}

}  // namespace

std::vector<std::string> ChipsReclamados(const std::string& reglas) {
  std::set<const Chip*> reclamados;
  for (const std::string& linea : DividirLineas(reglas)) {
    if (const Chip* chip = ChipReclamadoPor(linea)) reclamados.insert(chip);
  }
  return Nombres(reclamados);
}

std::string ReglasSinLosChips(const std::string& reglas, const std::string& origen) {
  std::string texto =
      "# Las reglas de brltty de " + origen +
      ", sin las entradas que toman los adaptadores\n"
      "# USB-serie de las placas del kit (CP2102, CH340, PL2303) por líneas braille.\n"
      "# Hecho por KOVA Installer. Para volver a las reglas de brltty, borre este archivo\n"
      "# y ejecute: udevadm control --reload-rules\n";
  for (const std::string& linea : DividirLineas(reglas)) {
    texto += (ChipReclamadoPor(linea) ? "# KOVA Installer: " + linea : linea) + "\n";
  }
  return texto;
}

std::vector<ReglasQueReclaman> ReglasDeBrlttyQueReclaman() {
  std::map<std::string, std::string> vigentes;  // name → the file udev reads
  for (const char* carpeta : kCarpetasDeReglas) {
    for (const std::string& nombre : plataforma::ListarCarpeta(carpeta)) {
      if (nombre.find("brltty") == std::string::npos || !nombre.ends_with(".rules")) continue;
      vigentes.emplace(nombre, std::string(carpeta) + "/" + nombre);
    }
  }
  std::vector<ReglasQueReclaman> reclaman;
  for (const auto& [nombre, archivo] : vigentes) {
    const std::string reglas = LeerSiSePuede(archivo);
    std::vector<std::string> chips = ChipsReclamados(reglas);
    if (chips.empty()) continue;
    reclaman.push_back({archivo, nombre, std::move(chips), ReglasSinLosChips(reglas, archivo)});
  }
  return reclaman;
}

// The package database is one stanza per package, a blank line between
// them; on a desktop it can hold several megabytes, read in pieces.
std::string VersionDeBrltty() {
  std::string pendiente, version, hallada;
  bool esBrltty = false, instalado = false;
  const auto linea = [&](const std::string& texto) {
    if (texto.empty()) {
      if (esBrltty && instalado && hallada.empty()) hallada = version;
      esBrltty = instalado = false;
      version.clear();
    } else if (texto == "Package: brltty") {
      esBrltty = true;
    } else if (texto.starts_with("Status: ")) {
      instalado = texto.ends_with(" installed");
    } else if (texto.starts_with("Version: ")) {
      version = texto.substr(9);
    }
  };
  try {
    plataforma::LeerPorPartes("/var/lib/dpkg/status", [&](std::string_view parte) {
      pendiente += parte;
      std::size_t inicio = 0;
      for (std::size_t fin; (fin = pendiente.find('\n', inicio)) != std::string::npos; inicio = fin + 1) {
        linea(pendiente.substr(inicio, fin - inicio));
      }
      pendiente.erase(0, inicio);
    });
  } catch (const plataforma::ErrorES&) {
    return "";
  }
  linea(pendiente);
  linea("");
  return hallada;
}

PlacasConectadas BuscarPlacas() {
  PlacasConectadas placas;
  std::set<const Chip*> sinPuerto;
  if (EnWindows()) {
    const std::set<std::string> presentes = PuertosComPresentes();
    for (const Instancia& instancia : InstanciasEnWindows()) {
      if (instancia.servicio.empty()) {
        sinPuerto.insert(instancia.chip);
      } else if (presentes.count(Minusculas(instancia.puerto))) {
        placas.puertos.push_back({instancia.puerto, instancia.chip->nombre, true});
      }
    }
  } else {
    const std::string uid = plataforma::UsuarioDelProceso().id;
    const std::vector<unsigned long> grupos = GruposDeLaSesion();
    std::vector<plataforma::IdUsb> conPuerto;
    for (const plataforma::NodoSerie& nodo : plataforma::NodosSerieUsb()) {
      const Chip* chip = ChipDe(nodo.usb);
      placas.puertos.push_back({nodo.dispositivo, chip ? chip->nombre : "", Usable(nodo, uid, grupos)});
      conPuerto.push_back(nodo.usb);
    }
    for (const plataforma::IdUsb& id : plataforma::DispositivosUsb()) {
      const Chip* chip = ChipDe(id);
      if (chip && std::find(conPuerto.begin(), conPuerto.end(), id) == conPuerto.end()) sinPuerto.insert(chip);
    }
  }
  placas.chipsSinPuerto = Nombres(sinPuerto);
  return placas;
}

}  // namespace kova::sisop
