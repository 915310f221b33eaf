// The window seam's own rules, the same for every toolkit: which title a
// box gets, the plain message, pauses, and the wait for a program with the
// window's events handled between short stretches. Each toolkit's drawing
// of them: tests/gtk/interfaz_gtk_test.cpp, tests/win32/interfaz_win32_test.cpp.
#include "interfaz_ventana.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace kova::prueba {
namespace {

// A toolkit that only notes what it was asked to do.
class PantallaAnotada : public Pantalla {
public:
  void VaciarLog() override { pasos.push_back("vaciar"); }
  void AnadirAlLog(const std::string& linea) override { pasos.push_back("log: " + linea); }
  void AtenderPendientes() override { pasos.push_back("atender"); }
  void Repintar() override { pasos.push_back("repintar"); }
  void PausaAtendiendo(int milisegundos) override { pasos.push_back("pausa " + std::to_string(milisegundos)); }
  void Reloj(bool ocupado) override { pasos.push_back(ocupado ? "reloj" : "flecha"); }
  Boton Caja(const std::string& titulo, const std::string& texto, std::optional<TipoMensaje> tipo,
             const std::vector<Boton>& botones) override {
    pasos.push_back("caja [" + titulo + "] " + texto + (tipo ? " con icono" : " sin icono") + " " +
                    std::to_string(botones.size()) + " botones");
    return respuesta;
  }
  std::optional<std::string> ElegirArchivo(const std::string& filtro) override {
    pasos.push_back("elegir " + filtro);
    return "/x/preferences.txt";
  }
  ResultadoModal DialogoArduIde() override {
    pasos.push_back("dialogo");
    return ResultadoModal::Retry;
  }
  std::string CaminoDelDialogo() const override { return "/opt/arduino/arduino"; }

  std::vector<std::string> pasos;
  Boton respuesta = Boton::Cancel;
};

using Pasos = std::vector<std::string>;

class InterfazDeVentanaPrueba : public ::testing::Test {
protected:
  PantallaAnotada pantalla;
  InterfazDeVentana interfaz{pantalla};
};

// A box without a title of its own shows the program's name; someone sits
// at the window, so the unattended answer is never taken.
TEST_F(InterfazDeVentanaPrueba, LasCajasLlevanSuTituloOElDelProgramaYLaRespuestaDelUsuario) {
  EXPECT_EQ(interfaz.MessageDlg("Actualizar", "¿ Desea ... ?", TipoMensaje::Confirmacion, {Boton::Yes, Boton::No},
                                Boton::Yes),
            Boton::Cancel);
  EXPECT_EQ(interfaz.MessageDlg("", "Aviso", TipoMensaje::Advertencia, {Boton::Ok}, Boton::Ok), Boton::Cancel);
  interfaz.ShowMessage("No existe el archivo x !");
  EXPECT_EQ(pantalla.pasos, (Pasos{"caja [Actualizar] ¿ Desea ... ? con icono 2 botones",
                                   "caja [KOVA Installer] Aviso con icono 1 botones",
                                   "caja [KOVA Installer] No existe el archivo x ! sin icono 1 botones"}));
}

// A pause of nothing handles nothing; a wait for a program looks at it in
// stretches of 20 ms, handling the window's events in between.
TEST_F(InterfazDeVentanaPrueba, PausasYEsperasDeProgramas) {
  interfaz.Esperar(0);
  interfaz.Esperar(-5);
  interfaz.Esperar(300);
  std::vector<int> tramos;
  interfaz.EsperarPrograma([&](int ms) {
    tramos.push_back(ms);
    return tramos.size() == 3;
  });
  EXPECT_EQ(tramos, (std::vector<int>{20, 20, 20}));
  EXPECT_EQ(pantalla.pasos, (Pasos{"pausa 300", "atender", "atender"}));
}

}  // namespace
}  // namespace kova::prueba
