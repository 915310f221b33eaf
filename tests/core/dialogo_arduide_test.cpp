// The not-found dialog's life that both toolkits share: its answers, the
// executable chosen with "Buscar", the links and their colours, and an
// error report's "Terminar" kept until the dialog's loop has returned.
#include "dialogo_arduide.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace kova::prueba {
namespace {

using ventana::DecisionError;
using ventana::DialogoArduIde;
using Enlace = DialogoArduIde::Enlace;

// A dialog that only notes what it was asked to do.
class VistaAnotada : public DialogoArduIde::Vista {
public:
  std::optional<std::string> ElegirArchivo(const std::string& filtro) override {
    pasos.push_back("elegir [" + filtro + "]");
    if (fallaAlElegir) throw std::runtime_error("sin selector");
    return elegido;
  }
  void MostrarCamino(const std::string& camino) override { pasos.push_back("campo: " + camino); }
  void PintarEnlace(Enlace enlace, const char* color) override {
    pasos.push_back(std::string(enlace == Enlace::Descarga ? "descarga " : "instrucciones ") + color);
  }
  void AbrirEnlace(const std::string& direccion) override {
    pasos.push_back("abrir " + direccion);
    if (fallaAlAbrir) throw std::runtime_error("sin navegador");
  }
  DecisionError InformarError(const std::string& mensaje) override {
    pasos.push_back("informe: " + mensaje);
    return decision;
  }
  void TerminarBucle() override { pasos.push_back("fin del bucle"); }

  std::vector<std::string> pasos;
  std::optional<std::string> elegido;
  bool fallaAlElegir = false;
  bool fallaAlAbrir = false;
  DecisionError decision = DecisionError::Continuar;
};

using Pasos = std::vector<std::string>;

class DialogoArduIdePrueba : public ::testing::Test {
protected:
  VistaAnotada vista;
  DialogoArduIde dialogo{vista, "https://ejemplo/instrucciones"};
};

TEST_F(DialogoArduIdePrueba, CadaCierreDaSuRespuesta) {
  dialogo.Crear();
  EXPECT_EQ(vista.pasos, (Pasos{"campo: "}));
  struct Caso {
    const char* nombre;
    void (DialogoArduIde::*accion)();
    ResultadoModal respuesta;
  };
  for (const Caso& caso : {Caso{"Continuar", &DialogoArduIde::Continuar, ResultadoModal::Retry},
                           Caso{"Cancel, Escape, el cierre", &DialogoArduIde::Cancelar, ResultadoModal::Cancel}}) {
    SCOPED_TRACE(caso.nombre);
    vista.pasos.clear();
    dialogo.Abrir();
    (dialogo.*caso.accion)();
    EXPECT_EQ(dialogo.Cerrado(), caso.respuesta);
    EXPECT_EQ(vista.pasos, (Pasos{"fin del bucle"}));
  }
  // A dialog whose loop ended without a button (its window went) counts as
  // cancelled, whatever an earlier showing answered.
  dialogo.Abrir();
  EXPECT_EQ(dialogo.Cerrado(), ResultadoModal::Cancel);
}

// "Buscar" lists every file; the choice is kept between showings and shown
// in the field; a cancelled chooser leaves no path.
TEST_F(DialogoArduIdePrueba, BuscarGuardaElEjecutableElegido) {
  vista.elegido = "/opt/arduino-1.8.19/arduino";
  dialogo.Buscar();
  EXPECT_EQ(dialogo.CaminoEjecutable(), "/opt/arduino-1.8.19/arduino");
  dialogo.Abrir();
  dialogo.Cancelar();
  dialogo.Cerrado();
  EXPECT_EQ(dialogo.CaminoEjecutable(), "/opt/arduino-1.8.19/arduino");
  vista.elegido.reset();
  dialogo.Buscar();
  EXPECT_EQ(dialogo.CaminoEjecutable(), "");
  EXPECT_EQ(vista.pasos, (Pasos{"elegir []", "campo: /opt/arduino-1.8.19/arduino", "fin del bucle", "elegir []",
                                "campo: "}));
}

// The links open their addresses, the download page's being fixed; under
// the pointer a link turns blue, and the frame around them turns both red.
TEST_F(DialogoArduIdePrueba, LosEnlacesAbrenSuDireccionYCambianDeColor) {
  dialogo.ClicEnEnlace(Enlace::Descarga);
  dialogo.ClicEnEnlace(Enlace::Instrucciones);
  dialogo.PunteroSobreEnlace(Enlace::Instrucciones);
  dialogo.PunteroSobreMarco();
  EXPECT_EQ(vista.pasos, (Pasos{"abrir https://www.arduino.cc/en/software", "abrir https://ejemplo/instrucciones",
                                "instrucciones #0000FF", "descarga #FF0000", "instrucciones #FF0000"}));
}

// An error inside the dialog is reported over it. "Continuar" there goes
// on in the dialog; "Terminar" ends its loop, and once the loop has
// returned the request is thrown to unwind the install sequence.
TEST_F(DialogoArduIdePrueba, UnErrorSeInformaYTerminarSeLanzaAlCerrar) {
  vista.fallaAlAbrir = true;
  dialogo.Abrir();
  dialogo.ClicEnEnlace(Enlace::Descarga);
  EXPECT_EQ(vista.pasos, (Pasos{"abrir https://www.arduino.cc/en/software", "informe: sin navegador"}));

  vista.pasos.clear();
  vista.fallaAlElegir = true;
  vista.decision = DecisionError::Terminar;
  dialogo.Buscar();
  EXPECT_EQ(vista.pasos, (Pasos{"elegir []", "informe: sin selector", "fin del bucle"}));
  try {
    dialogo.Cerrado();
    ADD_FAILURE() << "no TerminacionPedida";
  } catch (const ventana::TerminacionPedida& e) {
    EXPECT_STREQ(e.what(), "sin selector");
  }
  // Thrown once: the next showing starts clean.
  dialogo.Abrir();
  dialogo.Continuar();
  EXPECT_EQ(dialogo.Cerrado(), ResultadoModal::Retry);
}

}  // namespace
}  // namespace kova::prueba
