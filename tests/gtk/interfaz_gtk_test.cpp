/*
 * Runs gui::InterfazGtk on a visible main window and checks its log, waits, cursor, message boxes
 * and dialogs through the widgets they produce. Calls that open a modal box block until it is
 * answered, so a test arms a Contestador first; its timer fires inside the modal loop, where the
 * callback records what the box shows and closes it. The blocked call then returns, and the test
 * compares its result with what was recorded.
 */
#include "interfaz_gtk.h"

#include <chrono>
#include <functional>

#include "prueba_gui.h"
#include "sondas.h"
#include "ejecutor.h"

namespace kova::prueba {
namespace {

class InterfazGtkPrueba : public PruebaKova {
protected:
  void SetUp() override {
    PruebaKova::SetUp();
    Trabajar(tmp);
    // The window must be shown and settled before a test starts: the cursor test needs its
    // GdkWindow, and the scrolling test needs real sizes.
    forma.Mostrar();
    Asentar();
  }

  gui::TFormMain forma;
  // What the dialog's file chooser answers; no link opens a browser.
  std::function<std::optional<std::string>()> elegir = [] { return std::nullopt; };
  // The chooser callback reads elegir when it is called, not when the dialog is built, so a test
  // can assign another answer at any time before pressing the search button.
  gui::TFormArduIdeDiferido dialogo{forma.Ventana(), [](const std::string&) {},
                                    [this](GtkWindow*) { return elegir(); }};
  // Declared last because it is built from the form and the dialog; members are destroyed in
  // reverse order, so it goes away before both.
  gui::InterfazGtk interfaz{forma, dialogo};
};

TEST_F(InterfazGtkPrueba, ElLogRecibeLineasEnterasYSeLimpia) {
  interfaz.AgregarLinea("Detectando sistema operativo ...");
  interfaz.AgregarLinea("-- Linux 64 bits");
  interfaz.AgregarLinea("");
  interfaz.AgregarLinea("Instalación terminada OK.");
  // The empty string counts as a line of its own, and no extra empty line follows the last one.
  EXPECT_EQ(gui::LineasDelLog(GTK_TEXT_VIEW(Sonda(forma).Memo1)),
            (std::vector<std::string>{"Detectando sistema operativo ...", "-- Linux 64 bits", "",
                                      "Instalación terminada OK."}));
  interfaz.LimpiarLog();
  EXPECT_TRUE(gui::LineasDelLog(GTK_TEXT_VIEW(Sonda(forma).Memo1)).empty());
  interfaz.AgregarLinea("otra");
  // After clearing, the first line goes to the top with no blank line before it.
  EXPECT_EQ(gui::LineasDelLog(GTK_TEXT_VIEW(Sonda(forma).Memo1)), std::vector<std::string>{"otra"});

  // A folder named in Latin-1 is shown as GLib shows file names.
  interfaz.AgregarLinea("-- OK sketchbook ubicado en /tmp/M\xEDs Sketches");
  interfaz.AgregarLinea("Instalando librería Corvane ...");
  const std::vector<std::string> lineas = gui::LineasDelLog(GTK_TEXT_VIEW(Sonda(forma).Memo1));
  // "otra" is still there, so the two new lines are at indexes 1 and 2; the assertion protects
  // those accesses.
  ASSERT_EQ(lineas.size(), 3u);
  // The byte ED is not valid UTF-8 on its own. MostradoComo wants valid text with something
  // between the two ends, so silently dropping the byte would fail as well.
  EXPECT_TRUE(MostradoComo(lineas[1], "-- OK sketchbook ubicado en /tmp/M", "s Sketches"));
  EXPECT_EQ(lineas[2], "Instalando librería Corvane ...");
}

TEST_F(InterfazGtkPrueba, ElLogSigueALaUltimaLinea) {
  // Enough lines to overflow the visible part of the log.
  for (int i = 0; i < 200; ++i) interfaz.AgregarLinea("línea " + std::to_string(i));
  interfaz.Repintar();
  Asentar();
  GtkAdjustment* barra =
      gtk_scrolled_window_get_vadjustment(GTK_SCROLLED_WINDOW(Sonda(forma).Memo1Marco));
  // Guards the next check: if everything fitted on one page, the bottom would be position 0 and
  // the log would pass without scrolling.
  EXPECT_GT(gtk_adjustment_get_upper(barra), gtk_adjustment_get_page_size(barra));
  // An adjustment at its end stands at upper minus page size: with 3000 and 200 that is 2800, give
  // or take one pixel.
  EXPECT_NEAR(gtk_adjustment_get_value(barra),
              gtk_adjustment_get_upper(barra) - gtk_adjustment_get_page_size(barra), 1.0);
}

// A timer of the window stands for its events (repaints, the desktop's
// pings): it must keep firing through a pause and through the wait for a
// program, and each wait still lasts as long as it did.
TEST_F(InterfazGtkPrueba, PausasYProgramasEsperadosDuranLoMismoYLaVentanaSigueAtendiendo) {
  // The sisop calls take no interface argument, so this one is installed for them; guion is put
  // back at the end, before interfaz is destroyed.
  InstalarInterfaz(&interfaz);
  // Sleeps as long as the 300 ms pause, so one lower limit serves the three cases.
  Falso("lento", "sleep 0.3; echo fin");
  struct Caso {
    const char* nombre;
    std::function<void()> esperar;
  };
  std::string salida;
  const Caso casos[] = {
      {"pause", [&] { interfaz.Esperar(300); }},
      {"waited program", [] { sisop::EjecutarComando("lento", true); }},
      {"captured program", [&] { salida = sisop::EjecutarYLeer("lento").salida; }},
  };
  for (const Caso& caso : casos) {
    int disparos = 0;
    // The plus sign turns the lambda into the plain function pointer that GLib expects; it cannot
    // capture, so the counter travels as user data. Returning TRUE keeps the timer running.
    const guint reloj = g_timeout_add(20, +[](gpointer n) -> gboolean {
      ++*static_cast<int*>(n);
      return TRUE;
    }, &disparos);
    const auto inicio = std::chrono::steady_clock::now();
    caso.esperar();
    const auto duracion = std::chrono::steady_clock::now() - inicio;
    // The timer holds a pointer to disparos, so it must be removed before that variable goes out
    // of scope.
    g_source_remove(reloj);
    EXPECT_GE(duracion, std::chrono::milliseconds(300)) << caso.nombre;
    // Only a wait that never ends, or one taken in seconds for milliseconds,
    // is caught here: a loaded machine stretches any pause.
    EXPECT_LT(duracion, Holgado(std::chrono::seconds(10))) << caso.nombre;
    // About 15 firings fit in 300 ms at 20 ms each; asking for 5 tolerates a slow machine, while a
    // blocked event loop would give almost none.
    EXPECT_GE(disparos, 5) << caso.nombre;
  }
  EXPECT_EQ(salida, "fin\n");
  InstalarInterfaz(&guion);
}

TEST_F(InterfazGtkPrueba, CursorOcupadoPoneYQuitaElReloj) {
  GdkWindow* ventana = GTK_WIDGET(forma.Ventana())->window;
  interfaz.CursorOcupado(true);
  GdkCursor* cursor = gdk_window_get_cursor(ventana);
  ASSERT_NE(cursor, nullptr);
  EXPECT_EQ(gdk_cursor_get_cursor_type(cursor), GDK_WATCH);
  interfaz.CursorOcupado(false);
  // A null cursor means the window uses its parent's again, so the watch is removed and not
  // replaced by another shape.
  EXPECT_EQ(gdk_window_get_cursor(ventana), nullptr);
}

struct CasoCaja {
  std::vector<Boton> botones;
  int pulsado;  // index into botones, -1: closed without a button
  Boton esperado;
};

TEST_F(InterfazGtkPrueba, MessageDlgMuestraTituloTextoTipoYBotonesEnOrden) {
  const CasoCaja casos[] = {
      {{Boton::Ok}, 0, Boton::Ok},
      {{Boton::Ok, Boton::Cancel}, 1, Boton::Cancel},
      {{Boton::Yes, Boton::No, Boton::Cancel}, 0, Boton::Yes},
      {{Boton::Yes, Boton::No, Boton::Cancel}, 1, Boton::No},
      {{Boton::Retry, Boton::Cancel}, 0, Boton::Retry},
      {{Boton::Yes, Boton::No}, -1, Boton::Ninguno},
  };
  for (const CasoCaja& caso : casos) {
    std::string titulo, texto;
    GtkMessageType tipo = GTK_MESSAGE_OTHER;
    std::size_t cuantos = 0;
    Contestador contestador([&](GtkWindow* caja) {
      titulo = gtk_window_get_title(caja);
      texto = TextoCaja(caja);
      tipo = TipoCaja(caja);
      // BotonesDe sorts by screen position while pulsado indexes the requested list, so a correct
      // answer also proves that the buttons appear in the requested order. With Yes, No, Cancel,
      // clicking index 1 must return No.
      auto botones = BotonesDe(caja);
      cuantos = botones.size();
      if (caso.pulsado < 0) {
        // Imitates closing the box from its title bar, which must give Boton::Ninguno and not one
        // of the offered buttons.
        gtk_dialog_response(GTK_DIALOG(caja), GTK_RESPONSE_DELETE_EVENT);
      } else {
        gtk_button_clicked(GTK_BUTTON(botones.at(static_cast<std::size_t>(caso.pulsado))));
      }
    });
    // Someone answers at the window: the unattended answer plays no part.
    const Boton respuesta =
        interfaz.MessageDlg("Aviso", "Primera línea\rSegunda línea\r\nTercera",
                            TipoMensaje::Advertencia, caso.botones, caso.botones.back());
    ASSERT_TRUE(contestador.Contesto());
    EXPECT_EQ(respuesta, caso.esperado) << caso.pulsado;
    EXPECT_EQ(titulo, "Aviso");
    // A lone \r and the pair \r\n each become a single \n, so the text keeps three lines with no
    // blank one between them.
    EXPECT_EQ(texto, "Primera línea\nSegunda línea\nTercera");
    EXPECT_EQ(tipo, GTK_MESSAGE_WARNING);
    EXPECT_EQ(cuantos, caso.botones.size());
  }
}

TEST_F(InterfazGtkPrueba, LosTiposDeCajaSeVenComoTalesYShowMessageSoloTieneOk) {
  const std::pair<TipoMensaje, GtkMessageType> tipos[] = {
      {TipoMensaje::Informacion, GTK_MESSAGE_INFO},
      {TipoMensaje::Advertencia, GTK_MESSAGE_WARNING},
      {TipoMensaje::Error, GTK_MESSAGE_ERROR},
      {TipoMensaje::Confirmacion, GTK_MESSAGE_QUESTION},
  };
  for (const auto& [nuestro, gtk] : tipos) {
    // Starts with a type that no case expects, so a box that was never seen fails the comparison.
    GtkMessageType visto = GTK_MESSAGE_OTHER;
    std::string titulo;
    Contestador contestador([&](GtkWindow* caja) {
      visto = TipoCaja(caja);
      titulo = gtk_window_get_title(caja);
      gtk_dialog_response(GTK_DIALOG(caja), GTK_RESPONSE_DELETE_EVENT);
    });
    interfaz.MessageDlg("", "x", nuestro, {Boton::Ok}, Boton::Ok);
    EXPECT_EQ(visto, gtk);
    EXPECT_EQ(titulo, "KOVA Installer") << "a box with no title of its own";
  }

  std::vector<GtkWidget*> botones;
  std::string texto;
  Contestador contestador([&](GtkWindow* caja) {
    botones = BotonesDe(caja);
    texto = TextoCaja(caja);
    gtk_button_clicked(GTK_BUTTON(botones.at(0)));
  });
  interfaz.ShowMessage("Hecho.\rListo.");
  ASSERT_TRUE(contestador.Contesto());
  // Only the count is used here, as the widgets may be gone once the box has closed.
  EXPECT_EQ(botones.size(), 1u);
  EXPECT_EQ(texto, "Hecho.\nListo.");

  // Each Contestador answers one box and then stops its timer, so the second message needs a new
  // one.
  Contestador latin1([&](GtkWindow* caja) {
    texto = TextoCaja(caja);
    gtk_dialog_response(GTK_DIALOG(caja), GTK_RESPONSE_DELETE_EVENT);
  });
  interfaz.ShowMessage("No existe /tmp/M\xEDs Sketches\rFin.");
  ASSERT_TRUE(latin1.Contesto());
  EXPECT_TRUE(MostradoComo(texto, "No existe /tmp/M", "s Sketches\nFin."));
}

TEST_F(InterfazGtkPrueba, AbrirArchivoDevuelveElElegidoONadaYUsaElFiltro) {
  // The file is really created, so that the chooser has something to select.
  const std::string elegido = Escribir("prefs/preferences.txt", "sketchbook.path=/x\n");
  std::vector<std::string> filtros;
  Contestador acepta([&](GtkWindow* ventana) {
    GSList* lista = gtk_file_chooser_list_filters(GTK_FILE_CHOOSER(ventana));
    for (GSList* f = lista; f; f = f->next) filtros.push_back(gtk_file_filter_get_name(GTK_FILE_FILTER(f->data)));
    // Frees only the list; the filters still belong to the chooser.
    g_slist_free(lista);
    gtk_file_chooser_set_filename(GTK_FILE_CHOOSER(ventana), elegido.c_str());
    // The chooser loads folders asynchronously, so the selection gets ten rounds of events, at
    // least 200 ms, before the box is accepted.
    Asentar(10);
    gtk_dialog_response(GTK_DIALOG(ventana), GTK_RESPONSE_ACCEPT);
  });
  EXPECT_EQ(interfaz.AbrirArchivo("Text files|*.txt"), elegido);
  // The part before the bar is the name shown for the filter.
  EXPECT_EQ(filtros, std::vector<std::string>{"Text files"});

  Contestador cancela(
      [](GtkWindow* ventana) { gtk_dialog_response(GTK_DIALOG(ventana), GTK_RESPONSE_CANCEL); });
  EXPECT_EQ(interfaz.AbrirArchivo(""), std::nullopt);
}

TEST_F(InterfazGtkPrueba, ElDialogoDeArduinoSeMuestraPorLaInterfazYGuardaElCamino) {
  elegir = [] { return std::optional<std::string>("/opt/arduino/arduino"); };
  Contestador contestador([&](GtkWindow*) {
    // Order matters: the search stores the path that elegir returns at once, and only then does
    // the second button end the dialog with Retry.
    gtk_button_clicked(GTK_BUTTON(Sonda(dialogo.Dialogo()).BotonBuscar));
    gtk_button_clicked(GTK_BUTTON(Sonda(dialogo.Dialogo()).BotonContinuar));
  });
  EXPECT_EQ(interfaz.MostrarFormArduIde(), ResultadoModal::Retry);
  EXPECT_EQ(interfaz.CaminoEjecutable(), "/opt/arduino/arduino");
}

}  // namespace
}  // namespace kova::prueba
