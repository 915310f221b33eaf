// Start-up: module globals, the command line, then either the unattended
// run or the toolkit, the two windows, the screen seam and the event loop.
#include <gtk/gtk.h>

#include <cstdio>
#include <exception>

#include "arranque.h"
#include "desatendido.h"
#include "farduide.h"
#include "fmain.h"
#include "informe_error.h"
#include "interfaz.h"
#include "interfaz_gtk.h"
#include "modulos.h"
#include "plataforma/consola.h"
#include "plataforma/entorno.h"
#include "depuracion.h"

namespace {

// The windows and the event loop. Returns the program's exit status.
// The one way out of a program with windows: the main window goes (its
// buttons, its close box, "Terminar" in any error report, the dialog's
// included), the loop ends, and the status is returned once both windows
// are gone and the seam is uninstalled.
int Ejecutar() {
  kova::gui::TFormMain formMain;
  g_signal_connect(formMain.Ventana(), "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  kova::gui::TFormArduIdeDiferido formArduIde(formMain.Ventana());
  kova::gui::InterfazGtk interfaz(formMain, formArduIde);
  kova::InstalarInterfaz(&interfaz);
  struct Desinstalar {
    ~Desinstalar() { kova::InstalarInterfaz(nullptr); }
  } desinstalar;

  formMain.Mostrar();
  if (!formMain.Destruida()) gtk_main();
  return formMain.CodigoSalida();
}

// The last resort: errors inside event handlers are reported where they
// happen, so this only sees one that stops the windows from being built.
// The program then says why and ends with status 1, never with an abort.
int Informar(const char* mensaje, bool conVentanas) noexcept {
  std::fprintf(stderr, "KOVA Installer: %s\n", mensaje);
  try {
    if (conVentanas) kova::gui::MostrarInformeError(nullptr, mensaje);
  } catch (...) {
    // Already said on standard error.
  }
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  kova::plataforma::LeerZonaHorariaUnaVez();  // before any thread
  kova::plataforma::AbrirFlujosEstandarCerrados();
  bool conVentanas = false;
  try {
    kova::ReiniciarModulos();
    // Read before the toolkit sees (and may consume) the command line.
    const kova::arranque::Opciones opciones = kova::arranque::LeerOpciones(argc, argv);
    kova::sisop::modoDepuracion = opciones.depuracion;
    kova::arranque::IrALaCarpetaDelPaquete();
    // Without a window the toolkit is never started, so no display is needed.
    if (opciones.desatendido) return kova::consola::EjecutarDesatendido(opciones.unaVez);

    gtk_init(&argc, &argv);
    conVentanas = true;
    return Ejecutar();
  } catch (const std::exception& e) {
    return Informar(e.what(), conVentanas);
  } catch (...) {
    return Informar("Error desconocido.", conVentanas);
  }
}
