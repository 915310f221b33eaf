// The running-IDE check of the Wine road against Wine's own process list.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "entorno_prueba.h"
#include "plataforma/entorno.h"
#include "plataforma/raiz.h"
#include "plataforma/simulacion.h"
#include "ejecutor.h"
#include "sisop.h"

using namespace kova;
using kova::prueba::Guion;
using kova::prueba::PruebaKova;

namespace {

class EjecucionBajoWine : public PruebaKova {
protected:
  void SetUp() override {
    PruebaKova::SetUp();
    plataforma::SimularWine(std::nullopt);
    if (!plataforma::BajoWine()) GTEST_SKIP() << "winedbg exists only under Wine";
    sisop::sisOpActual = sisop::soWine;
    // Wine's own programs, from the prefix's system folder.
    plataforma::SimularRaiz("");
    Variable("PATH", "C:\\windows\\system32;C:\\windows");
  }
};

// Wine's tasklist prints nothing at all; its debugger lists the processes.
TEST_F(EjecucionBajoWine, WinedbgVeUnJavawEnMarcha) {
  EXPECT_FALSE(sisop::ArduinoEnEjecucion());
  const std::string javaw = ProgramaEn(Ruta("jre/bin/javaw.exe"), Guion().Espera(30000));
  ASSERT_EQ(sisop::EjecutarComando(sisop::CitarArgumento(javaw), false).ultimoCodigo, 0);
  bool visto = false;
  for (int i = 0; i < 20 && !visto; ++i) {
    visto = sisop::ArduinoEnEjecucion();
    if (!visto) std::this_thread::sleep_for(std::chrono::milliseconds(250));
  }
  EXPECT_TRUE(visto);
  // The fake ends on its own; its folder goes with the test's.
  sisop::EjecutarYLeer("taskkill /F /IM javaw.exe");
}

}  // namespace
