#include <fstream>
#include <string>

#include "memoria.h"

// Since its exec: getrusage() would not do, its maximum also counts the
// parent it was forked from.
long PicoMemoriaKib() {
  std::ifstream estado("/proc/self/status");
  for (std::string linea; std::getline(estado, linea);) {
    if (linea.starts_with("VmHWM:")) return std::stol(linea.substr(6));
  }
  return -1;
}
