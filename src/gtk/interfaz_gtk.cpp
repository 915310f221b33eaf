#include "interfaz_gtk.h"

#include <utility>

#include "texto.h"
#include "textos_ventanas.h"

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
  return {"", 0};
}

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
  gtk_widget_destroy(caja);
  return BotonDeRespuesta(respuesta, botones);
}

}  // namespace

void InterfazGtk::LimpiarLog() { formMain_.LimpiarLog(); }

void InterfazGtk::AgregarLinea(const std::string& linea) { formMain_.AgregarLinea(linea); }

void InterfazGtk::Repintar() { ProcesarPendientes(); }

// A pause runs a main loop of its own until its time is up. Nothing of the
// install sequence can start meanwhile: the buttons are insensitive and the
// close box is ignored while the sequence runs.
void InterfazGtk::Esperar(int milisegundos) {
  if (milisegundos <= 0) return;
  BuclePtr bucle(g_main_loop_new(nullptr, FALSE));
  g_timeout_add(static_cast<guint>(milisegundos), +[](gpointer datos) -> gboolean {
    g_main_loop_quit(static_cast<GMainLoop*>(datos));
    return FALSE;
  }, bucle.get());
  g_main_loop_run(bucle.get());
}

// The program is looked at in short stretches and the window's events are
// handled in between, so a repaint or a ping waits at most one stretch.
void InterfazGtk::EsperarPrograma(const std::function<bool(int)>& terminado) {
  constexpr int kTramo = 20;
  while (!terminado(kTramo)) ProcesarPendientes();
}

void InterfazGtk::CursorOcupado(bool ocupado) { formMain_.PonerCursorOcupado(ocupado); }

// Someone sits at the window: the unattended answer is not used.
Boton InterfazGtk::MessageDlg(const std::string& titulo, const std::string& texto,
                              TipoMensaje tipo, const std::vector<Boton>& botones, Boton) {
  return CorrerCaja(formMain_.Ventana(), textos::TituloDeCaja(titulo), texto, TipoGtk(tipo), botones);
}

void InterfazGtk::ShowMessage(const std::string& texto) {
  CorrerCaja(formMain_.Ventana(), textos::kNombrePrograma, texto, GTK_MESSAGE_OTHER, {Boton::Ok});
}

std::optional<std::string> InterfazGtk::AbrirArchivo(const std::string& filtro) {
  return ElegirArchivo(formMain_.Ventana(), filtro);
}

ResultadoModal InterfazGtk::MostrarFormArduIde() { return formArduIde_.ShowModal(); }

std::string InterfazGtk::CaminoEjecutable() const { return formArduIde_.CaminoEjecutable(); }

}  // namespace kova::gui
