#include "comprobacion.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>
#include <utility>

#include "componentes.h"
#include "configuracion.h"
#include "plataforma/archivos.h"
#include "ini.h"
#include "zip/nombres.h"
#include "zip/zip.h"

namespace kova::empaquetado {

namespace {

namespace fs = std::filesystem;

// One archive the installer may open, and what it must find inside.
struct Archivo {
  std::string ruta;         // as the installer names it
  std::string descripcion;  // what it is, for the maker
  std::string version;      // "LastCorvane=1.3.1", the setting that names it
  bool obligatorio;
  std::string siFalta;      // what users meet when an optional one is missing
  std::string destino;      // where the installer unpacks it
  std::string marca;        // the file the installer relies on afterwards
  bool marcaEjecutable;     // started directly, so it needs its execute bit
  std::string primerNivel;  // the one entry expected at the archive's top
  bool comprimido = true;   // a ZIP archive; otherwise a program shipped as it is
  zip::Limites limites = zip::kLimitesComponente;  // as the installer unpacks it
  bool paraWindows = true;  // also unpacked by the Windows installer
};

std::string Minusculas(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

std::string Unir(const std::vector<std::string>& partes) {
  std::string texto;
  for (const std::string& parte : partes) texto += (texto.empty() ? "" : ", ") + parte;
  return texto;
}

// Reads the settings the way the installer does. Nothing when the package
// cannot be checked further.
std::optional<configuracion::Configuracion> LeerAjustes(const std::string& ajustes, Comprobacion& r) {
  if (!plataforma::ExisteArchivo(ajustes)) {
    r.errores.push_back("No existe el archivo de ajustes " + ajustes + ".");
    return std::nullopt;
  }
  std::vector<std::string> claves;
  try {
    claves = IniArchivo(ajustes).Claves(configuracion::kSeccion);
  } catch (const plataforma::ErrorES& e) {
    r.errores.push_back("No se puede leer " + ajustes + ": " + e.what());
    return std::nullopt;
  }
  if (claves.empty()) {
    r.avisos.push_back(ajustes + " no tiene claves en la sección [Installer]: el instalador usará "
                       "los valores por defecto.");
  }
  for (const std::string& clave : claves) {
    bool conocida = std::any_of(std::begin(configuracion::kClaves), std::end(configuracion::kClaves),
                                [&](const char* c) { return Minusculas(c) == clave; });
    if (!conocida) {
      r.avisos.push_back(ajustes + ": el instalador no usa la clave \"" + clave +
                         "\" de [Installer] (usa ForceArduino, LastArduino, LastCorvane y "
                         "LastArdublock).");
    }
  }
  const configuracion::Configuracion leida = configuracion::Leer(ajustes);
  // A version the installer would refuse to build a name from.
  bool validos = true;
  for (const auto& [clave, valor] :
       {std::pair<const char*, const std::string&>{configuracion::kClaveLastArduino, leida.lastArduino},
        {configuracion::kClaveLastCorvane, leida.lastCorvane},
        {configuracion::kClaveLastArdublock, leida.lastArdublock}}) {
    try {
      configuracion::ComprobarVersion(clave, valor);
    } catch (const configuracion::ValorNoValido& e) {
      std::string texto = e.what();
      std::replace(texto.begin(), texto.end(), '\r', ' ');
      r.errores.push_back(texto);
      validos = false;
    }
  }
  if (!validos) return std::nullopt;
  return leida;
}

std::string EnElSketchbook(const char* carpeta) { return std::string(carpeta) + "/ del sketchbook"; }

// A program path as the Windows installer names it ("installer\\windows\\...")
// as a package path.
std::string RutaDePaquete(std::string camino) {
  std::replace(camino.begin(), camino.end(), '\\', '/');
  return camino;
}

// The library and the tool: the same archives on every system.
std::vector<Archivo> ArchivosComunes(const configuracion::Configuracion& leida) {
  return {
      {componentes::ArchivoLibreria(leida), "la librería Corvane",
       "LastCorvane=" + leida.lastCorvane, true, "", EnElSketchbook(componentes::kDestinoLibreria),
       componentes::kMarcaLibreria, false, "Corvane"},
      {componentes::ArchivoHerramienta(leida), "la herramienta Ardublock",
       "LastArdublock=" + leida.lastArdublock, true, "",
       EnElSketchbook(componentes::kDestinoHerramienta), componentes::kMarcaHerramienta, false,
       componentes::kMarcaHerramienta},
  };
}

// A program shipped as it is: only its presence is checked.
Archivo Programa(const std::string& instalador, const std::string& descripcion, const std::string& version,
                 bool obligatorio, const std::string& siFalta) {
  return {RutaDePaquete(instalador), descripcion, version, obligatorio, siFalta, "", "", false, "", false};
}

std::vector<Archivo> ArchivosWindows(const configuracion::Configuracion& leida, const std::string& arch) {
  const bool forzado = leida.ArduinoForzado();
  std::vector<Archivo> archivos = ArchivosComunes(leida);
  archivos.push_back(Programa(
      componentes::InstaladorArduinoWindows(leida),
      "el instalador del Arduino IDE para Windows" +
          std::string(forzado ? ", que ForceArduino=true manda instalar en cada computadora" : ""),
      "LastArduino=" + leida.lastArduino, forzado,
      "quien tenga un Arduino IDE 1.6.12 o más viejo y acepte actualizarlo verá un error"));
  for (const char* driver : {"CP2102", "PL2303", "CH340"}) {
    archivos.push_back(Programa(componentes::ProgramaDriver(driver, arch),
                                std::string("el instalador del driver ") + driver,
                                "Windows de " + arch + " bits", false,
                                "quien acepte instalar los drivers verá un error y deberá instalar "
                                "ese a mano"));
  }
  return archivos;
}

std::vector<Archivo> ArchivosLinux(const configuracion::Configuracion& leida, const std::string& arch) {
  const std::string ide = "arduino-" + leida.lastArduino;
  const bool forzado = leida.ArduinoForzado();
  std::vector<Archivo> archivos = ArchivosComunes(leida);
  archivos.push_back({componentes::PaqueteArduinoLinux(leida, arch),
                      "el Arduino IDE para Linux de " + arch + " bits" +
                          (forzado ? ", que ForceArduino=true manda instalar en cada computadora" : ""),
                      "LastArduino=" + leida.lastArduino, forzado,
                      "quien tenga un Arduino IDE 1.6.12 o más viejo y acepte actualizarlo verá un "
                      "error y la instalación no terminará",
                      "~/bin/", ide + "/install.sh", true, ide, true, zip::kLimitesIde, false});
  return archivos;
}

std::vector<std::string> PrimerNivel(const std::string& carpeta) {
  std::vector<std::string> nombres;
  for (const fs::directory_entry& e : fs::directory_iterator(carpeta)) {
    nombres.push_back(e.path().filename().string());
  }
  std::sort(nombres.begin(), nombres.end());
  return nombres;
}

// What the extraction made under `carpeta` that the installer would still
// get wrong: a link that leads out of what the archive made (it holds no
// file of the archive's there), and, for an archive the Windows installer
// unpacks too, a name that leaves the target once its backslashes are read
// as separators, as Windows reads them. "" when nothing.
std::string Salida(const Archivo& a, const std::string& carpeta) {
  const fs::path raiz = fs::path(carpeta).lexically_normal();
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(raiz, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    const fs::path rel = it->path().lexically_relative(raiz);
    if (a.paraWindows && rel.generic_string().find('\\') != std::string::npos) {
      std::string windows = rel.generic_string();
      std::replace(windows.begin(), windows.end(), '\\', '/');
      try {
        zip::RutaRelativa(windows);
      } catch (const zip::Rechazo&) {
        return "el nombre " + rel.generic_string() +
               " sale de la carpeta de destino en Windows, que lee \"\\\" como separador";
      }
    }
    if (!it->is_symlink(ec)) continue;
    const fs::path apunta = fs::read_symlink(it->path(), ec);
    const fs::path llega = (it->path().parent_path() / apunta).lexically_normal().lexically_relative(raiz);
    if (apunta.is_absolute() || llega.empty() || *llega.begin() == "..") {
      return "el enlace " + rel.generic_string() + " lleva fuera del archivo (" + apunta.string() + ")";
    }
  }
  return "";
}

bool Ejecutable(const std::string& camino) {
  struct stat st {};
  return stat(camino.c_str(), &st) == 0 && (st.st_mode & S_IXUSR) != 0;
}

// Unpacks one archive present in the package and checks what it holds.
void ComprobarContenido(const Archivo& a, const std::string& camino, const std::string& prueba,
                        Comprobacion& r) {
  try {
    zip::ExtraerZip(camino, prueba, a.limites);
  } catch (const zip::ErrorZip& e) {
    r.errores.push_back(a.ruta + " no es un ZIP que el instalador pueda descomprimir. " + e.what());
    return;
  }
  if (const std::string salida = Salida(a, prueba); !salida.empty()) {
    r.errores.push_back(a.ruta + ": " + salida + ".");
    return;
  }
  const std::string marca = prueba + "/" + a.marca;
  if (!plataforma::ExisteArchivo(marca)) {
    r.errores.push_back(a.ruta + " no tiene " + a.marca + ": el instalador lo busca en " +
                        a.destino + " después de descomprimirlo.");
    return;
  }
  if (a.marcaEjecutable && !Ejecutable(marca)) {
    r.errores.push_back(a.ruta + ": " + a.marca +
                        " no tiene permiso de ejecución, y el instalador lo ejecuta directamente.");
    return;
  }
  std::vector<std::string> otros = PrimerNivel(prueba);
  std::erase(otros, a.primerNivel);
  if (!otros.empty()) {
    r.avisos.push_back(a.ruta + " tiene en su primer nivel, además de " + a.primerNivel + ": " +
                       Unir(otros) + ". El instalador también los descomprime en " + a.destino +
                       ".");
  }
}

void ComprobarArchivo(const Archivo& a, const std::string& carpeta, const std::string& prueba,
                      Comprobacion& r) {
  const std::string camino = carpeta + "/" + a.ruta;
  if (!plataforma::ExisteArchivo(camino)) {
    if (a.obligatorio) {
      r.errores.push_back("Falta " + a.ruta + ": " + a.descripcion + " (" + a.version + ").");
    } else {
      r.avisos.push_back("No hay " + a.ruta + " (" + a.descripcion + ", " + a.version + "): " +
                         a.siFalta + ".");
    }
    return;
  }
  const std::size_t errores = r.errores.size();
  if (a.comprimido) ComprobarContenido(a, camino, prueba, r);
  if (r.errores.size() == errores) r.archivos.push_back(a.ruta);
}

}  // namespace

namespace {

Comprobacion Comprobar(const std::string& ajustes, const std::string& carpeta, const std::string& temporal,
                       std::vector<Archivo> (*archivos)(const configuracion::Configuracion&, const std::string&),
                       const std::string& arch) {
  Comprobacion r;
  const std::optional<configuracion::Configuracion> leida = LeerAjustes(ajustes, r);
  if (!leida) return r;
  if (!plataforma::ExisteCarpeta(carpeta + "/installer")) {
    std::string texto = "La carpeta " + carpeta + " no tiene la carpeta installer/.";
    if (plataforma::ExisteCarpeta(carpeta + "/cv")) {
      texto += " Indique la carpeta que contiene installer/, no installer/ misma.";
    }
    r.errores.push_back(texto);
    return r;
  }
  std::error_code ec;
  fs::remove_all(temporal, ec);
  int n = 0;
  for (const Archivo& a : archivos(*leida, arch)) {
    ComprobarArchivo(a, carpeta, temporal + "/" + std::to_string(++n), r);
  }
  fs::remove_all(temporal, ec);
  return r;
}

}  // namespace

Comprobacion ComprobarPaqueteLinux(const std::string& ajustes, const std::string& carpeta,
                                   const std::string& arch, const std::string& temporal) {
  return Comprobar(ajustes, carpeta, temporal, ArchivosLinux, arch);
}

Comprobacion ComprobarPaqueteWindows(const std::string& ajustes, const std::string& carpeta,
                                     const std::string& arch, const std::string& temporal) {
  return Comprobar(ajustes, carpeta, temporal, ArchivosWindows, arch);
}

}  // namespace kova::empaquetado
