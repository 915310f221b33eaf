// The main window's scenarios, written once and run for each toolkit
// through its driver (tests/gtk/conductor_gtk.h, tests/win32/conductor_win32.h):
// what the user does (a press, a close request, Return, an answer in a box)
// and what the window shows, held against the windows' table
// (diseno_ventanas.h). Each toolkit keeps only the checks of its own
// drawing.
//
// A driver `C` gives, over its toolkit's windows:
//   C::Forma, C::Dialogo, C::Interfaz   the main window, the not-found
//                                       dialog, the screen seam over both
//   C::Manija, C::Contestador           a window's handle, and what answers
//                                       the next modal window with an action
//   Mostrar, Ocultar(forma)             shown with its events settled; hidden
//   Pulsar(forma, control)              a real press of one of its buttons
//   Manejar(forma, control)             the press's handler alone, as a press
//                                       that slips through a repaint
//   PedirCierre(forma)                  the close box; true when refused
//   PulsarReturn(forma)                 the Return key over the window
//   Log(forma), Foco(forma)             its log's lines; the table's name of
//                                       the control with the keyboard
//   Boton(forma, control)               a button as shown
//   LeerCaja(manija), Responder(manija, decision), CerrarCaja(manija)
//   BuscarEnDialogo(dialogo)            "Buscar" pressed in the dialog
//   Dialogo(forma, selector)            the dialog with a file chooser
//   Capturar(ventana, nombre)           a screenshot in the build folder
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "configuracion.h"
#include "diseno_ventanas.h"
#include "entorno_prueba.h"
#include "interfaz.h"
#include "ventana.h"

namespace kova::prueba {

// A message box as the user sees it; button captions without their
// access-key marks.
struct CajaVista {
  std::string titulo;
  std::string texto;
  bool deError = false;
  std::vector<std::string> botones;
};

inline diseno::EstadoBoton EnEstado(diseno::Estado estado, const diseno::Control& boton) {
  const diseno::Presentacion p = diseno::PresentacionDe(estado);
  if (&boton == &diseno::formmain::kBotonInstalar) return p.instalar;
  if (&boton == &diseno::formmain::kBotonCancelar) return p.cancelar;
  return p.cerrar;
}

template <typename C>
class EscenariosFormMain : public PruebaKova {
protected:
  void SetUp() override {
    PruebaKova::SetUp();
    Trabajar(tmp);
  }

  // Each of the three buttons as the table says `estado` shows it.
  static void ComoEnLaTabla(typename C::Forma& forma, diseno::Estado estado) {
    for (const diseno::Control* boton : {&diseno::formmain::kBotonInstalar, &diseno::formmain::kBotonCancelar,
                                         &diseno::formmain::kBotonCerrar}) {
      EXPECT_EQ(C::Boton(forma, *boton), EnEstado(estado, *boton)) << boton->nombre;
    }
  }
};

TYPED_TEST_SUITE_P(EscenariosFormMain);

namespace disenio = diseno::formmain;

TYPED_TEST_P(EscenariosFormMain, AlCrearseQuedaListaConElLogVacioYElFocoEnElLog) {
  using C = TypeParam;
  typename C::Forma forma;
  C::Mostrar(forma);
  this->ComoEnLaTabla(forma, diseno::Estado::Listo);
  EXPECT_TRUE(C::Log(forma).empty());
  EXPECT_EQ(C::Foco(forma), disenio::kMemo1.nombre);
  C::Capturar(forma.Ventana(), "formmain-listo.png");
}

TYPED_TEST_P(EscenariosFormMain, LeeElArchivoDeAjustesSoloAlMostrarseLaPrimeraVez) {
  using C = TypeParam;
  this->Escribir("kovaInstaller.ini", "[Installer]\nLastArduino=9.9.9\n");
  std::vector<std::string> vistos;
  typename C::Forma forma([&](const configuracion::Configuracion& leidos) { vistos.push_back(leidos.lastArduino); });
  C::Manejar(forma, disenio::kBotonInstalar);  // not read before it is shown
  C::Mostrar(forma);
  C::Manejar(forma, disenio::kBotonInstalar);

  this->Escribir("kovaInstaller.ini", "[Installer]\nLastArduino=7.7.7\n");
  C::Ocultar(forma);
  C::Mostrar(forma);
  C::Manejar(forma, disenio::kBotonInstalar);
  EXPECT_EQ(vistos, (std::vector<std::string>{"1.8.15", "9.9.9", "9.9.9"}));
}

// What the window shows from inside a running sequence, and what it does
// with the presses and close requests that reach it there.
TYPED_TEST_P(EscenariosFormMain, InstalarPasaDeListoAEjecutandoATerminado) {
  using C = TypeParam;
  int ejecuciones = 0;
  bool cierreRechazado = false, sigueViva = false;
  std::vector<diseno::EstadoBoton> durante;
  std::string focoDurante;
  typename C::Forma* forma = nullptr;
  typename C::Forma real([&](const configuracion::Configuracion&) {
    ++ejecuciones;
    for (const diseno::Control* boton : {&disenio::kBotonInstalar, &disenio::kBotonCancelar, &disenio::kBotonCerrar}) {
      durante.push_back(C::Boton(*forma, *boton));
    }
    focoDurante = C::Foco(*forma);
    cierreRechazado = C::PedirCierre(*forma);
    // Presses that slip through a repaint must neither nest a run nor close.
    C::Pulsar(*forma, disenio::kBotonInstalar);
    C::Manejar(*forma, disenio::kBotonInstalar);
    C::Manejar(*forma, disenio::kBotonCancelar);
    sigueViva = !forma->Destruida();
  });
  forma = &real;
  C::Mostrar(real);
  C::Enfocar(real, disenio::kBotonInstalar);

  C::Pulsar(real, disenio::kBotonInstalar);

  EXPECT_EQ(ejecuciones, 1);
  EXPECT_EQ(durante, (std::vector<diseno::EstadoBoton>{EnEstado(diseno::Estado::Ejecutando, disenio::kBotonInstalar),
                                                       EnEstado(diseno::Estado::Ejecutando, disenio::kBotonCancelar),
                                                       EnEstado(diseno::Estado::Ejecutando, disenio::kBotonCerrar)}));
  EXPECT_EQ(focoDurante, disenio::kMemo1.nombre) << "the pressed button, disabled, gave the keyboard to the log";
  EXPECT_TRUE(cierreRechazado);
  EXPECT_TRUE(sigueViva);

  this->ComoEnLaTabla(real, diseno::Estado::Terminado);
  EXPECT_EQ(C::Foco(real), disenio::kBotonCerrar.nombre);
  // Return presses the focused "Cerrar", which ends the window.
  C::PulsarReturn(real);
  EXPECT_TRUE(real.Destruida());
  EXPECT_EQ(real.CodigoSalida(), 0);
}

TYPED_TEST_P(EscenariosFormMain, LaSecuenciaEscribeEnElLogPorLaInterfaz) {
  using C = TypeParam;
  typename C::Forma forma([](const configuracion::Configuracion&) {
    ui().LimpiarLog();
    ui().AgregarLinea("Detectando sistema operativo ...");
    ui().Repintar();
    ui().AgregarLinea("ERROR : La instalación ha fallado.");
  });
  auto dialogo = C::NuevoDialogo(forma);
  typename C::Interfaz interfaz(forma, *dialogo);
  InstalarInterfaz(&interfaz);
  C::Mostrar(forma);
  interfaz.AgregarLinea("una línea de antes");

  C::Pulsar(forma, disenio::kBotonInstalar);

  EXPECT_EQ(C::Log(forma), (std::vector<std::string>{"Detectando sistema operativo ...",
                                                     "ERROR : La instalación ha fallado."}));
  this->ComoEnLaTabla(forma, diseno::Estado::Terminado);
  C::Capturar(forma.Ventana(), "formmain-terminado.png");
  InstalarInterfaz(&this->guion);
}

TYPED_TEST_P(EscenariosFormMain, CancelarYElCierreCierranLaVentanaEnEstadoListo) {
  using C = TypeParam;
  {
    typename C::Forma forma;
    C::Mostrar(forma);
    C::Pulsar(forma, disenio::kBotonCancelar);
    EXPECT_TRUE(forma.Destruida());
    EXPECT_EQ(forma.CodigoSalida(), 0);
  }
  {
    typename C::Forma forma;
    C::Mostrar(forma);
    EXPECT_FALSE(C::PedirCierre(forma));
    EXPECT_TRUE(forma.Destruida());
  }
}

// "Cerrar" is the default button but hidden and disabled before the run:
// Return must not close the window.
TYPED_TEST_P(EscenariosFormMain, ReturnEnEstadoListoNoCierra) {
  using C = TypeParam;
  typename C::Forma forma;
  C::Mostrar(forma);
  C::PulsarReturn(forma);
  EXPECT_FALSE(forma.Destruida());
}

TYPED_TEST_P(EscenariosFormMain, UnErrorEnLaSecuenciaSeInformaYContinuarVuelveAListo) {
  using C = TypeParam;
  int ejecuciones = 0;
  typename C::Forma forma([&](const configuracion::Configuracion&) {
    ++ejecuciones;
    throw std::runtime_error("No se puede leer installer/cv/roto.zip");
  });
  C::Mostrar(forma);

  CajaVista vista;
  typename C::Contestador contestador([&](typename C::Manija caja) {
    vista = C::LeerCaja(caja);
    C::Capturar(caja, "informe-error.png");
    C::Responder(caja, ventana::DecisionError::Continuar);
  });
  C::Pulsar(forma, disenio::kBotonInstalar);

  ASSERT_TRUE(contestador.Contesto());
  EXPECT_EQ(vista.texto, "No se puede leer installer/cv/roto.zip");
  EXPECT_EQ(vista.titulo, "Error");
  EXPECT_TRUE(vista.deError);
  EXPECT_EQ(vista.botones, (std::vector<std::string>{"Terminar", "Continuar"}));
  EXPECT_FALSE(forma.Destruida());
  this->ComoEnLaTabla(forma, diseno::Estado::Listo);
  EXPECT_TRUE(C::Log(forma).empty());

  // Ready again: "Instalar" runs once more; a report closed without a
  // button counts as "Continuar".
  typename C::Contestador otra([](typename C::Manija caja) { C::CerrarCaja(caja); });
  C::Pulsar(forma, disenio::kBotonInstalar);
  EXPECT_TRUE(otra.Contesto());
  EXPECT_EQ(ejecuciones, 2);
  EXPECT_FALSE(forma.Destruida());
}

TYPED_TEST_P(EscenariosFormMain, TerminarDesdeElInformeCierraConCodigoDistintoDeCero) {
  using C = TypeParam;
  typename C::Forma forma([](const configuracion::Configuracion&) { throw std::runtime_error("roto"); });
  C::Mostrar(forma);
  typename C::Contestador contestador(
      [](typename C::Manija caja) { C::Responder(caja, ventana::DecisionError::Terminar); });
  C::Pulsar(forma, disenio::kBotonInstalar);
  ASSERT_TRUE(contestador.Contesto());
  EXPECT_TRUE(forma.Destruida());
  EXPECT_NE(forma.CodigoSalida(), 0);
}

// The not-found dialog runs inside the sequence: "Terminar" in an error
// report over it closes the dialog, the sequence goes no further, and the
// window ends the program as from its own report, with no exit from inside
// the dialog's loop (this test process goes on).
TYPED_TEST_P(EscenariosFormMain, TerminarDesdeElInformeDelDialogoCortaLaSecuenciaYCierraConCodigo1) {
  using C = TypeParam;
  bool siguio = false;
  typename C::Forma forma([&](const configuracion::Configuracion&) {
    ui().MostrarFormArduIde();
    siguio = true;
  });
  auto dialogo = C::NuevoDialogo(forma, [] () -> std::optional<std::string> { throw std::runtime_error("roto"); });
  typename C::Interfaz interfaz(forma, *dialogo);
  InstalarInterfaz(&interfaz);
  C::Mostrar(forma);

  // The report comes up over the dialog, both modal; the newest is answered.
  std::string informe;
  std::unique_ptr<typename C::Contestador> terminar;
  typename C::Contestador enDialogo([&](typename C::Manija) {
    terminar = std::make_unique<typename C::Contestador>([&](typename C::Manija caja) {
      informe = C::LeerCaja(caja).texto;
      C::Responder(caja, ventana::DecisionError::Terminar);
    });
    C::BuscarEnDialogo(*dialogo);
  });
  C::Pulsar(forma, disenio::kBotonInstalar);
  InstalarInterfaz(&this->guion);

  ASSERT_TRUE(enDialogo.Contesto());
  ASSERT_TRUE(terminar && terminar->Contesto());
  EXPECT_EQ(informe, "roto");
  EXPECT_FALSE(siguio);
  EXPECT_FALSE(dialogo->Visible());
  EXPECT_TRUE(forma.Destruida());
  EXPECT_EQ(forma.CodigoSalida(), 1);
}

REGISTER_TYPED_TEST_SUITE_P(EscenariosFormMain, AlCrearseQuedaListaConElLogVacioYElFocoEnElLog,
                            LeeElArchivoDeAjustesSoloAlMostrarseLaPrimeraVez, InstalarPasaDeListoAEjecutandoATerminado,
                            LaSecuenciaEscribeEnElLogPorLaInterfaz, CancelarYElCierreCierranLaVentanaEnEstadoListo,
                            ReturnEnEstadoListoNoCierra, UnErrorEnLaSecuenciaSeInformaYContinuarVuelveAListo,
                            TerminarDesdeElInformeCierraConCodigoDistintoDeCero,
                            TerminarDesdeElInformeDelDialogoCortaLaSecuenciaYCierraConCodigo1);

}  // namespace kova::prueba
