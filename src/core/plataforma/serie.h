// The USB serial adapters the system shows: on Linux their device nodes
// and the USB devices plugged in, read from /dev and /sys under the
// machine's root (raiz.h). Windows keeps its devices in the registry
// (registro.h), so there both lists are empty.
#pragma once

#include <string>
#include <vector>

namespace kova::plataforma {

// A USB device's vendor and product ids, four lower-case hex digits each.
struct IdUsb {
  std::string vid, pid;
  bool operator==(const IdUsb&) const = default;
};

// A serial port node ("/dev/ttyUSB0", as the installer names it) with its
// owner, group and permission bits, and the ids of the USB device it
// belongs to ({"", ""} when /sys does not say).
struct NodoSerie {
  std::string dispositivo;
  unsigned long uid = 0, gid = 0;
  unsigned modo = 0;
  IdUsb usb;
};

// /dev/ttyUSB* and /dev/ttyACM*, in name order.
std::vector<NodoSerie> NodosSerieUsb();

// Every USB device plugged in (/sys/bus/usb/devices), interfaces left out.
std::vector<IdUsb> DispositivosUsb();

}  // namespace kova::plataforma
