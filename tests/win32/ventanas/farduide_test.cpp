/*
 * Drives TFormArduIde inside its real modal loop and checks its layout, results, links and file
 * search. Each test hands Mostrar a lambda, which a timer runs while ShowModal blocks; the lambda
 * ends by doing something that closes the dialog, because nothing else in the fixture does. One
 * dialog object serves a whole test, so a test can show it again and see what it kept. Link
 * addresses are collected in `abiertos` instead of being opened.
 */
#include "farduide.h"

#include <memory>

#include "prueba_ventanas.h"

namespace kova::prueba {
namespace {

using win32::TFormArduIde;

// The owner is a plain STATIC window that is never shown: the dialog only needs a window to
// disable while it is modal and to enable again afterwards.
class FormArduIdePrueba : public PruebaKova {
protected:
  void SetUp() override {
    PruebaKova::SetUp();
    padre = CreateWindowExW(0, L"STATIC", L"padre", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr,
                            nullptr, nullptr);
    // The dialog takes its owner's handle at construction, so `padre` has to exist first.
    dialogo = std::make_unique<TFormArduIde>(padre);
    // The callback captures the fixture, which is sound because TearDown destroys the dialog while
    // `abiertos` still exists.
    dialogo->abrirEnlace = [this](const std::string& d) { abiertos.push_back(d); };
  }
  void TearDown() override {
    // The dialog goes before its owner: Windows destroys owned windows together with their owner,
    // which would leave the object with a dead handle.
    dialogo.reset();
    DestroyWindow(padre);
    PruebaKova::TearDown();
  }

  // Shows the dialog modally; `dentro` runs once it is up.
  ResultadoModal Mostrar(std::function<void()> dentro) {
    // Set up before ShowModal, which does not return until the dialog closes. Capturing `dentro`
    // by reference is fine, since both live until then.
    Contestador contestador([&](HWND) { dentro(); });
    const ResultadoModal resultado = dialogo->ShowModal();
    // Without this check, a ShowModal that came back by itself would let a test pass with none of
    // the expectations in `dentro` run.
    EXPECT_TRUE(contestador.Contesto());
    EXPECT_FALSE(dialogo->Visible());
    EXPECT_TRUE(IsWindowEnabled(padre)) << "the owner must come back";
    return resultado;
  }

  // The pointer as the controls see it: a movement over a control.
  static void PunteroSobre(HWND control) {
    // Sent straight to the control, so the place of the real pointer does not matter and the
    // handler has run when the call returns. Asentar then handles what it posted.
    SendMessageW(control, WM_MOUSEMOVE, 0, MAKELPARAM(2, 2));
    Asentar(1);
  }

  HWND padre = nullptr;
  std::unique_ptr<TFormArduIde> dialogo;
  // In the order of opening, repeats included, so a test can check the exact sequence.
  std::vector<std::string> abiertos;
};

TEST_F(FormArduIdePrueba, SeCreaOcultoYSeMuestraConSuDisenoExacto) {
  TFormArduIde& d = *dialogo;
  EXPECT_FALSE(d.Visible());
  Mostrar([&] {
    EXPECT_EQ(win32::TextoDe(d.FormArduIde), "FormArduIde");
    EXPECT_EQ(Cliente(d.FormArduIde), (Lugar{0, 0, 672, 419}));
    EXPECT_FALSE(IsWindowEnabled(padre)) << "modal over its owner";
    const LONG_PTR estilo = GetWindowLongPtrW(d.FormArduIde, GWL_STYLE);
    EXPECT_FALSE(estilo & WS_THICKFRAME) << "fixed size";
    EXPECT_FALSE(estilo & (WS_MAXIMIZEBOX | WS_MINIMIZEBOX));
    EXPECT_TRUE(GetWindowLongPtrW(d.FormArduIde, GWL_EXSTYLE) & WS_EX_DLGMODALFRAME);

    struct Caso {
      const char* nombre;
      HWND control;
      Lugar lugar;
    };
    // Places are x, y, width and height in the dialog's client area. Edit1, for example, spans x
    // 182 to 601 and y 280 to 305, inside Bevel2, which ends at 648 and 341.
    const Caso casos[] = {
        {"Label1", d.Label1, {16, 16, 457, 23}},   {"Bevel1", d.Bevel1, {32, 56, 616, 128}},
        {"Label2", d.Label2, {48, 79, 485, 18}},   {"Label4", d.Label4, {48, 128, 528, 18}},
        {"Bevel2", d.Bevel2, {32, 200, 616, 141}}, {"Label3", d.Label3, {48, 224, 562, 48}},
        {"BotonBuscar", d.BotonBuscar, {80, 275, 75, 30}}, {"Edit1", d.Edit1, {182, 280, 419, 25}},
        {"BotonCancelar", d.BotonCancelar, {224, 360, 120, 39}},
        {"BotonContinuar", d.BotonContinuar, {430, 360, 130, 38}},
    };
    for (const Caso& caso : casos) EXPECT_EQ(win32::LugarEnPadre(caso.control), caso.lugar) << caso.nombre;
    // The links keep their place and grow only when their address needs it.
    const Caso enlaces[] = {
        {"EnlaceDescarga", d.EnlaceDescarga, {128, 104, 352, 26}},
        {"EnlaceInstrucciones", d.EnlaceInstrucciones, {128, 152, 358, 18}},
    };
    for (const Caso& caso : enlaces) {
      const Lugar visto = win32::LugarEnPadre(caso.control);
      // The width is set to 0 on both sides, so one comparison covers x, y and height. The width
      // gets only a lower bound, below, because it depends on how wide the font draws the address.
      EXPECT_EQ((Lugar{visto.x, visto.y, 0, visto.alto}), (Lugar{caso.lugar.x, caso.lugar.y, 0, caso.lugar.alto}))
          << caso.nombre;
      EXPECT_GE(visto.ancho, caso.lugar.ancho) << caso.nombre;
    }

    // Asked for at run time because the system's face differs between machines; only the pixel
    // heights are fixed here.
    const std::wstring sans = win32::FamiliaDelSistema();
    struct Texto {
      HWND control;
      const char* texto;
      int pixeles;
    };
    const Texto textos[] = {
        {d.Label1, "El programa ARDUINO IDE no fue encontrado !!", 19},
        {d.Label2, "Si no lo tiene, proceda a descargarlo desde el siguiente enlace :", 15},
        {d.EnlaceDescarga, "https://www.arduino.cc/en/software", 15},
        {d.Label4, "Una vez descargado proceda a instalarlo siguiendo las instrucciones :", 15},
        {d.EnlaceInstrucciones, "https://docs.arduino.cc/software/ide-v1/tutorials/Windows", 15},
        {d.Label3,
         "Si ya está instalado por favor indique el camino completo donde se encuentra el archivo "
         "ejecutable de nombre \"arduino\" :",
         16},
    };
    for (const Texto& t : textos) {
      EXPECT_EQ(win32::TextoDe(t.control), t.texto);
      EXPECT_EQ(FuenteDe(t.control), (FuenteVista{sans, t.pixeles, false})) << t.texto;
    }
    EXPECT_EQ(win32::ColorTexto(d.Label1), RGB(0x80, 0, 0));
    EXPECT_EQ(win32::ColorTexto(d.Label2), std::nullopt);
    EXPECT_EQ(win32::ColorEnlace(d.EnlaceDescarga), RGB(0xFF, 0, 0));
    EXPECT_EQ(win32::ColorEnlace(d.EnlaceInstrucciones), RGB(0xFF, 0, 0));
    EXPECT_EQ(win32::TextoDe(d.BotonBuscar), "Buscar");
    EXPECT_EQ(win32::TextoDe(d.BotonCancelar), "Cancel");
    EXPECT_EQ(win32::TextoDe(d.BotonContinuar), "Continuar");
    EXPECT_NE(win32::GlifoDe(d.BotonCancelar), nullptr);
    EXPECT_NE(win32::GlifoDe(d.BotonContinuar), nullptr);
    EXPECT_EQ(win32::TextoDe(d.Edit1), "");

    // The order starts at the default focus, not at the top of the window. EnlaceInstrucciones is
    // absent: Tab reaches only the first of the two links.
    EXPECT_EQ(OrdenDeTabulacion(d.FormArduIde),
              (std::vector<HWND>{d.BotonContinuar, d.BotonCancelar, d.Edit1, d.EnlaceDescarga, d.BotonBuscar}));
    EXPECT_EQ(GetFocus(), d.BotonContinuar);
    // The pointer over the two long labels is not over the frame.
    for (HWND etiqueta : {d.Label2, d.Label4}) EXPECT_TRUE(GetWindowLongPtrW(etiqueta, GWL_STYLE) & SS_NOTIFY);
    // The point is inside Label2 (x 48 to 533, y 79 to 97) and inside Bevel1 behind it, so the
    // answer shows which of the two gets the pointer.
    POINT sobreLabel2{60, 85};
    EXPECT_EQ(ChildWindowFromPointEx(d.FormArduIde, sobreLabel2, CWP_SKIPINVISIBLE), d.Label2);
    // WM_NCHITTEST takes screen coordinates. The point is converted in place and is no longer a
    // client position afterwards.
    ClientToScreen(d.FormArduIde, &sobreLabel2);
    // A static control without SS_NOTIFY answers HTTRANSPARENT, and the mouse messages would go to
    // what lies beneath it.
    EXPECT_EQ(SendMessageW(d.Label2, WM_NCHITTEST, 0, MAKELPARAM(sobreLabel2.x, sobreLabel2.y)), HTCLIENT);
    Captura(d.FormArduIde, "win32-formarduide.png");
    SendMessageW(d.BotonContinuar, BM_CLICK, 0, 0);
  });
}

TEST_F(FormArduIdePrueba, ContinuarDaRetryYCancelEscapeYElCierreDanCancel) {
  struct Caso {
    const char* nombre;
    std::function<void(TFormArduIde&)> cerrar;
    ResultadoModal esperado;
  };
  // The close box is posted, not sent, so the modal loop handles it after the lambda has returned,
  // as it would a real click.
  const Caso casos[] = {
      {"Continuar", [](TFormArduIde& d) { SendMessageW(d.BotonContinuar, BM_CLICK, 0, 0); }, ResultadoModal::Retry},
      {"Return", [](TFormArduIde& d) { Tecla(d.FormArduIde, VK_RETURN); }, ResultadoModal::Retry},
      {"Cancel", [](TFormArduIde& d) { SendMessageW(d.BotonCancelar, BM_CLICK, 0, 0); }, ResultadoModal::Cancel},
      {"Escape", [](TFormArduIde& d) { Tecla(d.FormArduIde, VK_ESCAPE); }, ResultadoModal::Cancel},
      {"close box", [](TFormArduIde& d) { PostMessageW(d.FormArduIde, WM_SYSCOMMAND, SC_CLOSE, 0); },
       ResultadoModal::Cancel},
  };
  for (const Caso& caso : casos) {
    // The same dialog is shown five times, so a result left over from an earlier showing would be
    // noticed: the third row expects Cancel right after two Retry.
    EXPECT_EQ(Mostrar([&] { caso.cerrar(*dialogo); }), caso.esperado) << caso.nombre;
  }
}

TEST_F(FormArduIdePrueba, LosEnlacesSeAbrenYCambianDeColorConElPuntero) {
  TFormArduIde& d = *dialogo;
  Mostrar([&] {
    PunteroSobre(d.EnlaceDescarga);
    EXPECT_EQ(win32::ColorEnlace(d.EnlaceDescarga), RGB(0, 0, 0xFF));
    // Across Label4 onto the other link: both blue, until the pointer
    // reaches a free part of the frame.
    PunteroSobre(d.Label4);
    PunteroSobre(d.EnlaceInstrucciones);
    EXPECT_EQ(win32::ColorEnlace(d.EnlaceDescarga), RGB(0, 0, 0xFF));
    EXPECT_EQ(win32::ColorEnlace(d.EnlaceInstrucciones), RGB(0, 0, 0xFF));
    Captura(d.FormArduIde, "win32-formarduide-enlaces.png");
    const Lugar enlace = win32::LugarEnPadre(d.EnlaceInstrucciones);
    // Looks at the painted pixels, while ColorEnlace above only tells the colour the control
    // holds. The same pair of checks follows once the links are red again.
    EXPECT_TRUE(HayColorEn(d.FormArduIde, enlace, RGB(0, 0, 0xFF)));
    PunteroSobre(d.Bevel1);
    EXPECT_EQ(win32::ColorEnlace(d.EnlaceDescarga), RGB(0xFF, 0, 0));
    EXPECT_EQ(win32::ColorEnlace(d.EnlaceInstrucciones), RGB(0xFF, 0, 0));
    EXPECT_TRUE(HayColorEn(d.FormArduIde, enlace, RGB(0xFF, 0, 0)));
    EXPECT_FALSE(HayColorEn(d.FormArduIde, enlace, RGB(0, 0, 0xFF)));

    // The hand cursor over a link.
    SendMessageW(d.EnlaceDescarga, WM_SETCURSOR, reinterpret_cast<WPARAM>(d.EnlaceDescarga),
                 MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_HAND));

    // A click (down and up on it) opens its own text; so do Return and
    // Space on the focused link.
    for (HWND enlace : {d.EnlaceDescarga, d.EnlaceInstrucciones}) {
      // These two clicks give the first two entries of `abiertos`.
      SendMessageW(enlace, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
      SendMessageW(enlace, WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
    }
    // With TRUE as the last argument, WM_NEXTDLGCTL takes the handle of the control to focus.
    // Unlike a bare SetFocus, it also keeps the dialog manager's default button up to date.
    SendMessageW(d.FormArduIde, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(d.EnlaceDescarga), TRUE);
    // Return must reach the link and not the default button: pressing Continuar would close the
    // dialog, which the Visible check further down would catch.
    Tecla(d.FormArduIde, VK_RETURN);
    Asentar();
    PostMessageW(d.EnlaceDescarga, WM_CHAR, L' ', 0);
    Asentar();
    // A press that ends outside the link opens nothing.
    SendMessageW(d.EnlaceDescarga, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
    // Released at y 300, far below a link that is 26 high.
    SendMessageW(d.EnlaceDescarga, WM_LBUTTONUP, 0, MAKELPARAM(3, 300));
    EXPECT_TRUE(d.Visible()) << "the dialog stays open";
    SendMessageW(d.BotonCancelar, BM_CLICK, 0, 0);
  });
  // Two clicks, then Return and Space on EnlaceDescarga. The press released outside would show up
  // as a fifth entry.
  EXPECT_EQ(abiertos, (std::vector<std::string>{"https://www.arduino.cc/en/software",
                                                "https://docs.arduino.cc/software/ide-v1/tutorials/Windows",
                                                "https://www.arduino.cc/en/software",
                                                "https://www.arduino.cc/en/software"}));
}

TEST_F(FormArduIdePrueba, BuscarGuardaElCaminoYCancelarElDialogoLoBorra) {
  TFormArduIde& d = *dialogo;
  std::optional<std::string> respuesta = "C:\\Program Files\\Arduino\\arduino.exe";
  // Takes the place of the file dialog. It reads `respuesta` by reference, so changing the
  // variable later changes the answer; nullopt means cancelled.
  d.OpenDialog1 = [&] { return respuesta; };
  Mostrar([&] {
    SendMessageW(d.BotonBuscar, BM_CLICK, 0, 0);
    EXPECT_EQ(win32::TextoDe(d.Edit1), "C:\\Program Files\\Arduino\\arduino.exe");
    // Typing by hand changes the box, not the path the dialog gives back.
    SetWindowTextW(d.Edit1, L"D:\\otro\\arduino.exe");
    SendMessageW(d.BotonContinuar, BM_CLICK, 0, 0);
  });
  // The path found by Buscar, although Edit1 showed another one when Continuar was pressed.
  EXPECT_EQ(d.caminoEjecutable, "C:\\Program Files\\Arduino\\arduino.exe");

  // Shown again: the path is still there; a cancelled file dialog empties both.
  respuesta = std::nullopt;
  Mostrar([&] {
    EXPECT_EQ(d.caminoEjecutable, "C:\\Program Files\\Arduino\\arduino.exe");
    SendMessageW(d.BotonBuscar, BM_CLICK, 0, 0);
    // Continuar still closes the dialog after the cancelled search, now with an empty path.
    SendMessageW(d.BotonContinuar, BM_CLICK, 0, 0);
  });
  EXPECT_EQ(d.caminoEjecutable, "");
  EXPECT_EQ(win32::TextoDe(d.Edit1), "");
}

}  // namespace
}  // namespace kova::prueba
