// SHA-256 of a file by the system's cryptography, against the standard's
// test vectors, in both test programs.
#include "plataforma/resumen.h"

#include <gtest/gtest.h>

#include <string>

#include "entorno_prueba.h"
#include "plataforma/archivos.h"

namespace kova::prueba {
namespace {

class Resumen : public PruebaKova {};

TEST_F(Resumen, LosVectoresDePruebaDelEstandar) {
  struct Caso {
    const char* nombre;
    std::string contenido;
    const char* sha256;
  };
  const Caso casos[] = {
      {"vacio", "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      // Read in many pieces.
      {"un millon de a", std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const Caso& caso : casos) {
    EXPECT_EQ(plataforma::Sha256DeArchivo(Escribir(caso.nombre, caso.contenido)), caso.sha256) << caso.nombre;
  }
  EXPECT_THROW(plataforma::Sha256DeArchivo(Ruta("no existe")), plataforma::ErrorES);
}

}  // namespace
}  // namespace kova::prueba
