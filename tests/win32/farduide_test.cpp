/*
 * Drives the real not-found dialog with window messages and checks its layout, the result of each
 * way of closing it, its links and the path it keeps. The fixture replaces the two steps that lead
 * out of the dialog, opening an address and choosing a file, with callbacks that record or answer.
 * ShowModal blocks, so each test hands its steps to Mostrar, which has them run while the dialog
 * is up. Those steps must end by closing the dialog, or ShowModal never returns.
 */
#include "farduide.h"

#include <memory>

#include "plataforma/entorno.h"
#include "prueba_ventanas.h"
#include "sondas.h"

namespace kova::prueba {
namespace {

namespace disenio = diseno::formarduide;


using win32::TFormArduIde;

// Each test gets a new owner window and a new dialog, still hidden, so no path or opened address
// carries over from one test to the next.
class FormArduIdePrueba : public PruebaKova {
protected:
  void SetUp() override {
    PruebaKova::SetUp();
    // Created without WS_VISIBLE and never shown: it serves only as the owner that the modal
    // dialog must disable and enable again.
    padre = CreateWindowExW(0, L"STATIC", L"padre", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr,
                            nullptr, nullptr);
    // The chooser's callback checks that it is asked to open over the dialog and not over the
    // owner. It reads `elegir` at the moment of the call, so a test may change the answer after
    // the dialog is built.
    dialogo = std::make_unique<TFormArduIde>(
        padre, [this](const std::string& d) { abiertos.push_back(d); },
        [this](HWND sobre) {
          EXPECT_EQ(sobre, Sonda(*dialogo).FormArduIde);
          return elegir();
        });
  }
  void TearDown() override {
    // The dialog goes first: Windows destroys owned windows along with their owner, which would
    // leave the object holding a dead handle.
    dialogo.reset();
    DestroyWindow(padre);
    PruebaKova::TearDown();
  }

  // Shows the dialog modally; `dentro` runs once it is up.
  ResultadoModal Mostrar(std::function<void()> dentro) {
    // Set up before ShowModal, which does not come back until the dialog closes. The checks after
    // it run for every showing, so each test also proves that the dialog hides and releases its
    // owner.
    Contestador contestador([&](HWND) { dentro(); });
    const ResultadoModal resultado = dialogo->ShowModal();
    EXPECT_TRUE(contestador.Contesto());
    EXPECT_FALSE(dialogo->Visible());
    EXPECT_TRUE(IsWindowEnabled(padre)) << "the owner must come back";
    return resultado;
  }

  // The pointer as the controls see it: a movement over a control.
  static void PunteroSobre(HWND control) {
    // Sent straight to the control, so the real pointer stays where it is.
    SendMessageW(control, WM_MOUSEMOVE, 0, MAKELPARAM(2, 2));
    Asentar(1);
  }

  HWND padre = nullptr;
  std::unique_ptr<TFormArduIde> dialogo;
  // In the order opened, repeats kept.
  std::vector<std::string> abiertos;
  // What the file dialog answers.
  std::function<std::optional<std::string>()> elegir = [] { return std::nullopt; };
};

TEST_F(FormArduIdePrueba, SeCreaOcultoYSeMuestraConSuDisenoExacto) {
  TFormArduIde& d = *dialogo;
  EXPECT_FALSE(d.Visible());
  Mostrar([&] {
    EXPECT_EQ(win32::TextoDe(Sonda(d).FormArduIde), "FormArduIde");
    // The client area is compared, not the outer window, so the frame's thickness does not count.
    EXPECT_EQ(Cliente(Sonda(d).FormArduIde), (Lugar{0, 0, disenio::kAncho, disenio::kAlto}));
    EXPECT_FALSE(IsWindowEnabled(padre)) << "modal over its owner";
    const LONG_PTR estilo = GetWindowLongPtrW(Sonda(d).FormArduIde, GWL_STYLE);
    EXPECT_FALSE(estilo & WS_THICKFRAME) << "fixed size";
    // Zero only when both bits are clear, so either box alone fails the check.
    EXPECT_FALSE(estilo & (WS_MAXIMIZEBOX | WS_MINIMIZEBOX));
    EXPECT_TRUE(GetWindowLongPtrW(Sonda(d).FormArduIde, GWL_EXSTYLE) & WS_EX_DLGMODALFRAME);

    // Each pair holds a reference to the table's entry, so the expected place comes from the table
    // and not from figures repeated here.
    const std::pair<HWND, const diseno::Control&> casos[] = {
        {Sonda(d).Label1, disenio::kLabel1}, {Sonda(d).Bevel1, disenio::kBevel1},
        {Sonda(d).Label2, disenio::kLabel2}, {Sonda(d).Label4, disenio::kLabel4},
        {Sonda(d).Bevel2, disenio::kBevel2}, {Sonda(d).Label3, disenio::kLabel3},
        {Sonda(d).BotonBuscar, disenio::kBotonBuscar}, {Sonda(d).Edit1, disenio::kEdit1},
        {Sonda(d).BotonCancelar, disenio::kBotonCancelar}, {Sonda(d).BotonContinuar, disenio::kBotonContinuar},
    };
    for (const auto& [control, esperado] : casos) {
      EXPECT_EQ(win32::LugarEnPadre(control), win32::LugarDe(esperado)) << esperado.nombre;
    }
    // The links keep their place and grow only when their address needs it.
    const std::pair<HWND, const diseno::Control&> enlaces[] = {
        {Sonda(d).EnlaceDescarga, disenio::kEnlaceDescarga},
        {Sonda(d).EnlaceInstrucciones, disenio::kEnlaceInstrucciones},
    };
    for (const auto& [control, esperado] : enlaces) {
      const Lugar visto = win32::LugarEnPadre(control);
      const Lugar lugar = win32::LugarDe(esperado);
      // The width is set to 0 on both sides, so this compares only position and height. The next
      // check bounds the width from below: for a table width of 200, 230 passes and 199 fails.
      EXPECT_EQ((Lugar{visto.x, visto.y, 0, visto.alto}), (Lugar{lugar.x, lugar.y, 0, lugar.alto})) << esperado.nombre;
      EXPECT_GE(visto.ancho, lugar.ancho) << esperado.nombre;
    }

    // The desktop's message face: Wine's is MS Shell Dlg, Windows' Segoe UI.
    const std::wstring sans = plataforma::WineDeLaPlataforma() ? L"MS Shell Dlg" : L"Segoe UI";
    struct Texto {
      HWND control;
      const char* texto;
      int pixeles;
    };
    const Texto textos[] = {
        {Sonda(d).Label1, "El programa ARDUINO IDE no fue encontrado !!", 19},
        {Sonda(d).Label2, "Si no lo tiene, proceda a descargarlo desde el siguiente enlace :", 15},
        {Sonda(d).EnlaceDescarga, "https://www.arduino.cc/en/software", 15},
        {Sonda(d).Label4, "Una vez descargado proceda a instalarlo siguiendo las instrucciones :", 15},
        {Sonda(d).EnlaceInstrucciones, "https://docs.arduino.cc/software/ide-v1/tutorials/Windows", 15},
        {Sonda(d).Label3,
         "Si ya está instalado por favor indique el camino completo donde se encuentra el archivo "
         "ejecutable de nombre \"arduino\" :",
         16},
    };
    for (const Texto& t : textos) {
      EXPECT_EQ(win32::TextoDe(t.control), t.texto);
      EXPECT_EQ(FuenteDe(t.control), (FuenteVista{sans, t.pixeles, false})) << t.texto;
    }
    EXPECT_EQ(win32::ColorTexto(Sonda(d).Label1), RGB(0x80, 0, 0));
    // Unlike Label1, this label must report no colour of its own.
    EXPECT_EQ(win32::ColorTexto(Sonda(d).Label2), std::nullopt);
    EXPECT_EQ(win32::ColorEnlace(Sonda(d).EnlaceDescarga), RGB(0xFF, 0, 0));
    EXPECT_EQ(win32::ColorEnlace(Sonda(d).EnlaceInstrucciones), RGB(0xFF, 0, 0));
    EXPECT_EQ(win32::TextoDe(Sonda(d).BotonBuscar), "Buscar");
    EXPECT_EQ(win32::TextoDe(Sonda(d).BotonCancelar), "Cancel");
    EXPECT_EQ(win32::TextoDe(Sonda(d).BotonContinuar), "Continuar");
    EXPECT_NE(win32::GlifoDe(Sonda(d).BotonCancelar), nullptr);
    EXPECT_NE(win32::GlifoDe(Sonda(d).BotonContinuar), nullptr);
    EXPECT_EQ(win32::TextoDe(Sonda(d).Edit1), "");

    // The order counts: the list starts at "Continuar", which also has the focus, and
    // EnlaceInstrucciones is not in it although it can be clicked.
    EXPECT_EQ(OrdenDeTabulacion(Sonda(d).FormArduIde),
              (std::vector<HWND>{Sonda(d).BotonContinuar, Sonda(d).BotonCancelar, Sonda(d).Edit1, Sonda(d).EnlaceDescarga, Sonda(d).BotonBuscar}));
    EXPECT_EQ(GetFocus(), Sonda(d).BotonContinuar);
    // The pointer over the two long labels is not over the frame.
    for (HWND etiqueta : {Sonda(d).Label2, Sonda(d).Label4}) EXPECT_TRUE(GetWindowLongPtrW(etiqueta, GWL_STYLE) & SS_NOTIFY);
    POINT sobreLabel2{60, 85};
    EXPECT_EQ(ChildWindowFromPointEx(Sonda(d).FormArduIde, sobreLabel2, CWP_SKIPINVISIBLE), Sonda(d).Label2);
    // ChildWindowFromPointEx takes client coordinates but WM_NCHITTEST takes screen ones, so the
    // same point is converted between the two checks.
    ClientToScreen(Sonda(d).FormArduIde, &sobreLabel2);
    // A static control without SS_NOTIFY answers HTTRANSPARENT, and the pointer's messages then go
    // to the window beneath, as if it were over the frame.
    EXPECT_EQ(SendMessageW(Sonda(d).Label2, WM_NCHITTEST, 0, MAKELPARAM(sobreLabel2.x, sobreLabel2.y)), HTCLIENT);
    Captura(Sonda(d).FormArduIde, "win32-formarduide.png");
    // Ends the modal loop; without it Mostrar would wait for ever.
    SendMessageW(Sonda(d).BotonContinuar, BM_CLICK, 0, 0);
  });
}

TEST_F(FormArduIdePrueba, ContinuarDaRetryYCancelEscapeYElCierreDanCancel) {
  struct Caso {
    const char* nombre;
    std::function<void(TFormArduIde&)> cerrar;
    ResultadoModal esperado;
  };
  // Return must give what "Continuar" gives, and Escape what "Cancel" gives. The close box's
  // message is posted, so the dialog's own loop picks it up.
  const Caso casos[] = {
      {"Continuar", [](TFormArduIde& d) { SendMessageW(Sonda(d).BotonContinuar, BM_CLICK, 0, 0); }, ResultadoModal::Retry},
      {"Return", [](TFormArduIde& d) { Tecla(Sonda(d).FormArduIde, VK_RETURN); }, ResultadoModal::Retry},
      {"Cancel", [](TFormArduIde& d) { SendMessageW(Sonda(d).BotonCancelar, BM_CLICK, 0, 0); }, ResultadoModal::Cancel},
      {"Escape", [](TFormArduIde& d) { Tecla(Sonda(d).FormArduIde, VK_ESCAPE); }, ResultadoModal::Cancel},
      {"close box", [](TFormArduIde& d) { PostMessageW(Sonda(d).FormArduIde, WM_SYSCOMMAND, SC_CLOSE, 0); },
       ResultadoModal::Cancel},
  };
  // One dialog serves all the cases, so this also checks that it can be shown again after each way
  // of closing, with no result left over from the showing before.
  for (const Caso& caso : casos) {
    EXPECT_EQ(Mostrar([&] { caso.cerrar(*dialogo); }), caso.esperado) << caso.nombre;
  }
}

TEST_F(FormArduIdePrueba, LosEnlacesSeAbrenYCambianDeColorConElPuntero) {
  TFormArduIde& d = *dialogo;
  Mostrar([&] {
    PunteroSobre(Sonda(d).EnlaceDescarga);
    EXPECT_EQ(win32::ColorEnlace(Sonda(d).EnlaceDescarga), RGB(0, 0, 0xFF));
    // Across Label4 onto the other link: both blue, until the pointer
    // reaches a free part of the frame.
    PunteroSobre(Sonda(d).Label4);
    PunteroSobre(Sonda(d).EnlaceInstrucciones);
    EXPECT_EQ(win32::ColorEnlace(Sonda(d).EnlaceDescarga), RGB(0, 0, 0xFF));
    EXPECT_EQ(win32::ColorEnlace(Sonda(d).EnlaceInstrucciones), RGB(0, 0, 0xFF));
    Captura(Sonda(d).FormArduIde, "win32-formarduide-enlaces.png");
    const Lugar enlace = win32::LugarEnPadre(Sonda(d).EnlaceInstrucciones);
    // ColorEnlace tells the colour the link is set to; this looks for that colour in the pixels of
    // the link's rectangle, so a missed repaint is caught.
    EXPECT_TRUE(HayColorEn(Sonda(d).FormArduIde, enlace, RGB(0, 0, 0xFF)));
    // The bevel counts as a free part of the frame, so both links turn red together.
    PunteroSobre(Sonda(d).Bevel1);
    EXPECT_EQ(win32::ColorEnlace(Sonda(d).EnlaceDescarga), RGB(0xFF, 0, 0));
    EXPECT_EQ(win32::ColorEnlace(Sonda(d).EnlaceInstrucciones), RGB(0xFF, 0, 0));
    EXPECT_TRUE(HayColorEn(Sonda(d).FormArduIde, enlace, RGB(0xFF, 0, 0)));
    // Red found and no blue left: a link repainted only in part would fail here.
    EXPECT_FALSE(HayColorEn(Sonda(d).FormArduIde, enlace, RGB(0, 0, 0xFF)));

    // The hand cursor over a link.
    SendMessageW(Sonda(d).EnlaceDescarga, WM_SETCURSOR, reinterpret_cast<WPARAM>(Sonda(d).EnlaceDescarga),
                 MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    // LoadCursorW returns the shared system cursor, so equal handles mean the same cursor.
    EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_HAND));

    // A click (down and up on it) opens its own text; so do Return and
    // Space on the focused link.
    for (HWND enlace : {Sonda(d).EnlaceDescarga, Sonda(d).EnlaceInstrucciones}) {
      SendMessageW(enlace, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
      SendMessageW(enlace, WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
    }
    // With TRUE as the last argument, the first is the handle of the control to focus, not a
    // direction to move in.
    SendMessageW(Sonda(d).FormArduIde, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(Sonda(d).EnlaceDescarga), TRUE);
    // Return must reach the link and not "Continuar", which would close the dialog with Retry.
    Tecla(Sonda(d).FormArduIde, VK_RETURN);
    Asentar();
    PostMessageW(Sonda(d).EnlaceDescarga, WM_CHAR, L' ', 0);
    Asentar();
    // A press that ends outside the link opens nothing.
    SendMessageW(Sonda(d).EnlaceDescarga, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
    // The release is at y = 300, well below the press at y = 3.
    SendMessageW(Sonda(d).EnlaceDescarga, WM_LBUTTONUP, 0, MAKELPARAM(3, 300));
    EXPECT_TRUE(d.Visible()) << "the dialog stays open";
    SendMessageW(Sonda(d).BotonCancelar, BM_CLICK, 0, 0);
  });
  // Four entries: one click on each link, then Return and Space on EnlaceDescarga. The press
  // released outside would add a fifth.
  EXPECT_EQ(abiertos, (std::vector<std::string>{"https://www.arduino.cc/en/software",
                                                "https://docs.arduino.cc/software/ide-v1/tutorials/Windows",
                                                "https://www.arduino.cc/en/software",
                                                "https://www.arduino.cc/en/software"}));
}

TEST_F(FormArduIdePrueba, BuscarGuardaElCaminoYCancelarElDialogoLoBorra) {
  TFormArduIde& d = *dialogo;
  std::optional<std::string> respuesta = "C:\\Program Files\\Arduino\\arduino.exe";
  // Captured by reference, so setting `respuesta` later changes what the next "Buscar" gets.
  elegir = [&] { return respuesta; };
  Mostrar([&] {
    SendMessageW(Sonda(d).BotonBuscar, BM_CLICK, 0, 0);
    EXPECT_EQ(win32::TextoDe(Sonda(d).Edit1), "C:\\Program Files\\Arduino\\arduino.exe");
    // Typing by hand changes the box, not the path the dialog gives back.
    SetWindowTextW(Sonda(d).Edit1, L"D:\\otro\\arduino.exe");
    SendMessageW(Sonda(d).BotonContinuar, BM_CLICK, 0, 0);
  });
  // The chosen path, not the "D:\otro" one typed over it.
  EXPECT_EQ(d.CaminoEjecutable(), "C:\\Program Files\\Arduino\\arduino.exe");

  // Shown again: the path is still there; a cancelled file dialog empties both.
  respuesta = std::nullopt;
  // The same dialog again, this time with a chooser that answers nothing.
  Mostrar([&] {
    EXPECT_EQ(d.CaminoEjecutable(), "C:\\Program Files\\Arduino\\arduino.exe");
    SendMessageW(Sonda(d).BotonBuscar, BM_CLICK, 0, 0);
    SendMessageW(Sonda(d).BotonContinuar, BM_CLICK, 0, 0);
  });
  // Empty although the dialog was closed with "Continuar": it is the cancelled file dialog that
  // clears the path, not the way out.
  EXPECT_EQ(d.CaminoEjecutable(), "");
  EXPECT_EQ(win32::TextoDe(Sonda(d).Edit1), "");
}

}  // namespace
}  // namespace kova::prueba
