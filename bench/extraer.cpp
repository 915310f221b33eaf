// Extracts an IDE-sized archive exactly as the IDE installation does: into
// an existing "bin" folder, with the earlier copy removed only once the new
// one sits verified in staging. Prints the wall time in microseconds and
// the peak resident memory in KiB: "<us> <kib>".
//
// Usage: kova_bench_extraer archive.zip bin-folder [installed-folder-name]
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "plataforma/archivos.h"
#include "plataforma/zip.h"

using namespace kova;

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s archive.zip bin-folder [installed-folder-name]\n", argv[0]);
    return 2;
  }
  const std::string archivo = argv[1], bin = argv[2];
  const std::string instalacion = bin + "/" + (argc > 3 ? argv[3] : "arduino-1.8.15");
  auto inicio = std::chrono::steady_clock::now();
  try {
    plataforma::CrearCarpetas(bin);
    plataforma::ExtraerZip(archivo, bin, [&] {
      if (plataforma::ExisteCarpeta(instalacion) && plataforma::VaciarCarpeta(instalacion))
        plataforma::BorrarCarpeta(instalacion);
    });
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  auto fin = std::chrono::steady_clock::now();
  rusage uso{};
  getrusage(RUSAGE_SELF, &uso);
  std::printf("%lld %ld\n",
              static_cast<long long>(std::chrono::duration_cast<std::chrono::microseconds>(fin - inicio).count()),
              uso.ru_maxrss);
  return 0;
}
