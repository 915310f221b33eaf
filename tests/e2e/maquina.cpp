// The end-to-end scripts' door to the tests' fake machine (soporte/maquina.h),
// so that a fake IDE and its preferences are the same everywhere. Paths
// are the real machine's own.
//
//   kova_maquina ide <folder> <version>      the fake IDE, which reads
//                                            KOVA_IDE_LOG, KOVA_IDE_ESCRIBE
//                                            and KOVA_SKETCHBOOK when it runs
//   kova_maquina preferencias <home> <sketchbook>
#include <cstdio>
#include <exception>
#include <string>

#include "maquina.h"

int main(int argc, char** argv) {
  const std::string orden = argc > 1 ? argv[1] : "";
  try {
    const kova::prueba::Maquina maquina("");
    if (orden == "ide" && argc == 4) {
      maquina.Ide(argv[2], argv[3]);
      return 0;
    }
    if (orden == "preferencias" && argc == 4) {
      maquina.Preferencias(argv[2], argv[3]);
      return 0;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kova_maquina: %s\n", e.what());
    return 1;
  }
  std::fprintf(stderr, "usage: kova_maquina ide <folder> <version> | preferencias <home> <sketchbook>\n");
  return 2;
}
