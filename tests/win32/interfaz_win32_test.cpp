/*
 * Drives the installer's interface through InterfazWin32 over real windows and checks what those
 * windows then show: log lines, waits, the busy cursor, message boxes and dialogs. The fixture
 * shows the main window first, and the tests talk to it through one adapter. A call that opens a
 * modal box returns after the box closes, so a Contestador must exist before the call; its timer
 * runs in the box's own message loop, finds the new window and answers it. What the answering code
 * reads goes into locals that are checked after the call returns.
 */
#include "interfaz_win32.h"

#include <algorithm>
#include <chrono>
#include <functional>

#include "cajas.h"
#include "plataforma/archivos.h"
#include "plataforma/proceso.h"
#include "prueba_ventanas.h"
#include "sondas.h"
#include "ejecutor.h"

namespace kova::prueba {
namespace {

class InterfazWin32Prueba : public PruebaKova {
protected:
  // The members are built before this runs. The form is shown here so that it counts among the
  // windows a later Contestador already knows and does not take for the box to answer.
  void SetUp() override {
    PruebaKova::SetUp();
    Trabajar(tmp);
    forma.Mostrar();
    Asentar();
  }

  // Declaration order matters: dialogo needs forma's window handle and interfaz is built from
  // both, so forma must come first and be destroyed last.
  win32::TFormMain forma;
  // What the dialog's file dialog answers; no link opens a browser.
  std::function<std::optional<std::string>()> elegir = [] { return std::nullopt; };
  // The last callback reads elegir when the dialog asks for a file, so a test may assign elegir
  // long after the dialog was built.
  win32::TFormArduIde dialogo{forma.Ventana(), [](const std::string&) {}, [this](HWND) { return elegir(); }};
  win32::InterfazWin32 interfaz{forma, dialogo};
};

TEST_F(InterfazWin32Prueba, ElLogRecibeLineasEnterasYSeLimpia) {
  interfaz.AgregarLinea("Detectando sistema operativo ...");
  interfaz.AgregarLinea("-- OK sistema operativo Wine de 64 bits.");
  interfaz.AgregarLinea("");
  interfaz.AgregarLinea("Instalación terminada OK.");
  // The empty string must come back as an entry of its own: four calls, four lines, the third
  // blank.
  EXPECT_EQ(win32::LineasDelLog(Sonda(forma).Memo1),
            (std::vector<std::string>{"Detectando sistema operativo ...",
                                      "-- OK sistema operativo Wine de 64 bits.", "",
                                      "Instalación terminada OK."}));
  interfaz.LimpiarLog();
  EXPECT_TRUE(win32::LineasDelLog(Sonda(forma).Memo1).empty());
  // After a clear the next line must be the first one, with no blank entry left above it.
  interfaz.AgregarLinea("otra");
  EXPECT_EQ(win32::LineasDelLog(Sonda(forma).Memo1), std::vector<std::string>{"otra"});
}

TEST_F(InterfazWin32Prueba, ElLogSigueALaUltimaLineaYNoSeEdita) {
  constexpr int kLineas = 60;  // far more than the box shows
  for (int i = 0; i < kLineas; ++i) interfaz.AgregarLinea("línea " + std::to_string(i));
  interfaz.Repintar();
  // The message gives a zero-based index, so with 60 lines it must exceed 20. A log that stayed at
  // its top would give 0.
  EXPECT_GT(SendMessageW(Sonda(forma).Memo1, EM_GETFIRSTVISIBLELINE, 0, 0), kLineas / 3);
  SCROLLINFO barra{};
  barra.cbSize = sizeof barra;
  barra.fMask = SIF_ALL;
  GetScrollInfo(Sonda(forma).Memo1, SB_VERT, &barra);
  // A scroll bar at its end has nPos = nMax - nPage + 1. With nMax 59 and a page of 15 that is 45,
  // and 45 + 15 = 60 passes; one page higher up it would not.
  EXPECT_GE(barra.nPos + static_cast<int>(barra.nPage), barra.nMax);

  // Typing into the log changes nothing.
  SetFocus(Sonda(forma).Memo1);
  // Posted, so the character takes the same way through the queue as a typed one; Asentar then
  // dispatches it.
  PostMessageW(Sonda(forma).Memo1, WM_CHAR, L'x', 0);
  Asentar();
  EXPECT_EQ(win32::LineasDelLog(Sonda(forma).Memo1).back(), "línea 59");
  EXPECT_EQ(win32::LineasDelLog(Sonda(forma).Memo1).size(), static_cast<std::size_t>(kLineas));
}

// A timer callback receives no pointer of the caller's, so the count has to live outside the test.
// It is set back to zero before each wait.
int disparos = 0;
void CALLBACK Contar(HWND, UINT, UINT_PTR, DWORD) { ++disparos; }

// A timer of the window stands for its messages (repaints, the desktop's
// pings): it must keep firing through a pause and through the wait for a
// program, and each wait still lasts as long as it did.
TEST_F(InterfazWin32Prueba, PausasYProgramasEsperadosDuranLoMismoYLaVentanaSigueAtendiendo) {
  // The sisop calls below take no interface as an argument, so the one under test is installed for
  // them beforehand.
  InstalarInterfaz(&interfaz);
  // The program waits the same 300 ms as the plain pause, so one lower bound serves all three
  // cases.
  Programa("lento", Guion().Imprime("fin\n").Espera(300));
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
    disparos = 0;
    // With no window given, the ticks arrive as messages of this thread, and Contar runs only if
    // the wait itself dispatches them. A wait that blocks the thread leaves disparos at 0.
    const UINT_PTR reloj = SetTimer(nullptr, 0, 20, Contar);
    const auto inicio = std::chrono::steady_clock::now();
    caso.esperar();
    const auto duracion = std::chrono::steady_clock::now() - inicio;
    KillTimer(nullptr, reloj);
    EXPECT_GE(duracion, std::chrono::milliseconds(300)) << caso.nombre;
    // Only a wait that never ends, or one taken in seconds for milliseconds,
    // is caught here: a loaded machine stretches any pause.
    EXPECT_LT(duracion, Holgado(std::chrono::seconds(10))) << caso.nombre;
    // 300 ms at one tick every 20 ms gives about 15. Asking for five leaves room for a slow
    // machine, where overdue ticks merge into one.
    EXPECT_GE(disparos, 5) << caso.nombre;
  }
  EXPECT_EQ(salida, "fin\n");
  // interfaz is destroyed with the fixture, so it must not stay installed after the test.
  InstalarInterfaz(&guion);
}

TEST_F(InterfazWin32Prueba, CursorOcupadoPoneYQuitaElReloj) {
  // Sends what the system sends when the pointer moves over a control, then reads the cursor that
  // results. Clearing it first keeps a control that sets nothing from passing with the cursor of
  // the previous call.
  const auto cursorSobre = [&](HWND control) {
    SetCursor(nullptr);
    SendMessageW(control, WM_SETCURSOR, reinterpret_cast<WPARAM>(control), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    return GetCursor();
  };
  interfaz.CursorOcupado(true);
  EXPECT_TRUE(forma.CursorOcupado());
  // The clock must appear at once, before any mouse message arrives. System cursors are shared, so
  // equal handles mean the same cursor.
  EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_WAIT));
  // Kept while the pointer moves over the window and its controls.
  for (HWND control : {forma.Ventana(), Sonda(forma).Memo1, Sonda(forma).BotonInstalar}) {
    EXPECT_EQ(cursorSobre(control), LoadCursorW(nullptr, IDC_WAIT));
  }
  interfaz.CursorOcupado(false);
  EXPECT_FALSE(forma.CursorOcupado());
  // Once the clock is gone, each window shows its usual cursor again: the text bar over the log,
  // the arrow over the form.
  EXPECT_EQ(cursorSobre(Sonda(forma).Memo1), LoadCursorW(nullptr, IDC_IBEAM));
  EXPECT_EQ(cursorSobre(forma.Ventana()), LoadCursorW(nullptr, IDC_ARROW));
}

struct CasoCaja {
  std::vector<Boton> botones;
  int pulsado;  // index into botones; -1: Escape, -2: the close box
  Boton esperado;
};

TEST_F(InterfazWin32Prueba, MessageDlgMuestraTituloTextoTipoYBotonesEnOrden) {
  // The index follows the order in which the buttons were asked for: with No, Ok, Cancel, index 0
  // must answer No. Escape and the close box give Ninguno, even where the box has a Cancel button.
  const CasoCaja casos[] = {
      {{Boton::Ok}, 0, Boton::Ok},
      {{Boton::Ok, Boton::Cancel}, 1, Boton::Cancel},
      {{Boton::No, Boton::Ok, Boton::Cancel}, 0, Boton::No},
      {{Boton::No, Boton::Ok, Boton::Cancel}, 1, Boton::Ok},
      {{Boton::No, Boton::Ok, Boton::Cancel}, 2, Boton::Cancel},
      {{Boton::Yes, Boton::No, Boton::Cancel}, 0, Boton::Yes},
      {{Boton::Retry, Boton::Cancel}, 0, Boton::Retry},
      {{Boton::Ok, Boton::Cancel}, -1, Boton::Ninguno},
      {{Boton::Yes, Boton::No}, -2, Boton::Ninguno},
  };
  int n = 0;
  for (const CasoCaja& caso : casos) {
    std::string titulo, texto;
    std::vector<std::string> rotulos;
    bool modal = false, iconoDeAviso = false;
    // Made anew for each box, because a Contestador answers one window and then stops.
    Contestador contestador([&](HWND caja) {
      titulo = win32::TextoDe(caja);
      texto = win32::TextoDe(GetDlgItem(caja, win32::kIdTextoCaja));
      iconoDeAviso = reinterpret_cast<HICON>(SendDlgItemMessageW(caja, win32::kIdIconoCaja, STM_GETICON, 0, 0)) ==
                     LoadIconW(nullptr, IDI_WARNING);
      // Modal here means two things: the box is owned by the main window, and that window takes no
      // input while the box is open.
      modal = !IsWindowEnabled(forma.Ventana()) && GetWindow(caja, GW_OWNER) == forma.Ventana();
      const std::vector<HWND> botones = Hijos(caja, L"Button");
      for (HWND b : botones) rotulos.push_back(win32::TextoDe(b));
      // n counts the boxes from 0, so the picture shows the third case, No, Ok and Cancel.
      if (n++ == 2) Captura(caja, "win32-caja-drivers.png");
      if (caso.pulsado == -1) {
        Tecla(caja, VK_ESCAPE);
      } else if (caso.pulsado == -2) {
        PostMessageW(caja, WM_SYSCOMMAND, SC_CLOSE, 0);
      } else {
        SendMessageW(botones.at(static_cast<std::size_t>(caso.pulsado)), BM_CLICK, 0, 0);
      }
    });
    const Boton respuesta =
        interfaz.MessageDlg("Actualizar", "¿ Desea instalar los drivers ?\rSegunda línea\r\nTercera\r",
                            TipoMensaje::Advertencia, caso.botones, caso.botones.front());
    ASSERT_TRUE(contestador.Contesto());
    EXPECT_EQ(respuesta, caso.esperado) << caso.pulsado;
    EXPECT_EQ(titulo, "Actualizar");
    // A lone \r becomes \r\n, the \r\n already there is not doubled, and the \r at the end is
    // converted as well.
    EXPECT_EQ(texto, "¿ Desea instalar los drivers ?\r\nSegunda línea\r\nTercera\r\n");
    EXPECT_TRUE(iconoDeAviso);
    EXPECT_TRUE(modal);
    // The captions a user reads, as the installer has always shown them.
    std::vector<std::string> esperados;
    // The captions are compared in the order asked for. The ampersand marks the access key and is
    // part of the window text, so it is read back too.
    for (Boton b : caso.botones) {
      switch (b) {
        case Boton::Ok: esperados.push_back("OK"); break;
        case Boton::Cancel: esperados.push_back("Cancel"); break;
        case Boton::Yes: esperados.push_back("&Yes"); break;
        case Boton::No: esperados.push_back("&No"); break;
        case Boton::Retry: esperados.push_back("&Retry"); break;
        case Boton::Ninguno: ADD_FAILURE() << "a box with no button"; break;
      }
    }
    EXPECT_EQ(rotulos, esperados);
    // The owner must be enabled again once the box is gone, or the installer would take no more
    // input.
    EXPECT_TRUE(IsWindowEnabled(forma.Ventana()));
  }
}

TEST_F(InterfazWin32Prueba, LosTiposDeCajaSeVenComoTalesYShowMessageSoloTieneOk) {
  const std::pair<TipoMensaje, LPCWSTR> tipos[] = {
      {TipoMensaje::Informacion, IDI_INFORMATION},
      {TipoMensaje::Advertencia, IDI_WARNING},
      {TipoMensaje::Error, IDI_ERROR},
      {TipoMensaje::Confirmacion, IDI_QUESTION},
  };
  // System icons are shared, so comparing handles is enough to tell which one the box shows.
  for (const auto& [nuestro, sistema] : tipos) {
    HICON visto = nullptr;
    std::string titulo;
    Contestador contestador([&](HWND caja) {
      visto = reinterpret_cast<HICON>(SendDlgItemMessageW(caja, win32::kIdIconoCaja, STM_GETICON, 0, 0));
      titulo = win32::TextoDe(caja);
      Tecla(caja, VK_ESCAPE);
    });
    interfaz.MessageDlg("", "x", nuestro, {Boton::Ok}, Boton::Ok);
    EXPECT_EQ(visto, LoadIconW(nullptr, sistema));
    EXPECT_EQ(titulo, "KOVA Installer") << "a box with no title of its own";
  }

  std::vector<std::string> rotulos;
  std::string texto, titulo;
  bool sinIcono = false;
  Contestador contestador([&](HWND caja) {
    for (HWND b : Hijos(caja, L"Button")) rotulos.push_back(win32::TextoDe(b));
    texto = win32::TextoDe(GetDlgItem(caja, win32::kIdTextoCaja));
    titulo = win32::TextoDe(caja);
    // The icon control must be absent altogether, not merely empty.
    sinIcono = GetDlgItem(caja, win32::kIdIconoCaja) == nullptr;
    // Return presses the default button, here the sole one.
    Tecla(caja, VK_RETURN);
  });
  interfaz.ShowMessage("Hecho.\rListo.");
  ASSERT_TRUE(contestador.Contesto());
  EXPECT_EQ(rotulos, std::vector<std::string>{"OK"});
  EXPECT_EQ(texto, "Hecho.\r\nListo.");
  EXPECT_EQ(titulo, "KOVA Installer");
  EXPECT_TRUE(sinIcono);
}

// The file-open dialog of the system, filled in the way a user does it:
// a name typed into its box, then Open.
TEST_F(InterfazWin32Prueba, AbrirArchivoDevuelveElElegidoONadaYUsaElFiltro) {
  // Typed the way a Windows user writes a path.
  std::string elegido = Escribir("prefs/preferences.txt", "sketchbook.path=C:\\x\n");
  std::replace(elegido.begin(), elegido.end(), '/', '\\');
  const std::string carpeta = plataforma::CaminoAbsoluto(".");
  std::string tipos;
  Contestador acepta([&](HWND ventana) {
    HWND combo = GetDlgItem(ventana, 0x470);  // cmb1: the file types
    if (combo != nullptr) {
      std::wstring texto(256, L'\0');
      // The call returns the length without the terminator, and resize cuts the 256-character
      // buffer down to it. Entry 0 is the first file type.
      texto.resize(static_cast<std::size_t>(
          SendMessageW(combo, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(texto.data()))));
      tipos = win32::Utf8(texto);
    }
    Captura(ventana, "win32-abrir-archivo.png");
    // The file name box: edt1 in Wine's dialog, the combo box cmb13 in Windows'.
    for (int id : {0x480, 0x47C}) SetDlgItemTextW(ventana, id, win32::Ancho(elegido).c_str());
    // Posted, so this callback returns to the dialog's loop before the dialog starts to close.
    PostMessageW(ventana, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  });
  const std::optional<std::string> devuelto = interfaz.AbrirArchivo("Text files|*.txt");
  ASSERT_TRUE(acepta.Contesto());
  ASSERT_TRUE(devuelto.has_value());
  EXPECT_TRUE(plataforma::ExisteArchivo(*devuelto));
  EXPECT_EQ(plataforma::LeerArchivo(*devuelto), "sketchbook.path=C:\\x\n");
  // The filter is split at the bar: the part before it is what the user sees, the part after it is
  // the pattern.
  EXPECT_EQ(tipos, "Text files");
  // The installer finds its package through the working folder: the
  // dialog must leave it where it was.
  EXPECT_EQ(plataforma::CaminoAbsoluto("."), carpeta);

  // acepta is still in scope but stopped its timer when it answered, so cancela alone acts on this
  // second dialog. An empty filter must work too, and cancelling gives no path.
  Contestador cancela([](HWND ventana) { PostMessageW(ventana, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0); });
  EXPECT_EQ(interfaz.AbrirArchivo(""), std::nullopt);
  EXPECT_TRUE(cancela.Contesto());
}

TEST_F(InterfazWin32Prueba, ElDialogoDeArduinoSeMuestraPorLaInterfazYGuardaElCamino) {
  elegir = [] { return std::optional<std::string>("C:\\Arduino\\arduino.exe"); };
  // The clicks are sent, not posted, so the path from elegir has been taken before BotonContinuar
  // is pressed. That button ends the dialog with Retry.
  Contestador contestador([&](HWND) {
    SendMessageW(Sonda(dialogo).BotonBuscar, BM_CLICK, 0, 0);
    SendMessageW(Sonda(dialogo).BotonContinuar, BM_CLICK, 0, 0);
  });
  EXPECT_EQ(interfaz.MostrarFormArduIde(), ResultadoModal::Retry);
  EXPECT_EQ(interfaz.CaminoEjecutable(), "C:\\Arduino\\arduino.exe");
  EXPECT_TRUE(IsWindowEnabled(forma.Ventana()));
}

}  // namespace
}  // namespace kova::prueba
