// The main window's shared scenarios (tests/ventanas/escenarios_formmain.h)
// run on the Win32 window, through this driver.
#include <windows.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "cajas.h"
#include "escenarios_formmain.h"
#include "farduide.h"
#include "fmain.h"
#include "informe_error.h"
#include "interfaz_win32.h"
#include "prueba_ventanas.h"
#include "sondas.h"

namespace kova::prueba {

// Holds no state: each function works on the window it is given. Controls are told apart by
// address, so callers must pass the design table's own objects; a copy with the same name would
// not match.
struct ConductorWin32 {
  using Forma = win32::TFormMain;
  using Dialogo = win32::TFormArduIde;
  using Interfaz = win32::InterfazWin32;
  using Manija = HWND;
  using Contestador = prueba::Contestador;

  static HWND Control(Forma& forma, const diseno::Control& control) {
    if (&control == &diseno::formmain::kBotonInstalar) return Sonda(forma).BotonInstalar;
    if (&control == &diseno::formmain::kBotonCancelar) return Sonda(forma).BotonCancelar;
    if (&control == &diseno::formmain::kBotonCerrar) return Sonda(forma).BotonCerrar;
    // Whatever is not one of the three buttons is taken for the log.
    return Sonda(forma).Memo1;
  }

  static void Mostrar(Forma& forma) {
    forma.Mostrar();
    Asentar();
  }
  static void Ocultar(Forma& forma) { ShowWindow(forma.Ventana(), SW_HIDE); }
  static void Pulsar(Forma& forma, const diseno::Control& boton) {
    // Sent, not posted: the call returns only after the click's handler has, so a whole sequence,
    // with the boxes it opens, runs inside this line.
    SendMessageW(Control(forma, boton), BM_CLICK, 0, 0);
    if (!forma.Destruida()) Asentar();
  }
  static void Manejar(Forma& forma, const diseno::Control& boton) {
    if (&boton == &diseno::formmain::kBotonInstalar) {
      Sonda(forma).BotonInstalarClick();
    } else {
      // Both other buttons land here, "Cerrar" included.
      Sonda(forma).BotonCancelarClick();
    }
  }
  static void Enfocar(Forma& forma, const diseno::Control& control) { SetFocus(Control(forma, control)); }
  // The close box, then Alt+F4's message: refused when the window is still
  // there afterwards.
  static bool PedirCierre(Forma& forma) {
    // Either message may destroy the window, so each step looks before it uses the handle again. A
    // ready window goes at the first message and the result is false; a running one outlives both
    // and gives true.
    SendMessageW(forma.Ventana(), WM_SYSCOMMAND, SC_CLOSE, 0);
    if (!forma.Destruida()) SendMessageW(forma.Ventana(), WM_CLOSE, 0, 0);
    if (!forma.Destruida()) Asentar();
    return !forma.Destruida();
  }
  static void PulsarReturn(Forma& forma) {
    Tecla(forma.Ventana(), VK_RETURN);
    if (!forma.Destruida()) Asentar();
  }
  static std::vector<std::string> Log(Forma& forma) { return win32::LineasDelLog(Sonda(forma).Memo1); }
  static std::string Foco(Forma& forma) {
    const HWND foco = GetFocus();
    for (const diseno::Control* c : {&diseno::formmain::kMemo1, &diseno::formmain::kBotonInstalar,
                                     &diseno::formmain::kBotonCancelar, &diseno::formmain::kBotonCerrar}) {
      // GetFocus gives null when no window of this thread has the keyboard; without the null
      // check, a control whose handle is null would pass for the focused one.
      if (foco != nullptr && foco == Control(forma, *c)) return c->nombre;
    }
    return "";
  }
  static diseno::EstadoBoton Boton(Forma& forma, const diseno::Control& boton) {
    const HWND h = Control(forma, boton);
    // IsWindowVisible also asks that the parent be visible, so this tells what a button shows only
    // while the form itself is on screen.
    return {IsWindowVisible(h) != FALSE, IsWindowEnabled(h) != FALSE};
  }

  static CajaVista LeerCaja(Manija caja) {
    // The box counts as an error when its icon is the system's shared error icon: LoadIconW gives
    // the same handle each time, so comparing handles is enough.
    CajaVista vista{win32::TextoDe(caja), win32::TextoDe(GetDlgItem(caja, win32::kIdTextoCaja)),
                    reinterpret_cast<HICON>(SendDlgItemMessageW(caja, win32::kIdIconoCaja, STM_GETICON, 0, 0)) ==
                        LoadIconW(nullptr, IDI_ERROR),
                    {}};
    for (HWND b : Hijos(caja, L"Button")) {
      std::string texto = win32::TextoDe(b);
      // Takes out every ampersand, so "&Terminar" reads "Terminar".
      std::erase(texto, '&');
      vista.botones.push_back(texto);
    }
    return vista;
  }
  static void Responder(Manija caja, ventana::DecisionError decision) {
    SendDlgItemMessageW(caja,
                        decision == ventana::DecisionError::Terminar ? win32::kIdInformeTerminar
                                                                      : win32::kIdInformeContinuar,
                        BM_CLICK, 0, 0);
  }
  static void CerrarCaja(Manija caja) { Tecla(caja, VK_ESCAPE); }

  static std::unique_ptr<Dialogo> NuevoDialogo(Forma& forma,
                                               std::function<std::optional<std::string>()> selector = {}) {
    // With a chooser given, the links' opener is replaced as well, by one that does nothing. The
    // chooser is captured by copy because the dialog outlives this parameter.
    if (!selector) return std::make_unique<Dialogo>(forma.Ventana());
    return std::make_unique<Dialogo>(forma.Ventana(), [](const std::string&) {},
                                     [selector](HWND) { return selector(); });
  }
  static void BuscarEnDialogo(Dialogo& dialogo) { SendMessageW(Sonda(dialogo).BotonBuscar, BM_CLICK, 0, 0); }

  static void Capturar(HWND ventana, const std::string& nombre) { Captura(ventana, "win32-" + nombre); }
};

// The scenarios are compiled against the driver here, so a function they call and the driver lacks
// breaks the build.
INSTANTIATE_TYPED_TEST_SUITE_P(Win32, EscenariosFormMain, ConductorWin32);

}  // namespace kova::prueba
