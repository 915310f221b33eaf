/*
 * Builds the main window on a real display and reads its GTK widgets back to compare them with the
 * constants in diseno::formmain. The tests that need a window create their own TFormMain, show it
 * and let Asentar run the pending events, because positions and sizes are only meaningful after
 * layout. Sonda gives them the form's controls, and the helpers of prueba_gui.h turn widgets into
 * comparable values. The picture test opens no window and calls gui::Imagen directly.
 */
#include "fmain.h"

#include <map>
#include <string>
#include <vector>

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
  // The content must start at 0,0 and fill the design size: Lugar measures from the toplevel, so
  // any border here would shift every control away from its coordinates in the table.
  EXPECT_EQ(Lugar(gtk_bin_get_child(GTK_BIN(forma.Ventana()))), (Rect{0, 0, disenio::kAncho, disenio::kAlto}));

  // The log is measured by Memo1Marco, its scrolled window, not by the text view. BotonCerrar has
  // no place compared here, only its caption and font below.
  ComprobarLugares({
      {Sonda(forma).Image1, disenio::kImage1},
      {Sonda(forma).Label1, disenio::kLabel1},
      {Sonda(forma).LabelVers, disenio::kLabelVers},
      {Sonda(forma).Memo1Marco, disenio::kMemo1},
      {Sonda(forma).BotonInstalar, disenio::kBotonInstalar},
      {Sonda(forma).BotonCancelar, disenio::kBotonCancelar},
  });

  EXPECT_EQ(TextoEtiqueta(Sonda(forma).Label1), "Installer");
  // The size is Pango units divided by PANGO_SCALE, so 24576 / 1024 gives 24; the last value is
  // the italic flag.
  EXPECT_EQ(Fuente(Sonda(forma).Label1), (FuenteVista{"DejaVu Sans", 24, true}));
  // ColorTexto returns "" when no colour was set, so this passes only if black was set explicitly,
  // not inherited from the theme.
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
  // Stops the test here, since the size checks that follow need a picture.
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
  // Both places are relative to the toplevel, so they can be compared directly: a caption at x 40
  // that is 70 wide needs the arrow at 125.
  EXPECT_EQ(Lugar(flecha).x, Lugar(instalar).x + Lugar(instalar).ancho + 15);

  // "Cancelar": the stock glyph before the caption, 10 px apart.
  GtkWidget* glifo = Buscar(Sonda(forma).BotonCancelar, GTK_TYPE_IMAGE);
  GtkWidget* cancelar = Buscar(Sonda(forma).BotonCancelar, GTK_TYPE_LABEL);
  gchar* stock = nullptr;
  // The name returned belongs to the image and must not be freed, which is why one pointer serves
  // both buttons.
  gtk_image_get_stock(GTK_IMAGE(glifo), &stock, nullptr);
  EXPECT_STREQ(stock, GTK_STOCK_CANCEL);
  EXPECT_EQ(Lugar(cancelar).x, Lugar(glifo).x + Lugar(glifo).ancho + 10);

  gtk_image_get_stock(GTK_IMAGE(Buscar(Sonda(forma).BotonCerrar, GTK_TYPE_IMAGE)), &stock, nullptr);
  EXPECT_STREQ(stock, GTK_STOCK_CLOSE);
}

// The log is read-only, "Cerrar" the default button, and Tab follows the
// table's order (the states themselves: escenarios_gtk_test.cpp).
TEST_F(FormMainPrueba, ElLogNoSeEditaCerrarEsElBotonPorDefectoYTabSigueLaTabla) {
  TFormMain forma;
  forma.Mostrar();
  Asentar();

  EXPECT_FALSE(gtk_text_view_get_editable(GTK_TEXT_VIEW(Sonda(forma).Memo1)));
  EXPECT_EQ(gtk_window_get_default_widget(forma.Ventana()), Sonda(forma).BotonCerrar);
  // Turns the table's control names into widgets. The keys are strings, so names match by content
  // and not by address, and at() throws if the Tab order names a control that has no entry here.
  const std::map<std::string, GtkWidget*> widgets = {{disenio::kMemo1.nombre, Sonda(forma).Memo1Marco},
                                                     {disenio::kBotonInstalar.nombre, Sonda(forma).BotonInstalar},
                                                     {disenio::kBotonCancelar.nombre, Sonda(forma).BotonCancelar},
                                                     {disenio::kBotonCerrar.nombre, Sonda(forma).BotonCerrar}};
  std::vector<GtkWidget*> esperada;
  for (const char* nombre : disenio::kOrdenTab) esperada.push_back(widgets.at(nombre));
  // CadenaDeFoco returns an empty list when no focus chain was set, so relying on GTK's default
  // order fails too.
  EXPECT_EQ(CadenaDeFoco(forma.Ventana()), esperada);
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

}  // namespace
}  // namespace kova::prueba
