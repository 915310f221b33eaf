/*
 * Checks the dialog that asks for the Arduino IDE's executable, and then how a link reaches the
 * desktop's browser. The fixture gives the dialog two callbacks, one that records the links opened
 * and one that answers for the file chooser, so those tests start neither. Steps that need the
 * dialog on screen are passed to Mostrar, which runs them inside the modal loop; they must close
 * the dialog, or ShowModal does not return. The browser test works differently: it runs the
 * program again as a child and reads what the handler wrote to a file.
 */
#include "farduide.h"

#include <gdk/gdkkeysyms.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "montaje.h"
#include "plataforma/entorno.h"
#include "prueba_gui.h"
#include "sondas.h"
#include "textos_ventanas.h"

namespace kova::prueba {
namespace {

namespace disenio = diseno::formarduide;


using gui::TFormArduIde;

// Each test gets a new dialog over a parent window that is never shown. The callbacks reach the
// fixture through this, so a test may replace elegir after SetUp and the next search uses the new
// answer.
class FormArduIdePrueba : public PruebaKova {
protected:
  void SetUp() override {
    PruebaKova::SetUp();
    padre = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
    dialogo = std::make_unique<TFormArduIde>(
        padre, [this](const std::string& d) { abiertos.push_back(d); },
        [this](GtkWindow* sobre) {
          // The chooser must open over the dialog and not over the dialog's parent.
          EXPECT_EQ(sobre, Sonda(*dialogo).FormArduIde);
          return elegir();
        });
  }
  void TearDown() override {
    // The dialog goes first, while the parent it was created over still exists.
    dialogo.reset();
    gtk_widget_destroy(GTK_WIDGET(padre));
    PruebaKova::TearDown();
  }

  // Shows the dialog modally; `dentro` runs once it is up.
  ResultadoModal Mostrar(std::function<void()> dentro) {
    // Has to be in place before ShowModal, which blocks until the dialog closes. Capturing by
    // reference is fine because this call outlasts the loop.
    Contestador contestador([&](GtkWindow*) {
      Asentar();
      dentro();
    });
    const ResultadoModal resultado = dialogo->ShowModal();
    // Without this check, a test whose steps were never run could pass unnoticed.
    EXPECT_TRUE(contestador.Contesto());
    EXPECT_FALSE(dialogo->Visible());
    return resultado;
  }

  GtkWindow* padre = nullptr;
  std::unique_ptr<TFormArduIde> dialogo;
  std::vector<std::string> abiertos;
  // What the file chooser answers.
  std::function<std::optional<std::string>()> elegir = [] { return std::nullopt; };
};

// The measures are taken inside Mostrar because GTK gives widgets their final places only once the
// window is shown.
TEST_F(FormArduIdePrueba, SeCreaOcultoYSeMuestraConSuDisenoExacto) {
  TFormArduIde& d = *dialogo;
  EXPECT_FALSE(d.Visible());
  Mostrar([&] {
    EXPECT_STREQ(gtk_window_get_title(Sonda(d).FormArduIde), "FormArduIde");
    EXPECT_FALSE(gtk_window_get_resizable(Sonda(d).FormArduIde));
    EXPECT_TRUE(gtk_window_get_modal(Sonda(d).FormArduIde));
    EXPECT_EQ(Lugar(gtk_bin_get_child(GTK_BIN(Sonda(d).FormArduIde))), (Rect{0, 0, disenio::kAncho, disenio::kAlto}));

    // Label2 and Label4 are measured through their parent, since that is the widget placed where
    // the design says.
    ComprobarLugares({
        {Sonda(d).Label1, disenio::kLabel1},
        {Sonda(d).Bevel1, disenio::kBevel1},
        {gtk_widget_get_parent(Sonda(d).Label2), disenio::kLabel2},
        {gtk_widget_get_parent(Sonda(d).Label4), disenio::kLabel4},
        {Sonda(d).Bevel2, disenio::kBevel2},
        {Sonda(d).Label3, disenio::kLabel3},
        {Sonda(d).BotonBuscar, disenio::kBotonBuscar},
        {Sonda(d).Edit1, disenio::kEdit1},
        {Sonda(d).BotonCancelar, disenio::kBotonCancelar},
        {Sonda(d).BotonContinuar, disenio::kBotonContinuar},
    });
    // The links keep their place and grow only when their address needs it.
    const LugarEsperado enlaces[] = {
        {Sonda(d).EnlaceDescargaCaja, disenio::kEnlaceDescarga},
        {Sonda(d).EnlaceInstruccionesCaja, disenio::kEnlaceInstrucciones},
    };
    for (const LugarEsperado& caso : enlaces) {
      const Rect visto = Lugar(caso.widget);
      const Rect& lugar = caso.control.lugar;
      const char* nombre = caso.control.nombre;
      // The width is set to 0 on both sides, so only position and height must match exactly. The
      // width has two lower limits instead: for a design width of 200 and a text asking for 230, a
      // link 230 wide passes and one 210 wide fails.
      EXPECT_EQ((Rect{visto.x, visto.y, 0, visto.alto}), (Rect{lugar.x, lugar.y, 0, lugar.alto})) << nombre;
      EXPECT_GE(visto.ancho, lugar.ancho) << nombre;
      GtkRequisition texto{};
      gtk_widget_size_request(gtk_bin_get_child(GTK_BIN(caso.widget)), &texto);
      EXPECT_GE(visto.ancho, texto.width) << nombre;
    }

    struct Texto {
      GtkWidget* etiqueta;
      const char* texto;
      int pixeles;
      const char* color;
    };
    const Texto textos[] = {
        {Sonda(d).Label1, "El programa ARDUINO IDE no fue encontrado !!", 19, "#800000"},
        {Sonda(d).Label2, "Si no lo tiene, proceda a descargarlo desde el siguiente enlace :", 15, ""},
        {Sonda(d).EnlaceDescarga, "https://www.arduino.cc/en/software", 15, "#FF0000"},
        {Sonda(d).Label4, "Una vez descargado proceda a instalarlo siguiendo las instrucciones :", 15, ""},
        {Sonda(d).EnlaceInstrucciones, "https://docs.arduino.cc/software/ide-v1/tutorials/Linux", 15,
         "#FF0000"},
        {Sonda(d).Label3,
         "Si ya está instalado por favor indique el camino completo donde se encuentra el "
         "archivo ejecutable de nombre \"arduino\" :",
         16, ""},
    };
    for (const Texto& t : textos) {
      EXPECT_EQ(TextoEtiqueta(t.etiqueta), t.texto);
      EXPECT_EQ(Fuente(t.etiqueta), (FuenteVista{"Sans", t.pixeles, false})) << t.texto;
      EXPECT_EQ(ColorTexto(t.etiqueta), t.color) << t.texto;
    }
    EXPECT_TRUE(gtk_label_get_line_wrap(GTK_LABEL(Sonda(d).Label3)));
    EXPECT_EQ(TextosDentro(Sonda(d).BotonBuscar), std::vector<std::string>{"Buscar"});
    EXPECT_EQ(TextosDentro(Sonda(d).BotonCancelar), std::vector<std::string>{"Cancel"});
    EXPECT_EQ(TextosDentro(Sonda(d).BotonContinuar), std::vector<std::string>{"Continuar"});
    EXPECT_STREQ(gtk_entry_get_text(GTK_ENTRY(Sonda(d).Edit1)), "");

    // The order counts, and it starts at Continuar. EnlaceInstruccionesCaja is not part of the
    // chain.
    EXPECT_EQ(CadenaDeFoco(Sonda(d).FormArduIde), (std::vector<GtkWidget*>{Sonda(d).BotonContinuar, Sonda(d).BotonCancelar, Sonda(d).Edit1,
                                                                     Sonda(d).EnlaceDescargaCaja, Sonda(d).BotonBuscar}));
    Captura(Sonda(d).FormArduIde, "gui-formarduide.png");
    d.Cerrar(ResultadoModal::Cancel);
  });
}

// One dialog is shown and closed four times, so this also proves that no way of closing spoils the
// next showing. Only Continuar gives Retry.
TEST_F(FormArduIdePrueba, CadaFormaDeCerrarDaSuResultado) {
  struct Caso {
    const char* como;
    std::function<void(TFormArduIde&)> cerrar;
    ResultadoModal esperado;
  };
  const Caso casos[] = {
      {"Continuar", [](TFormArduIde& d) { gtk_button_clicked(GTK_BUTTON(Sonda(d).BotonContinuar)); },
       ResultadoModal::Retry},
      {"Cancel", [](TFormArduIde& d) { gtk_button_clicked(GTK_BUTTON(Sonda(d).BotonCancelar)); },
       ResultadoModal::Cancel},
      {"Escape",
       [](TFormArduIde& d) {
         // With the focus in the entry, Escape has to work even though a child widget gets the key
         // first.
         gtk_widget_grab_focus(Sonda(d).Edit1);
         EXPECT_TRUE(gtk_test_widget_send_key(Sonda(d).Edit1, GDK_Escape, GdkModifierType(0)));
         Asentar();
       },
       ResultadoModal::Cancel},
      {"cierre",
       [](TFormArduIde& d) {
         GdkEvent* evento = gdk_event_new(GDK_DELETE);
         // The extra reference is the one gdk_event_free will release.
         evento->any.window = GDK_WINDOW(g_object_ref(GTK_WIDGET(Sonda(d).FormArduIde)->window));
         gtk_main_do_event(evento);
         gdk_event_free(evento);
       },
       ResultadoModal::Cancel},
  };
  for (const Caso& caso : casos) {
    EXPECT_EQ(Mostrar([&] { caso.cerrar(*dialogo); }), caso.esperado) << caso.como;
  }
}

TEST_F(FormArduIdePrueba, BuscarLlenaEdit1YElCaminoYCancelarLosVacia) {
  // One answer for each click on Buscar: a path, a cancelled choice and a path that is not UTF-8.
  // A fourth click would read an empty queue. The escape \xED ends before the "s", which is not a
  // hexadecimal digit.
  std::deque<std::optional<std::string>> elecciones = {"/opt/arduino-1.8.19/arduino",
                                                      std::nullopt, "/opt/M\xEDs/arduino"};
  elegir = [&] {
    auto e = elecciones.front();
    elecciones.pop_front();
    return e;
  };
  gtk_button_clicked(GTK_BUTTON(Sonda(*dialogo).BotonBuscar));
  EXPECT_STREQ(gtk_entry_get_text(GTK_ENTRY(Sonda(*dialogo).Edit1)), "/opt/arduino-1.8.19/arduino");
  EXPECT_EQ(dialogo->CaminoEjecutable(), "/opt/arduino-1.8.19/arduino");

  // Typing does not change the path that is handed back.
  gtk_entry_set_text(GTK_ENTRY(Sonda(*dialogo).Edit1), "/usr/bin/escrito-a-mano");
  EXPECT_EQ(dialogo->CaminoEjecutable(), "/opt/arduino-1.8.19/arduino");

  gtk_button_clicked(GTK_BUTTON(Sonda(*dialogo).BotonBuscar));
  EXPECT_STREQ(gtk_entry_get_text(GTK_ENTRY(Sonda(*dialogo).Edit1)), "");
  EXPECT_EQ(dialogo->CaminoEjecutable(), "");

  // A folder named in Latin-1: shown as GLib shows file names, handed back
  // byte for byte.
  gtk_button_clicked(GTK_BUTTON(Sonda(*dialogo).BotonBuscar));
  // Only the text around the odd byte is given, which leaves open how GLib shows the byte itself.
  // An entry holds UTF-8, so the dialog must keep the real path apart from it.
  EXPECT_TRUE(MostradoComo(gtk_entry_get_text(GTK_ENTRY(Sonda(*dialogo).Edit1)), "/opt/M", "s/arduino"));
  EXPECT_EQ(dialogo->CaminoEjecutable(), "/opt/M\xEDs/arduino");
}

// The second showing ends with Cancel, and the path chosen in the first is still handed back: only
// a cancelled search clears it.
TEST_F(FormArduIdePrueba, ElCaminoElegidoSigueAlMostrarseOtraVez) {
  elegir = [] { return std::optional<std::string>("/home/u/arduino"); };
  Mostrar([&] {
    gtk_button_clicked(GTK_BUTTON(Sonda(*dialogo).BotonBuscar));
    gtk_button_clicked(GTK_BUTTON(Sonda(*dialogo).BotonContinuar));
  });
  std::string visto;
  Mostrar([&] {
    visto = gtk_entry_get_text(GTK_ENTRY(Sonda(*dialogo).Edit1));
    gtk_button_clicked(GTK_BUTTON(Sonda(*dialogo).BotonCancelar));
  });
  EXPECT_EQ(visto, "/home/u/arduino");
  EXPECT_EQ(dialogo->CaminoEjecutable(), "/home/u/arduino");
}

TEST_F(FormArduIdePrueba, LosEnlacesAbrenSuTextoVisibleYElDialogoSigueAbierto) {
  bool seguiaAbierto = false;
  Mostrar([&] {
    PunteroA(Sonda(*dialogo).EnlaceDescargaCaja, 20, 10);
    // The coordinates belong to the dialog's window, so the link's own place is added: a link at x
    // 40 is clicked at 60. The second link is opened through its handler instead.
    gdk_test_simulate_button(GTK_WIDGET(Sonda(*dialogo).FormArduIde)->window,
                             Lugar(Sonda(*dialogo).EnlaceDescargaCaja).x + 20,
                             Lugar(Sonda(*dialogo).EnlaceDescargaCaja).y + 10, 1, GdkModifierType(0),
                             GDK_BUTTON_PRESS);
    gdk_test_simulate_button(GTK_WIDGET(Sonda(*dialogo).FormArduIde)->window,
                             Lugar(Sonda(*dialogo).EnlaceDescargaCaja).x + 20,
                             Lugar(Sonda(*dialogo).EnlaceDescargaCaja).y + 10, 1, GdkModifierType(0),
                             GDK_BUTTON_RELEASE);
    Asentar();
    Sonda(*dialogo).EnlaceInstruccionesClick();
    // Read before Cerrar, since afterwards the dialog is hidden in any case.
    seguiaAbierto = dialogo->Visible();
    dialogo->Cerrar(ResultadoModal::Cancel);
  });
  EXPECT_EQ(abiertos, (std::vector<std::string>{textos::kEnlaceDescarga, textos::kEnlaceInstruccionesLinux}));
  EXPECT_TRUE(seguiaAbierto);
}

// A link stays blue when the pointer moves on to a label or to the other link; both turn red again
// only over the frame. Hence the third pair is blue twice.
TEST_F(FormArduIdePrueba, ElPunteroPintaLosEnlacesDeAzulYElMarcoLosDevuelveARojo) {
  std::vector<std::pair<std::string, std::string>> colores;
  auto anotar = [&] {
    colores.emplace_back(ColorTexto(Sonda(*dialogo).EnlaceDescarga),
                         ColorTexto(Sonda(*dialogo).EnlaceInstrucciones));
  };
  Mostrar([&] {
    PunteroA(Sonda(*dialogo).EnlaceDescargaCaja, 10, 10);
    anotar();
    PunteroA(gtk_widget_get_parent(Sonda(*dialogo).Label4), 200, 9);
    anotar();
    PunteroA(Sonda(*dialogo).EnlaceInstruccionesCaja, 10, 9);
    anotar();
    PunteroA(Sonda(*dialogo).Bevel1, 600, 10);  // a free part of the frame
    anotar();
    dialogo->Cerrar(ResultadoModal::Cancel);
  });
  using P = std::pair<std::string, std::string>;
  EXPECT_EQ(colores, (std::vector<P>{{"#0000FF", "#FF0000"},
                                     {"#0000FF", "#FF0000"},
                                     {"#0000FF", "#0000FF"},
                                     {"#FF0000", "#FF0000"}}));
}

// A link opens in the desktop's handler for web addresses, which gets the
// user's environment: not the TZ the installer set for itself.
//
// GLib reads the XDG folders, and indexes the desktop's applications, once
// per process, so a test that runs after others in the same program cannot
// point it at a handler of its own. The test runs itself again, in a
// program whose desktop is only the test's: the system folders are the
// test's, the home folder the test program's own temporary one.
class Navegador : public PruebaKova {};

// Does two jobs: its presence tells the program that it is the child, and its value is the file
// the handler writes.
constexpr char kVariableDelHijo[] = "KOVA_NAVEGADOR_MARCA";

TEST_F(Navegador, ElManejadorDeDireccionesRecibeElEntornoDelUsuario) {
  if (const char* marca = std::getenv(kVariableDelHijo)) {
    // The program run again opens the link as the installer does, and
    // waits for the handler.
    plataforma::LeerZonaHorariaUnaVez();
    gui::AbrirEnNavegador("https://example.org/kova");
    // Waits at most 500 times 20 ms, 10 seconds. The child checks nothing itself; if the handler
    // never wrote, the parent's comparison fails.
    for (int i = 0; i < 500 && Leer(marca).empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return;
  }
  const std::string marca = Ruta("recibido.txt");
  // Without a colon, ${TZ-sin valor} gives the default only when TZ is unset; a TZ set to nothing
  // would print as empty and fail the test.
  const std::string manejador =
      Escribir("navegador.sh", "#!/bin/sh\nprintf '%s|%s' \"${TZ-sin valor}\" \"$1\" > '" + marca + "'\n", 0755);
  Escribir("datos/applications/kova-navegador.desktop",
           "[Desktop Entry]\nType=Application\nName=Navegador\nExec=" + manejador +
               " %u\nMimeType=x-scheme-handler/https;\n");
  Escribir("config/mimeapps.list", "[Default Applications]\nx-scheme-handler/https=kova-navegador.desktop\n");
  Variable(kVariableDelHijo, marca);
  Variable("XDG_DATA_DIRS", Ruta("datos"));
  Variable("XDG_CONFIG_DIRS", Ruta("config"));
  // Starts the child with no TZ, so any value the handler saw would come from the program itself.
  Variable("TZ", std::nullopt);
  // The test's own PATH holds only its fake programs; the test program
  // needs the system's to clean up after itself.
  Variable("PATH", "/usr/bin:/bin");
  const auto* prueba = ::testing::UnitTest::GetInstance()->current_test_info();
  // Limits the child to this one test; the name comes from GoogleTest, so it follows a renaming.
  const std::string filtro = std::string("--gtest_filter=") + prueba->test_suite_name() + "." + prueba->name();
  const int estado = EnHijo([&] {
    // A fork alone would inherit what GLib has already read, so the program is loaded afresh, with
    // the variables set above. execl returns only on failure, and 127 then fails the assertion
    // below.
    execl("/proc/self/exe", "kova_gui_tests", filtro.c_str(), static_cast<char*>(nullptr));
    return 127;
  });
  ASSERT_EQ(estado, 0) << QuePaso(estado);
  EXPECT_EQ(Leer(marca), "sin valor|https://example.org/kova");
}

}  // namespace
}  // namespace kova::prueba
