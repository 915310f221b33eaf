#include "fmain.h"

#include <stdexcept>

#include "informe_error.h"
#include "configuracion.h"
#include "interfaz_gtk.h"
#include "prueba_gui.h"
#include "sondas.h"

namespace kova::prueba {
namespace {

namespace disenio = diseno::formmain;


using gui::TFormMain;

class FormMainPrueba : public PruebaKova {
protected:
  void SetUp() override {
    PruebaKova::SetUp();
    Trabajar(tmp);
  }
};

TEST_F(FormMainPrueba, ComponentesEnSuLugarConSusTextosYFuentes) {
  TFormMain forma;
  forma.Mostrar();
  Asentar();

  EXPECT_STREQ(gtk_window_get_title(forma.Ventana()), "KOVA Installer");
  EXPECT_EQ(Lugar(gtk_bin_get_child(GTK_BIN(forma.Ventana()))), (Rect{0, 0, disenio::kAncho, disenio::kAlto}));

  ComprobarLugares({
      {Sonda(forma).Image1, disenio::kImage1},
      {Sonda(forma).Label1, disenio::kLabel1},
      {Sonda(forma).LabelVers, disenio::kLabelVers},
      {Sonda(forma).Memo1Marco, disenio::kMemo1},
      {Sonda(forma).BotonInstalar, disenio::kBotonInstalar},
      {Sonda(forma).BotonCancelar, disenio::kBotonCancelar},
  });

  EXPECT_EQ(TextoEtiqueta(Sonda(forma).Label1), "Installer");
  EXPECT_EQ(Fuente(Sonda(forma).Label1), (FuenteVista{"DejaVu Sans", 24, true}));
  EXPECT_EQ(ColorTexto(Sonda(forma).Label1), "#000000");
  EXPECT_EQ(TextoEtiqueta(Sonda(forma).LabelVers), "versión 1.2.9");
  EXPECT_EQ(Fuente(Sonda(forma).LabelVers), (FuenteVista{"DejaVu Sans", 13, true}));
  EXPECT_EQ(TextosDentro(Sonda(forma).BotonInstalar), std::vector<std::string>{"Instalar"});
  EXPECT_EQ(TextosDentro(Sonda(forma).BotonCancelar), std::vector<std::string>{"Cancelar"});
  EXPECT_EQ(TextosDentro(Sonda(forma).BotonCerrar), std::vector<std::string>{"Cerrar"});
  for (GtkWidget* boton : {Sonda(forma).BotonInstalar, Sonda(forma).BotonCancelar, Sonda(forma).BotonCerrar}) {
    EXPECT_EQ(Fuente(Buscar(boton, GTK_TYPE_LABEL)), (FuenteVista{"DejaVu Sans", 16, false}));
  }

  GdkPixbuf* icono = gtk_window_get_icon(forma.Ventana());
  ASSERT_NE(icono, nullptr);
  EXPECT_EQ(gdk_pixbuf_get_width(icono), 128);
  EXPECT_EQ(gdk_pixbuf_get_height(icono), 128);
  GdkPixbuf* logo = gtk_image_get_pixbuf(GTK_IMAGE(Sonda(forma).Image1));
  EXPECT_EQ(gdk_pixbuf_get_width(logo), 170);
  EXPECT_EQ(gdk_pixbuf_get_height(logo), 60);
  EXPECT_TRUE(gdk_pixbuf_get_has_alpha(logo));
}

TEST_F(FormMainPrueba, GlifosDeLosBotonesYSuSeparacion) {
  TFormMain forma;
  forma.Mostrar();
  Asentar();

  // "Instalar": the arrow after the caption, 15 px apart.
  GtkWidget* flecha = Buscar(Sonda(forma).BotonInstalar, GTK_TYPE_IMAGE);
  GtkWidget* instalar = Buscar(Sonda(forma).BotonInstalar, GTK_TYPE_LABEL);
  GdkPixbuf* dibujo = gtk_image_get_pixbuf(GTK_IMAGE(flecha));
  EXPECT_EQ(gdk_pixbuf_get_width(dibujo), 32);
  EXPECT_EQ(gdk_pixbuf_get_height(dibujo), 32);
  EXPECT_EQ(Lugar(flecha).x, Lugar(instalar).x + Lugar(instalar).ancho + 15);

  // "Cancelar": the stock glyph before the caption, 10 px apart.
  GtkWidget* glifo = Buscar(Sonda(forma).BotonCancelar, GTK_TYPE_IMAGE);
  GtkWidget* cancelar = Buscar(Sonda(forma).BotonCancelar, GTK_TYPE_LABEL);
  gchar* stock = nullptr;
  gtk_image_get_stock(GTK_IMAGE(glifo), &stock, nullptr);
  EXPECT_STREQ(stock, GTK_STOCK_CANCEL);
  EXPECT_EQ(Lugar(cancelar).x, Lugar(glifo).x + Lugar(glifo).ancho + 10);

  gtk_image_get_stock(GTK_IMAGE(Buscar(Sonda(forma).BotonCerrar, GTK_TYPE_IMAGE)), &stock, nullptr);
  EXPECT_STREQ(stock, GTK_STOCK_CLOSE);
}

TEST_F(FormMainPrueba, AlCrearseQuedaListaConElLogVacioYElFocoEnMemo1) {
  TFormMain forma;
  forma.Mostrar();
  Asentar();

  EXPECT_TRUE(GTK_WIDGET_VISIBLE(Sonda(forma).BotonInstalar));
  EXPECT_TRUE(GTK_WIDGET_VISIBLE(Sonda(forma).BotonCancelar));
  EXPECT_FALSE(GTK_WIDGET_VISIBLE(Sonda(forma).BotonCerrar));
  EXPECT_TRUE(gui::LineasDelLog(GTK_TEXT_VIEW(Sonda(forma).Memo1)).empty());
  EXPECT_FALSE(gtk_text_view_get_editable(GTK_TEXT_VIEW(Sonda(forma).Memo1)));
  EXPECT_EQ(gtk_window_get_focus(forma.Ventana()), Sonda(forma).Memo1);
  EXPECT_EQ(gtk_window_get_default_widget(forma.Ventana()), Sonda(forma).BotonCerrar);

  EXPECT_EQ(CadenaDeFoco(forma.Ventana()), (std::vector<GtkWidget*>{Sonda(forma).Memo1Marco, Sonda(forma).BotonInstalar,
                                                                    Sonda(forma).BotonCancelar, Sonda(forma).BotonCerrar}));
  Captura(forma.Ventana(), "gui-formmain-listo.png");
}

TEST_F(FormMainPrueba, LeeElArchivoDeAjustesSoloAlMostrarseLaPrimeraVez) {
  Escribir("kovaInstaller.ini", "[Installer]\nLastArduino=9.9.9\n");
  std::vector<std::string> vistos;
  TFormMain forma([&](const configuracion::Configuracion& leidos) { vistos.push_back(leidos.lastArduino); });
  Sonda(forma).BotonInstalarClick();  // not read before it is shown
  forma.Mostrar();
  Sonda(forma).BotonInstalarClick();

  Escribir("kovaInstaller.ini", "[Installer]\nLastArduino=7.7.7\n");
  gtk_widget_hide(GTK_WIDGET(forma.Ventana()));
  forma.Mostrar();
  Sonda(forma).BotonInstalarClick();
  EXPECT_EQ(vistos, (std::vector<std::string>{"1.8.15", "9.9.9", "9.9.9"}));
}

// What the buttons and the close box look like from inside a running
// sequence, taken once while it runs.
struct VistoDuranteLaEjecucion {
  bool instalarSensible = true;
  bool cancelarSensible = true;
  bool cierreIgnorado = false;
  int ejecuciones = 0;
};

gboolean PedirCierre(GtkWindow* ventana) {
  GdkEvent* evento = gdk_event_new(GDK_DELETE);
  evento->any.window = GDK_WINDOW(g_object_ref(GTK_WIDGET(ventana)->window));
  gboolean ignorado = FALSE;
  g_signal_emit_by_name(ventana, "delete-event", evento, &ignorado);
  gdk_event_free(evento);
  return ignorado;
}

TEST_F(FormMainPrueba, InstalarPasaDeListoAEjecutandoATerminado) {
  VistoDuranteLaEjecucion visto;
  TFormMain* forma = nullptr;
  TFormMain real([&](const configuracion::Configuracion&) {
    ++visto.ejecuciones;
    visto.instalarSensible = GTK_WIDGET_SENSITIVE(Sonda(*forma).BotonInstalar);
    visto.cancelarSensible = GTK_WIDGET_SENSITIVE(Sonda(*forma).BotonCancelar);
    visto.cierreIgnorado = PedirCierre(forma->Ventana());
    // Presses that slip through a repaint must neither nest a run nor close.
    gtk_button_clicked(GTK_BUTTON(Sonda(*forma).BotonInstalar));
    Sonda(*forma).BotonInstalarClick();
    Sonda(*forma).BotonCancelarClick();
  });
  forma = &real;
  real.Mostrar();
  Asentar();

  gtk_button_clicked(GTK_BUTTON(Sonda(real).BotonInstalar));
  Asentar();

  EXPECT_EQ(visto.ejecuciones, 1);
  EXPECT_FALSE(visto.instalarSensible);
  EXPECT_FALSE(visto.cancelarSensible);
  EXPECT_TRUE(visto.cierreIgnorado);
  EXPECT_FALSE(real.Destruida());

  EXPECT_FALSE(GTK_WIDGET_VISIBLE(Sonda(real).BotonInstalar));
  EXPECT_FALSE(GTK_WIDGET_VISIBLE(Sonda(real).BotonCancelar));
  EXPECT_TRUE(GTK_WIDGET_VISIBLE(Sonda(real).BotonCerrar));
  EXPECT_TRUE(GTK_WIDGET_SENSITIVE(Sonda(real).BotonCerrar));
  EXPECT_EQ(gtk_window_get_focus(real.Ventana()), Sonda(real).BotonCerrar);
  EXPECT_EQ(Lugar(Sonda(real).BotonCerrar), disenio::kBotonCerrar.lugar);

  gtk_button_clicked(GTK_BUTTON(Sonda(real).BotonCerrar));
  EXPECT_TRUE(real.Destruida());
  EXPECT_EQ(real.CodigoSalida(), 0);
}

TEST_F(FormMainPrueba, LaSecuenciaEscribeEnMemo1PorLaInterfazGtk) {
  TFormMain forma([](const configuracion::Configuracion&) {
    ui().LimpiarLog();
    ui().AgregarLinea("Detectando sistema operativo ...");
    ui().Repintar();
    ui().AgregarLinea("ERROR : La instalación ha fallado.");
  });
  gui::TFormArduIde dialogo(forma.Ventana());
  gui::InterfazGtk interfaz(forma, dialogo);
  InstalarInterfaz(&interfaz);
  forma.Mostrar();
  interfaz.AgregarLinea("una línea de antes");

  gtk_button_clicked(GTK_BUTTON(Sonda(forma).BotonInstalar));
  Asentar();

  EXPECT_EQ(gui::LineasDelLog(GTK_TEXT_VIEW(Sonda(forma).Memo1)),
            (std::vector<std::string>{"Detectando sistema operativo ...",
                                      "ERROR : La instalación ha fallado."}));
  EXPECT_TRUE(GTK_WIDGET_VISIBLE(Sonda(forma).BotonCerrar));
  EXPECT_FALSE(GTK_WIDGET_VISIBLE(Sonda(forma).BotonInstalar));
  Captura(forma.Ventana(), "gui-formmain-terminado.png");
  InstalarInterfaz(&guion);
}

TEST_F(FormMainPrueba, CancelarYElCierreCierranLaVentanaEnEstadoListo) {
  {
    TFormMain forma;
    forma.Mostrar();
    gtk_button_clicked(GTK_BUTTON(Sonda(forma).BotonCancelar));
    EXPECT_TRUE(forma.Destruida());
    EXPECT_EQ(forma.CodigoSalida(), 0);
  }
  {
    TFormMain forma;
    forma.Mostrar();
    Asentar();
    EXPECT_FALSE(PedirCierre(forma.Ventana()));
  }
}

TEST_F(FormMainPrueba, ReturnEnEstadoListoNoActivaElCerrarOculto) {
  TFormMain forma;
  forma.Mostrar();
  Asentar();
  EXPECT_FALSE(gtk_window_activate_default(forma.Ventana()));
  EXPECT_FALSE(forma.Destruida());
}

TEST_F(FormMainPrueba, UnErrorEnLaSecuenciaSeInformaYContinuarVuelveAListo) {
  int ejecuciones = 0;
  TFormMain forma([&](const configuracion::Configuracion&) {
    ++ejecuciones;
    throw std::runtime_error(ejecuciones == 1 ? "No se puede leer installer/cv/roto.zip"
                                              : "No se puede leer /tmp/M\xEDs/roto.zip");
  });
  forma.Mostrar();
  Asentar();

  std::string texto, titulo;
  GtkMessageType tipo = GTK_MESSAGE_OTHER;
  std::vector<std::string> botones;
  Contestador contestador([&](GtkWindow* caja) {
    texto = TextoCaja(caja);
    titulo = gtk_window_get_title(caja);
    tipo = TipoCaja(caja);
    for (GtkWidget* b : BotonesDe(caja)) botones.push_back(TextoBoton(b));
    Captura(caja, "gui-informe-error.png");
    gtk_dialog_response(GTK_DIALOG(caja), gui::kRespuestaContinuar);
  });
  gtk_button_clicked(GTK_BUTTON(Sonda(forma).BotonInstalar));

  ASSERT_TRUE(contestador.Contesto());
  EXPECT_EQ(texto, "No se puede leer installer/cv/roto.zip");
  EXPECT_EQ(titulo, "Error");
  EXPECT_EQ(tipo, GTK_MESSAGE_ERROR);
  EXPECT_EQ(botones, (std::vector<std::string>{"_Terminar", "_Continuar"}));

  EXPECT_FALSE(forma.Destruida());
  EXPECT_TRUE(GTK_WIDGET_VISIBLE(Sonda(forma).BotonInstalar));
  EXPECT_TRUE(GTK_WIDGET_SENSITIVE(Sonda(forma).BotonInstalar));
  EXPECT_TRUE(GTK_WIDGET_VISIBLE(Sonda(forma).BotonCancelar));
  EXPECT_TRUE(GTK_WIDGET_SENSITIVE(Sonda(forma).BotonCancelar));
  EXPECT_FALSE(GTK_WIDGET_VISIBLE(Sonda(forma).BotonCerrar));
  EXPECT_TRUE(gui::LineasDelLog(GTK_TEXT_VIEW(Sonda(forma).Memo1)).empty());

  // Ready again: "Instalar" runs once more. A file name in Latin-1 in the
  // report is shown as GLib shows file names.
  Contestador otra([&](GtkWindow* caja) {
    texto = TextoCaja(caja);
    gtk_dialog_response(GTK_DIALOG(caja), GTK_RESPONSE_DELETE_EVENT);
  });
  gtk_button_clicked(GTK_BUTTON(Sonda(forma).BotonInstalar));
  EXPECT_EQ(ejecuciones, 2);
  EXPECT_TRUE(MostradoComo(texto, "No se puede leer /tmp/M", "s/roto.zip"));
  EXPECT_FALSE(forma.Destruida());
}

// Pictures are decoded by their known type, never by guessing it from the
// data (which needs the desktop's MIME database); one that cannot be
// loaded leaves its place empty instead of stopping the installer.
TEST_F(FormMainPrueba, UnaImagenQueNoCargaDejaSuLugarVacio) {
  for (const char* nombre : {"logo.png", "icono.png", "flecha.png"}) {
    EXPECT_NE(gui::Imagen(nombre), nullptr) << nombre;
  }
  EXPECT_EQ(gui::Imagen("no-existe.png"), nullptr);
}

TEST_F(FormMainPrueba, TerminarDesdeElInformeCierraConCodigoDistintoDeCero) {
  TFormMain forma([](const configuracion::Configuracion&) { throw std::runtime_error("roto"); });
  forma.Mostrar();
  Contestador contestador(
      [](GtkWindow* caja) { gtk_dialog_response(GTK_DIALOG(caja), gui::kRespuestaTerminar); });
  gtk_button_clicked(GTK_BUTTON(Sonda(forma).BotonInstalar));
  ASSERT_TRUE(contestador.Contesto());
  EXPECT_TRUE(forma.Destruida());
  EXPECT_NE(forma.CodigoSalida(), 0);
}

// The not-found dialog runs inside the sequence: "Terminar" in an error
// report over it closes the dialog, the sequence goes no further, and the
// window ends the program as from its own report, with no exit from inside
// the dialog's loop (this test process goes on).
TEST_F(FormMainPrueba, TerminarDesdeElInformeDelDialogoCortaLaSecuenciaYCierraConCodigo1) {
  bool siguio = false;
  TFormMain forma([&](const configuracion::Configuracion&) {
    ui().MostrarFormArduIde();
    siguio = true;
  });
  gui::TFormArduIde dialogo(forma.Ventana(), [](const std::string&) {},
                            [](GtkWindow*) -> std::optional<std::string> { throw std::runtime_error("roto"); });
  gui::InterfazGtk interfaz(forma, dialogo);
  InstalarInterfaz(&interfaz);
  forma.Mostrar();
  Asentar();

  // The report comes up over the dialog, both modal; the newest is answered.
  std::string informe;
  std::unique_ptr<Contestador> terminar;
  Contestador enDialogo([&](GtkWindow*) {
    terminar = std::make_unique<Contestador>([&](GtkWindow* caja) {
      informe = TextoCaja(caja);
      gtk_dialog_response(GTK_DIALOG(caja), gui::kRespuestaTerminar);
    });
    gtk_button_clicked(GTK_BUTTON(Sonda(dialogo).BotonBuscar));
  });
  gtk_button_clicked(GTK_BUTTON(Sonda(forma).BotonInstalar));
  InstalarInterfaz(&guion);

  ASSERT_TRUE(enDialogo.Contesto());
  ASSERT_TRUE(terminar && terminar->Contesto());
  EXPECT_EQ(informe, "roto");
  EXPECT_FALSE(siguio);
  EXPECT_FALSE(dialogo.Visible());
  EXPECT_TRUE(forma.Destruida());
  EXPECT_EQ(forma.CodigoSalida(), 1);
}

}  // namespace
}  // namespace kova::prueba
