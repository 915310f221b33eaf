// The per-user turn: one holder at a time, free again once it is let go.
#include <gtest/gtest.h>

#include "entorno_prueba.h"
#include "plataforma/cerrojo.h"

namespace kova::prueba {

namespace {

class Cerrojo : public PruebaKova {
protected:
  std::unique_ptr<plataforma::Cerrojo> Tomar(bool& ocupado) {
    return plataforma::Cerrojo::Tomar(Ruta("turno.lock"), ocupado);
  }
};

TEST_F(Cerrojo, UnSoloDuenoALaVezYLibreAlSoltarlo) {
  bool ocupado = true;
  auto primero = Tomar(ocupado);
  ASSERT_TRUE(primero);
  EXPECT_FALSE(ocupado);

  EXPECT_FALSE(Tomar(ocupado));
  EXPECT_TRUE(ocupado);

  primero.reset();
  EXPECT_TRUE(Tomar(ocupado));
  EXPECT_FALSE(ocupado);
}

// A folder that cannot hold the file is no lock, and not a busy one.
TEST_F(Cerrojo, SinCarpetaNoHayCerrojoNiOcupado) {
  bool ocupado = true;
  EXPECT_FALSE(plataforma::Cerrojo::Tomar(Ruta("no-existe/turno.lock"), ocupado));
  EXPECT_FALSE(ocupado);
}

}  // namespace

}  // namespace kova::prueba
