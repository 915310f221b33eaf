#include "fmain.h"

#include "configuracion.h"
#include "informe_error.h"
#include "textos_ventanas.h"
#include "version.h"

namespace kova::gui {

namespace {

constexpr const char* kFuente = "DejaVu Sans";

void Repintar() { ProcesarPendientes(); }

}  // namespace

TFormMain::TFormMain(ventana::CicloVentana::Secuencia instalacion) : ciclo_(*this, std::move(instalacion)) {
  CrearComponentes();
  FormCreate();
}

TFormMain::~TFormMain() {
  if (!destruida_) gtk_widget_destroy(GTK_WIDGET(FormMain));
}

void TFormMain::CrearComponentes() {
  FormMain = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  dueno_ = Retener(FormMain);
  gtk_widget_set_name(GTK_WIDGET(FormMain), "FormMain");
  gtk_window_set_icon(FormMain, Imagen("icono.png").get());
  g_signal_connect(FormMain, "delete-event", G_CALLBACK(AlPedirCierre), this);
  g_signal_connect(FormMain, "destroy", G_CALLBACK(AlDestruir), this);
  g_signal_connect(FormMain, "show", G_CALLBACK(AlMostrar), this);

  GtkFixed* fijo = GTK_FIXED(gtk_fixed_new());
  gtk_widget_set_size_request(GTK_WIDGET(fijo), 660, 480);
  gtk_container_add(GTK_CONTAINER(FormMain), GTK_WIDGET(fijo));

  Image1 = gtk_image_new_from_pixbuf(Imagen("logo.png").get());
  gtk_misc_set_alignment(GTK_MISC(Image1), 0.0f, 0.0f);
  Colocar(fijo, Image1, 24, 8, 170, 60);

  Label1 = NuevaEtiqueta(textos::kLabel1);
  PonerFuente(Label1, kFuente, 24, true);
  PonerColorTexto(Label1, "#000000");
  Colocar(fijo, Label1, 232, 24, 100, 28);

  LabelVers = NuevaEtiqueta("");
  PonerFuente(LabelVers, kFuente, 13, true);
  PonerColorTexto(LabelVers, "#000000");
  Colocar(fijo, LabelVers, 352, 32, 84, 15);

  Memo1 = gtk_text_view_new();
  gtk_widget_set_name(Memo1, "Memo1");
  gtk_text_view_set_wrap_mode(GTK_TEXT_VIEW(Memo1), GTK_WRAP_WORD);
  gtk_text_view_set_accepts_tab(GTK_TEXT_VIEW(Memo1), FALSE);
  Memo1Marco = gtk_scrolled_window_new(nullptr, nullptr);
  gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(Memo1Marco), GTK_POLICY_NEVER,
                                 GTK_POLICY_ALWAYS);
  gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(Memo1Marco), GTK_SHADOW_IN);
  gtk_container_add(GTK_CONTAINER(Memo1Marco), Memo1);
  Colocar(fijo, Memo1Marco, 24, 88, 608, 319);

  CrearBotones(fijo);

  GList* cadena = nullptr;
  for (GtkWidget* w : {Memo1Marco, BotonInstalar, BotonCancelar, BotonCerrar}) {
    cadena = g_list_append(cadena, w);
  }
  gtk_container_set_focus_chain(GTK_CONTAINER(fijo), cadena);
  g_list_free(cadena);

  gtk_widget_show_all(GTK_WIDGET(fijo));
  gtk_widget_grab_focus(Memo1);
}

void TFormMain::CrearBotones(GtkFixed* fijo) {
  BotonInstalar = gtk_button_new();
  gtk_widget_set_name(BotonInstalar, "BotonInstalar");
  GtkWidget* flecha = gtk_image_new_from_pixbuf(Imagen("flecha.png").get());
  PonerFuente(LlenarBoton(GTK_BUTTON(BotonInstalar), textos::kInstalar, flecha, 15, true), kFuente, 16);
  Colocar(fijo, BotonInstalar, 368, 424, 184, 38);
  g_signal_connect_swapped(BotonInstalar, "clicked",
                           G_CALLBACK(+[](TFormMain* yo) { yo->BotonInstalarClick(); }), this);

  BotonCancelar = gtk_button_new();
  gtk_widget_set_name(BotonCancelar, "BotonCancelar");
  GtkWidget* cancelar = gtk_image_new_from_stock(GTK_STOCK_CANCEL, GTK_ICON_SIZE_BUTTON);
  PonerFuente(LlenarBoton(GTK_BUTTON(BotonCancelar), textos::kCancelar, cancelar, 10), kFuente, 16);
  Colocar(fijo, BotonCancelar, 96, 424, 160, 38);

  BotonCerrar = gtk_button_new();
  gtk_widget_set_name(BotonCerrar, "BotonCerrar");
  GtkWidget* cerrar = gtk_image_new_from_stock(GTK_STOCK_CLOSE, GTK_ICON_SIZE_BUTTON);
  PonerFuente(LlenarBoton(GTK_BUTTON(BotonCerrar), textos::kCerrar, cerrar, 10), kFuente, 16);
  GTK_WIDGET_SET_FLAGS(BotonCerrar, GTK_CAN_DEFAULT);
  Colocar(fijo, BotonCerrar, 232, 424, 176, 38);

  for (GtkWidget* boton : {BotonCancelar, BotonCerrar}) {
    g_signal_connect_swapped(boton, "clicked",
                             G_CALLBACK(+[](TFormMain* yo) { yo->BotonCancelarClick(); }), this);
  }
}

void TFormMain::FormCreate() {
  gtk_window_set_position(FormMain, GTK_WIN_POS_CENTER);
  gtk_window_set_title(FormMain, textos::kTituloFormMain);
  gtk_label_set_text(GTK_LABEL(LabelVers), kTextoVersion);
  gtk_text_view_set_editable(GTK_TEXT_VIEW(Memo1), FALSE);
  LimpiarLog();
  ciclo_.Crear();
  // GTK drops a default widget that gets hidden, so this comes after.
  gtk_window_set_default(FormMain, BotonCerrar);
}

void TFormMain::Mostrar() { gtk_widget_show(GTK_WIDGET(FormMain)); }

void TFormMain::FormShow() { ciclo_.Mostrada(); }

void TFormMain::LimpiarLog() {
  gtk_text_buffer_set_text(gtk_text_view_get_buffer(GTK_TEXT_VIEW(Memo1)), "", 0);
}

void TFormMain::AgregarLinea(const std::string& linea) {
  GtkTextBuffer* log = gtk_text_view_get_buffer(GTK_TEXT_VIEW(Memo1));
  GtkTextIter fin;
  gtk_text_buffer_get_end_iter(log, &fin);
  const std::string mostrable = TextoMostrable(linea);
  const std::string texto = gtk_text_buffer_get_char_count(log) > 0 ? "\n" + mostrable : mostrable;
  gtk_text_buffer_insert(log, &fin, texto.c_str(), static_cast<gint>(texto.size()));
  gtk_text_buffer_get_end_iter(log, &fin);
  gtk_text_buffer_place_cursor(log, &fin);
  gtk_text_view_scroll_to_mark(GTK_TEXT_VIEW(Memo1), gtk_text_buffer_get_insert(log), 0.0, FALSE, 0.0, 0.0);
}

void TFormMain::PonerCursorOcupado(bool ocupado) {
  GdkWindow* ventana = GTK_WIDGET(FormMain)->window;
  if (ventana == nullptr) return;
  if (ocupado) {
    CursorPtr reloj(gdk_cursor_new(GDK_WATCH));
    gdk_window_set_cursor(ventana, reloj.get());
  } else {
    gdk_window_set_cursor(ventana, nullptr);
  }
  gdk_flush();
}

void TFormMain::BotonInstalarClick() { ciclo_.Instalar(); }

void TFormMain::BotonCancelarClick() { ciclo_.Cancelar(); }

// "Cerrar" is the default button even while hidden; keeping it insensitive
// then stops a Return key from closing the window in the Ready state.
void TFormMain::MostrarListo() {
  gtk_widget_set_sensitive(BotonInstalar, TRUE);
  gtk_widget_set_sensitive(BotonCancelar, TRUE);
  gtk_widget_set_sensitive(BotonCerrar, FALSE);
  gtk_widget_show(BotonInstalar);
  gtk_widget_show(BotonCancelar);
  gtk_widget_hide(BotonCerrar);
}

void TFormMain::MostrarEjecutando() {
  gtk_widget_set_sensitive(BotonInstalar, FALSE);
  gtk_widget_set_sensitive(BotonCancelar, FALSE);
}

void TFormMain::MostrarTerminado() {
  gtk_widget_hide(BotonInstalar);
  gtk_widget_hide(BotonCancelar);
  gtk_widget_set_sensitive(BotonCerrar, TRUE);
  gtk_widget_show(BotonCerrar);
  gtk_widget_grab_focus(BotonCerrar);
  Repintar();
}

ventana::DecisionError TFormMain::InformarError(const std::string& mensaje) {
  return MostrarInformeError(FormMain, mensaje);
}

void TFormMain::CerrarVentana() { gtk_widget_destroy(GTK_WIDGET(FormMain)); }

gboolean TFormMain::AlPedirCierre(GtkWidget*, GdkEvent*, gpointer yo) {
  // The window must outlive a running sequence: its close box waits.
  return static_cast<TFormMain*>(yo)->ciclo_.PuedeCerrarse() ? FALSE : TRUE;
}

void TFormMain::AlDestruir(GtkWidget*, gpointer yo) { static_cast<TFormMain*>(yo)->destruida_ = true; }

void TFormMain::AlMostrar(GtkWidget*, gpointer yo) { static_cast<TFormMain*>(yo)->FormShow(); }

}  // namespace kova::gui
