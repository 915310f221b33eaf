#include "fmain.h"

#include <map>
#include <string>
#include <vector>

#include "cajas.h"
#include "configuracion.h"
#include "farduide.h"
#include "informe_error.h"
#include "instalacion.h"
#include "interfaz_win32.h"
#include "plataforma/entorno.h"
#include "prueba_ventanas.h"
#include "sondas.h"

namespace kova::prueba {
namespace {

namespace disenio = diseno::formmain;


using win32::TFormMain;

class FormMainPrueba : public PruebaKova {
protected:
  void SetUp() override {
    PruebaKova::SetUp();
    Trabajar(tmp);
  }
};

// The window is drawn for 96 DPI; every check of places and sizes assumes
// the screen has that, as Wine's has unless told otherwise.
TEST_F(FormMainPrueba, ComponentesEnSuLugarConSusTextosYFuentes) {
  ASSERT_EQ(win32::Escalar(100), 100) << "the screen is not at 96 DPI";
  TFormMain forma;
  forma.Mostrar();
  Asentar();

  EXPECT_EQ(win32::TextoDe(forma.Ventana()), "KOVA Installer");
  EXPECT_EQ(Cliente(forma.Ventana()), (Lugar{0, 0, disenio::kAncho, disenio::kAlto}));
  // Centred on the screen.
  RECT ventana{}, trabajo{};
  GetWindowRect(forma.Ventana(), &ventana);
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &trabajo, 0);
  EXPECT_NEAR((ventana.left + ventana.right) / 2, (trabajo.left + trabajo.right) / 2, 1);
  EXPECT_NEAR((ventana.top + ventana.bottom) / 2, (trabajo.top + trabajo.bottom) / 2, 1);

  const std::pair<HWND, const diseno::Control&> casos[] = {
      {Sonda(forma).Image1, disenio::kImage1},
      {Sonda(forma).Label1, disenio::kLabel1},
      {Sonda(forma).LabelVers, disenio::kLabelVers},
      {Sonda(forma).Memo1, disenio::kMemo1},
      {Sonda(forma).BotonInstalar, disenio::kBotonInstalar},
      {Sonda(forma).BotonCancelar, disenio::kBotonCancelar},
      {Sonda(forma).BotonCerrar, disenio::kBotonCerrar},
  };
  for (const auto& [control, esperado] : casos) {
    EXPECT_EQ(win32::LugarEnPadre(control), win32::LugarDe(esperado)) << esperado.nombre;
  }

  // DejaVu Sans under Wine, which takes the host's fonts (the build's
  // dependencies install it); Windows lacks it and shows the desktop's own
  // face, Segoe UI.
  const std::wstring familia = plataforma::WineDeLaPlataforma() ? L"DejaVu Sans" : L"Segoe UI";
  EXPECT_EQ(win32::TextoDe(Sonda(forma).Label1), "Installer");
  EXPECT_EQ(FuenteDe(Sonda(forma).Label1), (FuenteVista{familia, 24, true}));
  EXPECT_EQ(win32::ColorTexto(Sonda(forma).Label1), RGB(0, 0, 0));
  EXPECT_EQ(win32::TextoDe(Sonda(forma).LabelVers), "versión 1.2.9");
  EXPECT_EQ(FuenteDe(Sonda(forma).LabelVers), (FuenteVista{familia, 13, true}));
  EXPECT_EQ(win32::ColorTexto(Sonda(forma).LabelVers), RGB(0, 0, 0));
  const std::pair<HWND, const char*> botones[] = {
      {Sonda(forma).BotonInstalar, "Instalar"}, {Sonda(forma).BotonCancelar, "Cancelar"}, {Sonda(forma).BotonCerrar, "Cerrar"}};
  for (const auto& [boton, texto] : botones) {
    EXPECT_EQ(win32::TextoDe(boton), texto);
    EXPECT_EQ(FuenteDe(boton), (FuenteVista{familia, 16, false})) << texto;
  }

  // The window's icons come from the program's icon, which holds a 128 × 128 picture.
  for (WPARAM cual : {ICON_BIG, ICON_SMALL}) {
    EXPECT_NE(SendMessageW(forma.Ventana(), WM_GETICON, cual, 0), 0) << cual;
  }
  HICON grande = static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1), IMAGE_ICON,
                                               128, 128, LR_DEFAULTCOLOR));
  ASSERT_NE(grande, nullptr);
  ICONINFO info{};
  ASSERT_TRUE(GetIconInfo(grande, &info));
  BITMAP mapa{};
  GetObjectW(info.hbmColor, sizeof mapa, &mapa);
  EXPECT_EQ(mapa.bmWidth, 128);
  EXPECT_EQ(mapa.bmHeight, 128);
  DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
  DestroyIcon(grande);
}

TEST_F(FormMainPrueba, ElLogoYLosGlifosSeVenDondeVan) {
  TFormMain forma;
  forma.Mostrar();
  Asentar();
  Captura(forma.Ventana(), "win32-formmain-listo.png");

  // The logo: the blue word-mark inside Image1, the orange bar under it,
  // the window's own background around it (drawn transparent).
  const COLORREF fondo = GetSysColor(COLOR_BTNFACE);
  EXPECT_TRUE(Parecido(PixelDe(forma.Ventana(), 24 + 85, 8 + 51), RGB(0xF5, 0x8C, 0x1A))) << "orange bar";
  EXPECT_TRUE(Parecido(PixelDe(forma.Ventana(), 25, 9), fondo)) << "transparent corner";

  // The glyphs where the layout puts them: the arrow after "Instalar", 15 px
  // from the caption, the cancel badge before "Cancelar", 10 px from it.
  struct Caso {
    HWND boton;
    SIZE glifo;
    int espacio;
    bool despues;
    COLORREF color;  // what the glyph's middle shows
  };
  const Caso casos[] = {
      {Sonda(forma).BotonInstalar, {32, 32}, 15, true, RGB(0x21, 0x9E, 0x33)},
      {Sonda(forma).BotonCancelar, {16, 16}, 10, false, RGB(0xFF, 0xFF, 0xFF)},
  };
  for (const Caso& caso : casos) {
    HDC dc = GetDC(caso.boton);
    HGDIOBJ antes = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(caso.boton, WM_GETFONT, 0, 0)));
    const std::wstring texto = win32::Ancho(win32::TextoDe(caso.boton));
    SIZE medida{};
    GetTextExtentPoint32W(dc, texto.c_str(), static_cast<int>(texto.size()), &medida);
    SelectObject(dc, antes);
    ReleaseDC(caso.boton, dc);
    RECT cara{};
    GetClientRect(caso.boton, &cara);
    const win32::Disposicion lugar = win32::Disponer(cara, medida, caso.glifo, caso.espacio, caso.despues);
    EXPECT_EQ(caso.despues ? lugar.glifo.left - lugar.texto.right : lugar.texto.left - lugar.glifo.right,
              caso.espacio);
    const Lugar boton = win32::LugarEnPadre(caso.boton);
    const int cx = boton.x + (lugar.glifo.left + lugar.glifo.right) / 2;
    const int cy = boton.y + (lugar.glifo.top + lugar.glifo.bottom) / 2;
    EXPECT_TRUE(Parecido(PixelDe(forma.Ventana(), cx, cy), caso.color, 40))
        << win32::TextoDe(caso.boton) << ": " << std::hex << PixelDe(forma.Ventana(), cx, cy);
  }
}

// The log is a read-only multi-line box with its scroll bar, "Cerrar" the
// dialog manager's default button, and Tab follows the table's order (the
// states themselves: escenarios_win32_test.cpp).
TEST_F(FormMainPrueba, ElLogEsDeSoloLecturaCerrarEsElBotonPorDefectoYTabSigueLaTabla) {
  TFormMain forma;
  forma.Mostrar();
  Asentar();

  EXPECT_TRUE(GetWindowLongPtrW(Sonda(forma).Memo1, GWL_STYLE) & ES_READONLY);
  EXPECT_TRUE(GetWindowLongPtrW(Sonda(forma).Memo1, GWL_STYLE) & ES_MULTILINE);
  EXPECT_TRUE(GetWindowLongPtrW(Sonda(forma).Memo1, GWL_STYLE) & WS_VSCROLL);
  EXPECT_EQ(LOWORD(SendMessageW(forma.Ventana(), DM_GETDEFID, 0, 0)), win32::kIdCerrar);

  // The tab stops in the dialog manager's order; Tab walks them.
  const std::map<std::string, HWND> controles = {{disenio::kMemo1.nombre, Sonda(forma).Memo1},
                                                 {disenio::kBotonInstalar.nombre, Sonda(forma).BotonInstalar},
                                                 {disenio::kBotonCancelar.nombre, Sonda(forma).BotonCancelar},
                                                 {disenio::kBotonCerrar.nombre, Sonda(forma).BotonCerrar}};
  std::vector<HWND> esperadas;
  for (const char* nombre : disenio::kOrdenTab) esperadas.push_back(controles.at(nombre));
  std::vector<HWND> paradas;
  for (HWND h = GetWindow(forma.Ventana(), GW_CHILD); h != nullptr; h = GetWindow(h, GW_HWNDNEXT)) {
    if (GetWindowLongPtrW(h, GWL_STYLE) & WS_TABSTOP) paradas.push_back(h);
  }
  EXPECT_EQ(paradas, esperadas);
  EXPECT_EQ(OrdenDeTabulacion(forma.Ventana()),
            (std::vector<HWND>{Sonda(forma).Memo1, Sonda(forma).BotonInstalar, Sonda(forma).BotonCancelar}));
  Tecla(forma.Ventana(), VK_TAB);
  Asentar();
  EXPECT_EQ(GetFocus(), Sonda(forma).BotonInstalar);
}

// While the sequence runs a disabled button shows a grey caption and the
// close box is greyed out; finished, the close box is back.
TEST_F(FormMainPrueba, DuranteLaEjecucionLosBotonesSeVenGrisesYElCierreEnGris) {
  bool instalarConTextoNegro = true, cierreGris = false;
  TFormMain* forma = nullptr;
  TFormMain real([&](const configuracion::Configuracion&) {
    instalarConTextoNegro =
        HayColorEn(forma->Ventana(), win32::LugarEnPadre(Sonda(*forma).BotonInstalar), RGB(0, 0, 0), 30);
    cierreGris = (GetMenuState(GetSystemMenu(forma->Ventana(), FALSE), SC_CLOSE, MF_BYCOMMAND) & MF_GRAYED) != 0;
  });
  forma = &real;
  real.Mostrar();
  Asentar();
  ASSERT_TRUE(HayColorEn(real.Ventana(), win32::LugarEnPadre(Sonda(real).BotonInstalar), RGB(0, 0, 0), 30));

  SendMessageW(Sonda(real).BotonInstalar, BM_CLICK, 0, 0);
  Asentar();

  EXPECT_FALSE(instalarConTextoNegro) << "a disabled button shows a grey caption";
  EXPECT_TRUE(cierreGris);
  EXPECT_FALSE(GetMenuState(GetSystemMenu(real.Ventana(), FALSE), SC_CLOSE, MF_BYCOMMAND) & MF_GRAYED);
}

// Escape from the log must not close the window either: this is no
// dialog box (Return: escenarios_win32_test.cpp).
TEST_F(FormMainPrueba, EscapeEnEstadoListoNoCierra) {
  TFormMain forma;
  forma.Mostrar();
  Asentar();
  ASSERT_EQ(GetFocus(), Sonda(forma).Memo1);
  Tecla(forma.Ventana(), VK_ESCAPE);
  Asentar();
  EXPECT_FALSE(forma.Destruida());
}

}  // namespace
}  // namespace kova::prueba
