/*
 * Builds a modal GTK error box with two buttons, waits for the answer and turns the response id
 * into a DecisionError.
 */
#include "informe_error.h"

#include "gtk_util.h"
#include "textos_ventanas.h"

namespace kova::gui {

DecisionError MostrarInformeError(GtkWindow* padre, const std::string& mensaje) {
  // The message is an argument of "%s", never the format itself, so a percent sign in it is shown
  // as written.
  GtkWidget* caja = gtk_message_dialog_new(padre, GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR,
                                           GTK_BUTTONS_NONE, "%s", TextoMostrable(mensaje).c_str());
  auto dueno = Retener(caja);
  gtk_window_set_title(GTK_WINDOW(caja), textos::kTituloError);
  // Shown in the order added: "Continuar" last, where the eye lands.
  gtk_dialog_add_button(GTK_DIALOG(caja), (std::string("_") + textos::kTerminar).c_str(), kRespuestaTerminar);
  gtk_dialog_add_button(GTK_DIALOG(caja), (std::string("_") + textos::kContinuar).c_str(), kRespuestaContinuar);
  gtk_dialog_set_default_response(GTK_DIALOG(caja), kRespuestaContinuar);
  const gint respuesta = gtk_dialog_run(GTK_DIALOG(caja));
  gtk_widget_destroy(caja);
  // GTK answers a closed box with a negative id, which is why the test names only
  // kRespuestaTerminar.
  return respuesta == kRespuestaTerminar ? DecisionError::Terminar : DecisionError::Continuar;
}

}  // namespace kova::gui
