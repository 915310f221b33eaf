// Environment variables through the wide calls, and Wine recognised.
#include <gtest/gtest.h>

#include "entorno_prueba.h"
#include "plataforma/entorno.h"
#include "plataforma/simulacion.h"
#include "sisop.h"

using namespace kova;
using kova::prueba::PruebaKova;

namespace {

// Checks how environment variables are read and how the system is told apart as Wine or Windows.
// The tests set variables through the fixture, then read them back with LeerVariable or run
// DetectarSisOp and look at the state it leaves in sisop.
class EntornoWindows : public PruebaKova {};

TEST_F(EntornoWindows, LeeValoresNoAsciiLargosYVacios) {
  const std::string valor = "C:\\Usuarios\\\xC3\xB1" "and\xC3\xBA \xF0\x9F\x98\x80";
  Variable("KOVA_PRUEBA_\xC3\x91", valor);
  EXPECT_EQ(plataforma::LeerVariable("KOVA_PRUEBA_\xC3\x91"), valor);
  const std::string largo(5000, 'x');
  Variable("KOVA_PRUEBA_LARGA", largo);
  EXPECT_EQ(plataforma::LeerVariable("KOVA_PRUEBA_LARGA"), largo);
  Variable("KOVA_PRUEBA_VACIA", "");
  EXPECT_EQ(plataforma::LeerVariable("KOVA_PRUEBA_VACIA"), "");
  // Absent and empty variables both read as "", so a caller cannot tell them apart.
  Variable("KOVA_PRUEBA_AUSENTE", std::nullopt);
  EXPECT_EQ(plataforma::LeerVariable("KOVA_PRUEBA_AUSENTE"), "");
}

// Wine 8 shows a Windows program no WINELOADERNOEXEC; its ntdll tells.
TEST_F(EntornoWindows, WineSeReconoceSinVariableAlguna) {
  // The expected answer comes from the test's own variable, not from BajoWine, so one test serves
  // both systems.
  const bool bajoWine = !plataforma::LeerVariable("KOVA_WINE_PROPIO").empty();
  plataforma::SimularWine(std::nullopt);
  EXPECT_EQ(plataforma::BajoWine(), bajoWine);
  Variable("PATH", "C:\\windows\\system32;C:\\windows");
  Variable("OS", "Windows_NT");
  Variable("PROCESSOR_ARCHITECTURE", "AMD64");
  Variable("WINELOADERNOEXEC", std::nullopt);
  sisop::DetectarSisOp();
  EXPECT_EQ(sisop::NombreSisOp(), bajoWine ? "Wine" : "Windows");
  EXPECT_EQ(sisop::NombreArch(), "64");

  // The variable still counts where something sets it.
  plataforma::SimularWine(false);
  // With the simulated answer false, only this variable can lead to soWine.
  Variable("WINELOADERNOEXEC", "1");
  sisop::DetectarSisOp();
  EXPECT_EQ(sisop::sisOpActual, sisop::soWine);
}

}  // namespace
