// The main window's life that every front end shares: its states, the
// presses and close requests it takes or ignores, and the error report.
#include "ventana.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "configuracion.h"
#include "entorno_prueba.h"

namespace kova::prueba {
namespace {

using ventana::CicloVentana;
using ventana::DecisionError;

// A front end that only notes what it was asked to show.
class VistaAnotada : public CicloVentana::Vista {
public:
  // Each state by what it shows: the table is the states' one description.
  void Presentar(const diseno::Presentacion& p) override {
    for (auto [estado, nombre] : {std::pair{diseno::Estado::Listo, "listo"},
                                  std::pair{diseno::Estado::Ejecutando, "ejecutando"},
                                  std::pair{diseno::Estado::Terminado, "terminado"}}) {
      if (p == diseno::PresentacionDe(estado)) pasos.push_back(nombre);
    }
  }
  DecisionError InformarError(const std::string& mensaje) override {
    pasos.push_back("informe: " + mensaje);
    return decision;
  }
  void CerrarVentana() override { pasos.push_back("cerrada"); }

  std::vector<std::string> pasos;
  DecisionError decision = DecisionError::Continuar;
};

using Pasos = std::vector<std::string>;

class Ventana : public PruebaKova {
protected:
  void SetUp() override {
    PruebaKova::SetUp();
    Trabajar(tmp);
  }
  VistaAnotada vista;
};

TEST_F(Ventana, InstalarVaDeListoAEjecutandoATerminadoYSoloUnaVez) {
  CicloVentana* ciclo = nullptr;
  int corridas = 0;
  bool cerrable = true;
  CicloVentana real(vista, [&](const configuracion::Configuracion&) {
    ++corridas;
    cerrable = ciclo->PuedeCerrarse();
    // Presses that slip through a repaint inside the sequence.
    ciclo->Instalar();
    ciclo->Cancelar();
  });
  ciclo = &real;
  real.Crear();
  real.Instalar();
  EXPECT_EQ(corridas, 1);
  EXPECT_FALSE(cerrable);
  EXPECT_TRUE(real.PuedeCerrarse());
  EXPECT_EQ(vista.pasos, (Pasos{"listo", "ejecutando", "terminado"}));
  EXPECT_EQ(real.CodigoSalida(), 0);

  real.Cancelar();
  EXPECT_EQ(vista.pasos.back(), "cerrada");
}

TEST_F(Ventana, UnErrorSeInformaYLaDecisionDelUsuarioManda) {
  struct Caso {
    DecisionError decision;
    Pasos pasos;
    int codigo;
  };
  const Caso casos[] = {
      {DecisionError::Continuar, {"listo", "ejecutando", "informe: roto", "listo"}, 0},
      {DecisionError::Terminar, {"listo", "ejecutando", "informe: roto", "cerrada"}, 1},
  };
  for (const Caso& caso : casos) {
    VistaAnotada otra;
    otra.decision = caso.decision;
    CicloVentana ciclo(otra, [](const configuracion::Configuracion&) { throw std::runtime_error("roto"); });
    ciclo.Crear();
    ciclo.Instalar();
    EXPECT_EQ(otra.pasos, caso.pasos);
    EXPECT_EQ(ciclo.CodigoSalida(), caso.codigo);
    EXPECT_TRUE(ciclo.PuedeCerrarse());
  }

  VistaAnotada sinTexto;
  CicloVentana ciclo(sinTexto, [](const configuracion::Configuracion&) { throw 7; });
  ciclo.Instalar();
  EXPECT_EQ(sinTexto.pasos.at(1), "informe: Error desconocido.");
}

// "Terminar" chosen in a report inside a dialog of the sequence comes out
// of it as a request: it ends the program without a second report.
TEST_F(Ventana, UnaTerminacionPedidaDesdeUnDialogoCierraSinOtroInforme) {
  CicloVentana ciclo(vista, [](const configuracion::Configuracion&) { throw ventana::TerminacionPedida("roto"); });
  ciclo.Crear();
  ciclo.Instalar();
  EXPECT_EQ(vista.pasos, (Pasos{"listo", "ejecutando", "cerrada"}));
  EXPECT_EQ(ciclo.CodigoSalida(), 1);
}

TEST_F(Ventana, UnDialogoGuardaElTerminarHastaQueSuBucleVuelve) {
  struct Caso {
    DecisionError decision;
    bool terminar;
  };
  const Caso casos[] = {{DecisionError::Continuar, false}, {DecisionError::Terminar, true}};
  for (const Caso& caso : casos) {
    ventana::TerminacionPendiente pendiente;
    std::vector<std::string> informes;
    auto informar = [&](const std::string& mensaje) {
      informes.push_back(mensaje);
      return caso.decision;
    };
    EXPECT_FALSE(pendiente.Proteger([] {}, informar));
    EXPECT_EQ(pendiente.Proteger([] { throw std::runtime_error("roto"); }, informar), caso.terminar);
    EXPECT_EQ(informes, std::vector<std::string>{"roto"});
    if (!caso.terminar) {
      EXPECT_NO_THROW(pendiente.Lanzar());
      continue;
    }
    try {
      pendiente.Lanzar();
      ADD_FAILURE() << "the kept request should have been thrown";
    } catch (const ventana::TerminacionPedida& e) {
      EXPECT_STREQ(e.what(), "roto");
    }
    EXPECT_NO_THROW(pendiente.Lanzar());  // thrown once
  }
}

TEST_F(Ventana, LosAjustesSeLeenAlMostrarseLaPrimeraVez) {
  Escribir("kovaInstaller.ini", "[Installer]\nLastArduino=9.9.9\n");
  std::vector<std::string> vistos;
  CicloVentana ciclo(vista, [&](const configuracion::Configuracion& leidos) { vistos.push_back(leidos.lastArduino); });
  ciclo.Crear();
  ciclo.Instalar();  // not read before the window is shown
  ciclo.Mostrada();
  ciclo.Instalar();
  Escribir("kovaInstaller.ini", "[Installer]\nLastArduino=7.7.7\n");
  ciclo.Mostrada();
  ciclo.Instalar();
  EXPECT_EQ(vistos, (std::vector<std::string>{"1.8.15", "9.9.9", "9.9.9"}));
}

// "Cerrar" is the window's default button in every state: Return must not
// reach it while it is hidden, and nothing can be pressed while the
// sequence runs, when the window cannot be closed either.
TEST(PresentacionDeLosEstados, ElBotonPorDefectoSoloFuncionaVisibleYNadaDuranteLaEjecucion) {
  for (auto estado : {diseno::Estado::Listo, diseno::Estado::Ejecutando, diseno::Estado::Terminado}) {
    const diseno::Presentacion p = diseno::PresentacionDe(estado);
    SCOPED_TRACE(static_cast<int>(estado));
    EXPECT_TRUE(p.cerrar.visible || !p.cerrar.habilitado);
    EXPECT_NE(p.cerrar.visible, p.instalar.visible) << "\"Cerrar\" takes the place of the other two";
    if (estado == diseno::Estado::Ejecutando) {
      EXPECT_FALSE(p.instalar.habilitado || p.cancelar.habilitado || p.cerrar.habilitado || p.cierrePermitido);
    }
  }
}

}  // namespace
}  // namespace kova::prueba
