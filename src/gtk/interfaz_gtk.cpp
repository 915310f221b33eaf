/*
 * Carries out the core's screen calls with GTK: log and cursor calls go to the main window, and
 * boxes and the file chooser open over it. For a box, Caja picks the GTK type and CorrerCaja
 * builds and runs the dialog. DatosBoton supplies both the ids put on the buttons and the ids
 * matched against the response, so the two cannot drift apart. The forms are held by reference and
 * must outlive the PantallaGtk.
 */
#include "interfaz_gtk.h"

#include <utility>

#include "texto.h"

namespace kova::gui {

namespace {

GtkMessageType TipoGtk(TipoMensaje tipo) {
  switch (tipo) {
    case TipoMensaje::Informacion: return GTK_MESSAGE_INFO;
    case TipoMensaje::Advertencia: return GTK_MESSAGE_WARNING;
    case TipoMensaje::Error: return GTK_MESSAGE_ERROR;
    case TipoMensaje::Confirmacion: return GTK_MESSAGE_QUESTION;
  }
  return GTK_MESSAGE_OTHER;
}

// Caption and response id of each button; the ids are positive so that none
// is mistaken for the response of a box closed without a button.
std::pair<std::string, gint> DatosBoton(Boton boton) {
  switch (boton) {
    case Boton::Ok: return {TextoStock(GTK_STOCK_OK), 1};
    case Boton::Cancel: return {TextoStock(GTK_STOCK_CANCEL), 2};
    case Boton::Yes: return {TextoStock(GTK_STOCK_YES), 3};
    case Boton::No: return {TextoStock(GTK_STOCK_NO), 4};
    case Boton::Retry: return {"_Retry", 5};
    case Boton::Ninguno: break;
  }
  // Id 0 marks an entry without a button; CorrerCaja skips it.
  return {"", 0};
}

// Searches only the buttons that were offered, so GTK_RESPONSE_DELETE_EVENT, a negative id,
// matches none and gives Ninguno.
Boton BotonDeRespuesta(gint respuesta, const std::vector<Boton>& botones) {
  for (Boton boton : botones) {
    if (DatosBoton(boton).second == respuesta) return boton;
  }
  return Boton::Ninguno;
}

Boton CorrerCaja(GtkWindow* padre, const std::string& titulo, const std::string& texto,
                 GtkMessageType tipo, const std::vector<Boton>& botones) {
  GtkWidget* caja = gtk_message_dialog_new(padre, GTK_DIALOG_MODAL, tipo, GTK_BUTTONS_NONE, "%s",
                                           TextoMostrable(UnificarFinesDeLinea(texto)).c_str());
  auto dueno = Retener(caja);
  gtk_window_set_title(GTK_WINDOW(caja), TextoMostrable(titulo).c_str());
  // The action area shows its buttons left to right in the order added.
  for (Boton boton : botones) {
    const auto [etiqueta, id] = DatosBoton(boton);
    if (id != 0) gtk_dialog_add_button(GTK_DIALOG(caja), etiqueta.c_str(), id);
  }
  const gint respuesta = gtk_dialog_run(GTK_DIALOG(caja));
  // gtk_dialog_run leaves the dialog alive after a button press, so it is destroyed here.
  gtk_widget_destroy(caja);
  return BotonDeRespuesta(respuesta, botones);
}

}  // namespace

void PantallaGtk::VaciarLog() { formMain_.LimpiarLog(); }

void PantallaGtk::AnadirAlLog(const std::string& linea) { formMain_.AgregarLinea(linea); }

void PantallaGtk::AtenderPendientes() { ProcesarPendientes(); }

void PantallaGtk::Repintar() { ProcesarPendientes(); }

// A main loop of its own until its time is up.
void PantallaGtk::PausaAtendiendo(int milisegundos) {
  BuclePtr bucle(g_main_loop_new(nullptr, FALSE));
  // Returning FALSE removes the timeout after one firing. The raw loop pointer stays valid because
  // this function cannot return before that firing. If an event handled meanwhile opens a modal
  // box, the pause also lasts until that box is answered.
  g_timeout_add(static_cast<guint>(milisegundos), +[](gpointer datos) -> gboolean {
    g_main_loop_quit(static_cast<GMainLoop*>(datos));
    return FALSE;
  }, bucle.get());
  g_main_loop_run(bucle.get());
}

void PantallaGtk::Reloj(bool ocupado) { formMain_.PonerCursorOcupado(ocupado); }

Boton PantallaGtk::Caja(const std::string& titulo, const std::string& texto, std::optional<TipoMensaje> tipo,
                        const std::vector<Boton>& botones) {
  return CorrerCaja(formMain_.Ventana(), titulo, texto, tipo ? TipoGtk(*tipo) : GTK_MESSAGE_OTHER, botones);
}

std::optional<std::string> PantallaGtk::ElegirArchivo(const std::string& filtro) {
  // Without the gui:: prefix the name would find this member function instead of the free one.
  return gui::ElegirArchivo(formMain_.Ventana(), filtro);
}

ResultadoModal PantallaGtk::DialogoArduIde() { return formArduIde_.Dialogo().ShowModal(); }

std::string PantallaGtk::CaminoDelDialogo() const { return formArduIde_.CaminoEjecutable(); }

}  // namespace kova::gui
