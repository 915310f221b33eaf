// Start-up: module globals, the debug switch, the toolkit, the two windows,
// the screen seam and the event loop.
#include <gtk/gtk.h>

#include <cstring>

#include "arduinoide.h"
#include "componentes.h"
#include "farduide.h"
#include "fmain.h"
#include "instalacion.h"
#include "interfaz.h"
#include "interfaz_gtk.h"
#include "sisop.h"

namespace {

void IniciarModulos() {
  kova::sisop::Reiniciar();
  kova::arduinoide::Reiniciar();
  kova::componentes::Reiniciar();
  kova::fmain::Reiniciar();
}

}  // namespace

int main(int argc, char** argv) {
  IniciarModulos();
  // Only the first argument counts, byte for byte; it is read before the
  // toolkit sees (and may consume) the command line.
  if (argc > 1 && std::strcmp(argv[1], "--debug") == 0) kova::sisop::modoDepuracion = true;

  gtk_init(&argc, &argv);

  kova::gui::TFormMain formMain;
  g_signal_connect(formMain.FormMain, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  kova::gui::TFormArduIde formArduIde(formMain.FormMain);
  kova::gui::InterfazGtk interfaz(formMain, formArduIde);
  kova::InstalarInterfaz(&interfaz);

  formMain.Mostrar();
  if (!formMain.Destruida()) gtk_main();

  kova::InstalarInterfaz(nullptr);
  return formMain.CodigoSalida();
}
