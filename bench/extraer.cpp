// Extracts an IDE-sized archive exactly as the IDE installation does: into
// an existing "bin" folder, where it replaces an earlier copy whole. Prints
// the wall time in microseconds and the peak resident memory in KiB:
// "<us> <kib>".
//
// Usage: kova_bench_extraer archive.zip bin-folder
#include <chrono>
#include <cstdio>
#include <string>

#include "memoria.h"
#include "plataforma/archivos.h"
#include "plataforma/entorno.h"
#include "zip/zip.h"

using namespace kova;

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s archive.zip bin-folder\n", argv[0]);
    return 2;
  }
  // The process as the installer's start-up leaves it.
  plataforma::LeerZonaHorariaUnaVez();
  const std::string archivo = argv[1], bin = argv[2];
  auto inicio = std::chrono::steady_clock::now();
  try {
    plataforma::CrearCarpetas(bin);
    zip::ExtraerZip(archivo, bin);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  auto fin = std::chrono::steady_clock::now();
  std::printf("%lld %ld\n",
              static_cast<long long>(std::chrono::duration_cast<std::chrono::microseconds>(fin - inicio).count()),
              PicoMemoriaKib());
  return 0;
}
