#include "fmain.h"

#include <memory>
#include <stdexcept>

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

TEST_F(FormMainPrueba, AlCrearseQuedaListaConElLogVacioYElFocoEnMemo1) {
  TFormMain forma;
  forma.Mostrar();
  Asentar();

  EXPECT_TRUE(IsWindowVisible(Sonda(forma).BotonInstalar));
  EXPECT_TRUE(IsWindowVisible(Sonda(forma).BotonCancelar));
  EXPECT_FALSE(IsWindowVisible(Sonda(forma).BotonCerrar));
  EXPECT_TRUE(win32::LineasDelLog(Sonda(forma).Memo1).empty());
  EXPECT_TRUE(GetWindowLongPtrW(Sonda(forma).Memo1, GWL_STYLE) & ES_READONLY);
  EXPECT_TRUE(GetWindowLongPtrW(Sonda(forma).Memo1, GWL_STYLE) & ES_MULTILINE);
  EXPECT_TRUE(GetWindowLongPtrW(Sonda(forma).Memo1, GWL_STYLE) & WS_VSCROLL);
  EXPECT_EQ(GetFocus(), Sonda(forma).Memo1);
  EXPECT_EQ(LOWORD(SendMessageW(forma.Ventana(), DM_GETDEFID, 0, 0)), win32::kIdCerrar);

  // The tab stops in the dialog manager's order; Tab walks them.
  std::vector<HWND> paradas;
  for (HWND h = GetWindow(forma.Ventana(), GW_CHILD); h != nullptr; h = GetWindow(h, GW_HWNDNEXT)) {
    if (GetWindowLongPtrW(h, GWL_STYLE) & WS_TABSTOP) paradas.push_back(h);
  }
  EXPECT_EQ(paradas, (std::vector<HWND>{Sonda(forma).Memo1, Sonda(forma).BotonInstalar, Sonda(forma).BotonCancelar,
                                        Sonda(forma).BotonCerrar}));
  EXPECT_EQ(OrdenDeTabulacion(forma.Ventana()),
            (std::vector<HWND>{Sonda(forma).Memo1, Sonda(forma).BotonInstalar, Sonda(forma).BotonCancelar}));
  Tecla(forma.Ventana(), VK_TAB);
  Asentar();
  EXPECT_EQ(GetFocus(), Sonda(forma).BotonInstalar);
}

TEST_F(FormMainPrueba, LeeElArchivoDeAjustesSoloAlMostrarseLaPrimeraVez) {
  Escribir("kovaInstaller.ini", "[Installer]\nLastArduino=9.9.9\n");
  std::vector<std::string> vistos;
  TFormMain forma([&](const configuracion::Configuracion& leidos) { vistos.push_back(leidos.lastArduino); });
  Sonda(forma).BotonInstalarClick();  // not read before it is shown
  forma.Mostrar();
  Sonda(forma).BotonInstalarClick();

  Escribir("kovaInstaller.ini", "[Installer]\nLastArduino=7.7.7\n");
  ShowWindow(forma.Ventana(), SW_HIDE);
  forma.Mostrar();
  Sonda(forma).BotonInstalarClick();
  EXPECT_EQ(vistos, (std::vector<std::string>{"1.8.15", "9.9.9", "9.9.9"}));
}

// What the buttons and the close box look like from inside a running
// sequence, taken once while it runs.
struct VistoDuranteLaEjecucion {
  bool instalarActivo = true;
  bool instalarConTextoNegro = true;
  bool cancelarActivo = true;
  bool cierreGris = false;
  bool sigueViva = false;
  int ejecuciones = 0;
};

TEST_F(FormMainPrueba, InstalarPasaDeListoAEjecutandoATerminado) {
  VistoDuranteLaEjecucion visto;
  TFormMain* forma = nullptr;
  TFormMain real([&](const configuracion::Configuracion&) {
    ++visto.ejecuciones;
    visto.instalarActivo = IsWindowEnabled(Sonda(*forma).BotonInstalar);
    visto.instalarConTextoNegro = HayColorEn(forma->Ventana(), win32::LugarEnPadre(Sonda(*forma).BotonInstalar), RGB(0, 0, 0), 30);
    visto.cancelarActivo = IsWindowEnabled(Sonda(*forma).BotonCancelar);
    visto.cierreGris = (GetMenuState(GetSystemMenu(forma->Ventana(), FALSE), SC_CLOSE, MF_BYCOMMAND) &
                        MF_GRAYED) != 0;
    // The close box, Alt+F4 and presses that slip through a repaint must
    // neither nest a run nor close the window.
    SendMessageW(forma->Ventana(), WM_SYSCOMMAND, SC_CLOSE, 0);
    SendMessageW(forma->Ventana(), WM_CLOSE, 0, 0);
    SendMessageW(Sonda(*forma).BotonInstalar, BM_CLICK, 0, 0);
    Sonda(*forma).BotonInstalarClick();
    Sonda(*forma).BotonCancelarClick();
    Asentar();
    visto.sigueViva = IsWindow(forma->Ventana()) && !forma->Destruida();
  });
  forma = &real;
  real.Mostrar();
  Asentar();
  SetFocus(Sonda(real).BotonInstalar);
  ASSERT_TRUE(HayColorEn(real.Ventana(), win32::LugarEnPadre(Sonda(real).BotonInstalar), RGB(0, 0, 0), 30));

  SendMessageW(Sonda(real).BotonInstalar, BM_CLICK, 0, 0);
  Asentar();

  EXPECT_EQ(visto.ejecuciones, 1);
  EXPECT_FALSE(visto.instalarActivo);
  EXPECT_FALSE(visto.instalarConTextoNegro) << "a disabled button shows a grey caption";
  EXPECT_FALSE(visto.cancelarActivo);
  EXPECT_TRUE(visto.cierreGris);
  EXPECT_TRUE(visto.sigueViva);

  EXPECT_FALSE(IsWindowVisible(Sonda(real).BotonInstalar));
  EXPECT_FALSE(IsWindowVisible(Sonda(real).BotonCancelar));
  EXPECT_TRUE(IsWindowVisible(Sonda(real).BotonCerrar));
  EXPECT_TRUE(IsWindowEnabled(Sonda(real).BotonCerrar));
  EXPECT_EQ(GetFocus(), Sonda(real).BotonCerrar);
  EXPECT_FALSE(GetMenuState(GetSystemMenu(real.Ventana(), FALSE), SC_CLOSE, MF_BYCOMMAND) & MF_GRAYED);
  Captura(real.Ventana(), "win32-formmain-terminado.png");

  // Return presses the focused "Cerrar", which ends the window.
  Tecla(real.Ventana(), VK_RETURN);
  Asentar();
  EXPECT_TRUE(real.Destruida());
  EXPECT_EQ(real.CodigoSalida(), 0);
}

TEST_F(FormMainPrueba, LaSecuenciaEscribeEnMemo1PorLaInterfazWin32) {
  TFormMain forma([](const configuracion::Configuracion&) {
    ui().LimpiarLog();
    ui().AgregarLinea("Detectando sistema operativo ...");
    ui().Repintar();
    ui().AgregarLinea("ERROR : La instalación ha fallado.");
  });
  win32::TFormArduIde dialogo(forma.Ventana());
  win32::InterfazWin32 interfaz(forma, dialogo);
  InstalarInterfaz(&interfaz);
  forma.Mostrar();
  interfaz.AgregarLinea("una línea de antes");

  SendMessageW(Sonda(forma).BotonInstalar, BM_CLICK, 0, 0);
  Asentar();

  EXPECT_EQ(win32::LineasDelLog(Sonda(forma).Memo1),
            (std::vector<std::string>{"Detectando sistema operativo ...", "ERROR : La instalación ha fallado."}));
  EXPECT_TRUE(IsWindowVisible(Sonda(forma).BotonCerrar));
  EXPECT_FALSE(IsWindowVisible(Sonda(forma).BotonInstalar));
  InstalarInterfaz(&guion);
}

TEST_F(FormMainPrueba, CancelarYElCierreCierranLaVentanaEnEstadoListo) {
  {
    TFormMain forma;
    forma.Mostrar();
    SendMessageW(Sonda(forma).BotonCancelar, BM_CLICK, 0, 0);
    EXPECT_TRUE(forma.Destruida());
    EXPECT_EQ(forma.CodigoSalida(), 0);
  }
  {
    TFormMain forma;
    forma.Mostrar();
    Asentar();
    SendMessageW(forma.Ventana(), WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_TRUE(forma.Destruida());
  }
}

// "Cerrar" is the default button but hidden and disabled before the run;
// Return and Escape from the log must not close the window.
TEST_F(FormMainPrueba, ReturnYEscapeEnEstadoListoNoCierran) {
  TFormMain forma;
  forma.Mostrar();
  Asentar();
  ASSERT_EQ(GetFocus(), Sonda(forma).Memo1);
  for (WPARAM tecla : {VK_RETURN, VK_ESCAPE}) {
    Tecla(forma.Ventana(), tecla);
    Asentar();
    EXPECT_FALSE(forma.Destruida()) << tecla;
  }
}

TEST_F(FormMainPrueba, UnErrorEnLaSecuenciaSeInformaYContinuarVuelveAListo) {
  int ejecuciones = 0;
  TFormMain forma([&](const configuracion::Configuracion&) {
    ++ejecuciones;
    throw std::runtime_error("No se puede leer installer/cv/roto.zip");
  });
  forma.Mostrar();
  Asentar();

  std::string texto, titulo;
  std::vector<std::string> botones;
  bool conIconoDeError = false;
  Contestador contestador([&](HWND caja) {
    titulo = win32::TextoDe(caja);
    texto = win32::TextoDe(GetDlgItem(caja, win32::kIdTextoCaja));
    conIconoDeError = reinterpret_cast<HICON>(SendDlgItemMessageW(caja, win32::kIdIconoCaja, STM_GETICON, 0, 0)) ==
                      LoadIconW(nullptr, IDI_ERROR);
    for (HWND b : Hijos(caja, L"Button")) botones.push_back(win32::TextoDe(b));
    Captura(caja, "win32-informe-error.png");
    SendDlgItemMessageW(caja, win32::kIdInformeContinuar, BM_CLICK, 0, 0);
  });
  SendMessageW(Sonda(forma).BotonInstalar, BM_CLICK, 0, 0);

  ASSERT_TRUE(contestador.Contesto());
  EXPECT_EQ(texto, "No se puede leer installer/cv/roto.zip");
  EXPECT_EQ(titulo, "Error");
  EXPECT_TRUE(conIconoDeError);
  EXPECT_EQ(botones, (std::vector<std::string>{"&Terminar", "&Continuar"}));

  EXPECT_FALSE(forma.Destruida());
  EXPECT_TRUE(IsWindowVisible(Sonda(forma).BotonInstalar));
  EXPECT_TRUE(IsWindowEnabled(Sonda(forma).BotonInstalar));
  EXPECT_TRUE(IsWindowVisible(Sonda(forma).BotonCancelar));
  EXPECT_TRUE(IsWindowEnabled(Sonda(forma).BotonCancelar));
  EXPECT_FALSE(IsWindowVisible(Sonda(forma).BotonCerrar));
  EXPECT_TRUE(win32::LineasDelLog(Sonda(forma).Memo1).empty());

  // Ready again: "Instalar" runs once more; a report closed with Escape
  // counts as "Continuar".
  Contestador otra([](HWND caja) { Tecla(caja, VK_ESCAPE); });
  SendMessageW(Sonda(forma).BotonInstalar, BM_CLICK, 0, 0);
  EXPECT_TRUE(otra.Contesto());
  EXPECT_EQ(ejecuciones, 2);
  EXPECT_FALSE(forma.Destruida());
}

TEST_F(FormMainPrueba, TerminarDesdeElInformeCierraConCodigoDistintoDeCero) {
  TFormMain forma([](const configuracion::Configuracion&) { throw std::runtime_error("roto"); });
  forma.Mostrar();
  Contestador contestador(
      [](HWND caja) { SendDlgItemMessageW(caja, win32::kIdInformeTerminar, BM_CLICK, 0, 0); });
  SendMessageW(Sonda(forma).BotonInstalar, BM_CLICK, 0, 0);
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
  win32::TFormArduIde dialogo(forma.Ventana(), [](const std::string&) {},
                              [](HWND) -> std::optional<std::string> { throw std::runtime_error("roto"); });
  win32::InterfazWin32 interfaz(forma, dialogo);
  InstalarInterfaz(&interfaz);
  forma.Mostrar();
  Asentar();

  std::unique_ptr<Contestador> terminar;
  Contestador enDialogo([&](HWND) {
    terminar = std::make_unique<Contestador>([](HWND caja) {
      SendDlgItemMessageW(caja, win32::kIdInformeTerminar, BM_CLICK, 0, 0);
    });
    SendMessageW(Sonda(dialogo).BotonBuscar, BM_CLICK, 0, 0);
  });
  SendMessageW(Sonda(forma).BotonInstalar, BM_CLICK, 0, 0);
  InstalarInterfaz(&guion);

  ASSERT_TRUE(enDialogo.Contesto());
  ASSERT_TRUE(terminar && terminar->Contesto());
  EXPECT_FALSE(siguio);
  EXPECT_FALSE(dialogo.Visible());
  EXPECT_TRUE(forma.Destruida());
  EXPECT_EQ(forma.CodigoSalida(), 1);
}

}  // namespace
}  // namespace kova::prueba
