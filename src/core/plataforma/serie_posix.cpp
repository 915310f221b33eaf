#include "serie.h"

#include <limits.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>

#include "archivos.h"
#include "liberador.h"
#include "raiz.h"
#include "texto.h"

namespace kova::plataforma {

namespace {

// The first line of a small sysfs file, "" when it cannot be read.
std::string LeerAtributo(const std::string& camino) {
  try {
    const std::vector<std::string> lineas = DividirLineas(LeerArchivo(camino));
    return lineas.empty() ? "" : lineas.front();
  } catch (const ErrorES&) {
    return "";
  }
}

IdUsb IdEn(const std::string& carpeta) {
  return {Minusculas(LeerAtributo(carpeta + "/idVendor")),
          Minusculas(LeerAtributo(carpeta + "/idProduct"))};
}

// The USB device a tty belongs to: its "device" link leads to the USB
// interface, whose parents include the device with idVendor. Followed in
// the real file system, then kept inside the machine's root.
IdUsb IdDelTty(const std::string& nombre) {
  const std::string enlace = RutaEnRaiz("/sys/class/tty/" + nombre + "/device");
  Propio<char, std::free> real(realpath(enlace.c_str(), nullptr));
  if (!real) return {};
  std::string carpeta = real.get();
  const std::string raiz = RaizActual();
  while (carpeta.size() > raiz.size() && carpeta.size() > 1) {
    struct stat st {};
    if (stat((carpeta + "/idVendor").c_str(), &st) == 0) return IdEn(carpeta);
    carpeta = carpeta.substr(0, carpeta.find_last_of('/'));
  }
  return {};
}

}  // namespace

std::vector<NodoSerie> NodosSerieUsb() {
  std::vector<std::string> nombres;
  for (const std::string& nombre : ListarCarpeta("/dev")) {
    if (nombre.starts_with("ttyUSB") || nombre.starts_with("ttyACM")) nombres.push_back(nombre);
  }
  std::sort(nombres.begin(), nombres.end());
  std::vector<NodoSerie> nodos;
  for (const std::string& nombre : nombres) {
    const std::string dispositivo = "/dev/" + nombre;
    struct stat st {};
    if (stat(RutaEnRaiz(dispositivo).c_str(), &st) != 0) continue;
    nodos.push_back({dispositivo, st.st_uid, st.st_gid, static_cast<unsigned>(st.st_mode & 07777),
                     IdDelTty(nombre)});
  }
  return nodos;
}

std::vector<IdUsb> DispositivosUsb() {
  std::vector<IdUsb> dispositivos;
  const std::string carpeta = "/sys/bus/usb/devices";
  for (const std::string& nombre : ListarCarpeta(carpeta)) {
    // Interfaces ("1-1:1.0") carry no ids of their own.
    if (nombre.find(':') != std::string::npos) continue;
    IdUsb id = IdEn(carpeta + "/" + nombre);
    if (!id.vid.empty()) dispositivos.push_back(std::move(id));
  }
  return dispositivos;
}

}  // namespace kova::plataforma
