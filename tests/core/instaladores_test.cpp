// An installer program of the package that cannot be started, on Windows
// and Wine: the box that says so, with the same rule and texts on every
// platform.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "componentes.h"
#include "entorno_prueba.h"
#include "sisop.h"

namespace kova {
namespace {

using prueba::Caja;

class InstaladorSinPrograma : public prueba::PruebaKova {
protected:
  void SetUp() override {
    PruebaKova::SetUp();
    Trabajar(Ruta("paquete"));
    sisop::sisOpActual = sisop::soWindows;
  }
};

TEST_F(InstaladorSinPrograma, DriverPideInstalarloAMano) {
  struct Caso {
    const char* nombre;
    sisop::archSisOp arch;
    std::string programa;
  };
  const std::string base = "installer\\windows\\drivers\\";
  const Caso casos[] = {
      {"CP2102", sisop::arch64, base + "CP2102\\CP210xVCPInstaller_x64.exe"},
      {"CP2102", sisop::arch32, base + "CP2102\\CP210xVCPInstaller_x86.exe"},
      {"PL2303", sisop::arch64, base + "PL2303\\PL2303_Prolific_DriverInstaller_v1190.exe"},
      {"CH340", sisop::arch64, base + "CH340\\DRVSETUP64.exe"},
      {"CH340", sisop::arch32, base + "CH340\\SETUP.EXE"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(std::string(caso.nombre) + (caso.arch == sisop::arch32 ? " 32" : " 64"));
    guion.eventos.clear();
    sisop::archActual = caso.arch;
    EXPECT_EQ(componentes::InstalarDriver(caso.nombre), 2);
    const std::vector<Caja> esperadas = {
        {"",
         "Error al ejecutar " + caso.programa + "\rError 2: Runtime code 2\r" +
             "Deber\xC3\xA1 ejecutar la instalaci\xC3\xB3n de " + caso.nombre + " manualmente.",
         {Boton::Ok}}};
    EXPECT_EQ(guion.Cajas(), esperadas);
    EXPECT_EQ(guion.TotalPausas(), 1000) << "the wait after the installer, started or not";
  }
}

// A refused start for lack of rights (740) happens only on Windows; a
// missing program (2) gives the error box alone.
TEST_F(InstaladorSinPrograma, IdeSoloMuestraLaCajaDeError) {
  ajustes.lastArduino = "1.8.19";
  componentes::InstalarArduino(ajustes);
  const std::vector<Caja> esperadas = {
      {"", "Error al ejecutar installer\\windows\\arduino-1.8.19-windows.exe\rError 2: Runtime code 2",
       {Boton::Ok}}};
  EXPECT_EQ(guion.Cajas(), esperadas);
}

}  // namespace
}  // namespace kova
