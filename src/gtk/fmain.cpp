/*
 * Builds the main window and passes what happens in it to `ciclo_`, which holds the install logic.
 * Construction makes the widgets first, then `FormCreate` fills them and starts the cycle. Clicks,
 * the first showing and close requests go in to the cycle; its answers come back through
 * `Presentar`, `InformarError` and `CerrarVentana`. `FormMain` can be destroyed before this
 * object, so `destruida_` records that and `dueno_` keeps the pointer valid.
 */
#include "fmain.h"

#include "configuracion.h"
#include "diseno_ventanas.h"
#include "informe_error.h"
#include "textos_ventanas.h"
#include "version.h"

namespace kova::gui {

namespace {

namespace disenio = diseno::formmain;

// Lets GTK draw the new button states before the caller goes on. Waiting clicks and close requests
// are dispatched too, so other handlers can run before this returns.
void Repintar() { ProcesarPendientes(); }

}  // namespace

TFormMain::TFormMain(ventana::CicloVentana::Secuencia instalacion) : ciclo_(*this, std::move(instalacion)) {
  CrearComponentes();
  FormCreate();
}

// Destroying the window emits "destroy", and `AlDestruir` then writes to this object, so it must
// happen here while the members still live. A window already destroyed is skipped; `dueno_` then
// drops the last reference held here.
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
  gtk_widget_set_size_request(GTK_WIDGET(fijo), disenio::kAncho, disenio::kAlto);
  gtk_container_add(GTK_CONTAINER(FormMain), GTK_WIDGET(fijo));

  Image1 = gtk_image_new_from_pixbuf(Imagen("logo.png").get());
  gtk_misc_set_alignment(GTK_MISC(Image1), 0.0f, 0.0f);
  Colocar(fijo, Image1, disenio::kImage1);

  Label1 = Disenar(NuevaEtiqueta(textos::kLabel1), disenio::kLabel1, disenio::kFamilia);
  Colocar(fijo, Label1, disenio::kLabel1);
  LabelVers = Disenar(NuevaEtiqueta(""), disenio::kLabelVers, disenio::kFamilia);
  Colocar(fijo, LabelVers, disenio::kLabelVers);

  Memo1 = gtk_text_view_new();
  gtk_widget_set_name(Memo1, "Memo1");
  gtk_text_view_set_wrap_mode(GTK_TEXT_VIEW(Memo1), GTK_WRAP_WORD);
  // Tab moves the focus on to the buttons instead of being taken by the text view.
  gtk_text_view_set_accepts_tab(GTK_TEXT_VIEW(Memo1), FALSE);
  Memo1Marco = gtk_scrolled_window_new(nullptr, nullptr);
  gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(Memo1Marco), GTK_POLICY_NEVER,
                                 GTK_POLICY_ALWAYS);
  gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(Memo1Marco), GTK_SHADOW_IN);
  gtk_container_add(GTK_CONTAINER(Memo1Marco), Memo1);
  Colocar(fijo, Memo1Marco, disenio::kMemo1);

  CrearBotones(fijo);

  // The log enters the tab order as `Memo1Marco`, since the scrolled window, not `Memo1`, is the
  // child of `fijo`.
  PonerOrdenTab(fijo, disenio::kOrdenTab, {{disenio::kMemo1.nombre, Memo1Marco},
                                          {disenio::kBotonInstalar.nombre, BotonInstalar},
                                          {disenio::kBotonCancelar.nombre, BotonCancelar},
                                          {disenio::kBotonCerrar.nombre, BotonCerrar}});

  // Shows the contents only. `FormMain` stays hidden, so its "show" handler does not run until
  // `Mostrar`.
  gtk_widget_show_all(GTK_WIDGET(fijo));
  gtk_widget_grab_focus(Memo1);
}

void TFormMain::CrearBotones(GtkFixed* fijo) {
  BotonInstalar = NuevoBoton(fijo, disenio::kBotonInstalar, textos::kInstalar, disenio::kFamilia);
  g_signal_connect_swapped(BotonInstalar, "clicked",
                           G_CALLBACK(+[](TFormMain* yo) { yo->BotonInstalarClick(); }), this);
  BotonCancelar = NuevoBoton(fijo, disenio::kBotonCancelar, textos::kCancelar, disenio::kFamilia);
  BotonCerrar = NuevoBoton(fijo, disenio::kBotonCerrar, textos::kCerrar, disenio::kFamilia);
  // GTK accepts a default widget only if it carries this flag, so it must be set before
  // `FormCreate` names the button as default.
  GTK_WIDGET_SET_FLAGS(BotonCerrar, GTK_CAN_DEFAULT);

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

// Puts the line break before a new line, not after it, so the log never ends in an empty row: "a"
// and then "b" give "a\nb". The length passed to GTK is in bytes, and the text must be valid
// UTF-8, hence `TextoMostrable`.
void TFormMain::AgregarLinea(const std::string& linea) {
  GtkTextBuffer* log = gtk_text_view_get_buffer(GTK_TEXT_VIEW(Memo1));
  GtkTextIter fin;
  gtk_text_buffer_get_end_iter(log, &fin);
  const std::string mostrable = TextoMostrable(linea);
  const std::string texto = gtk_text_buffer_get_char_count(log) > 0 ? "\n" + mostrable : mostrable;
  gtk_text_buffer_insert(log, &fin, texto.c_str(), static_cast<gint>(texto.size()));
  gtk_text_buffer_get_end_iter(log, &fin);
  gtk_text_buffer_place_cursor(log, &fin);
  // Scrolling to a mark also works while GTK has yet to compute the height of the new text;
  // scrolling to an iterator may not.
  gtk_text_view_scroll_to_mark(GTK_TEXT_VIEW(Memo1), gtk_text_buffer_get_insert(log), 0.0, FALSE, 0.0, 0.0);
}

void TFormMain::PonerCursorOcupado(bool ocupado) {
  GdkWindow* ventana = GTK_WIDGET(FormMain)->window;
  // There is no GDK window before the widget is realized or after it is destroyed; the call then
  // does nothing.
  if (ventana == nullptr) return;
  if (ocupado) {
    CursorPtr reloj(gdk_cursor_new(GDK_WATCH));
    gdk_window_set_cursor(ventana, reloj.get());
  } else {
    gdk_window_set_cursor(ventana, nullptr);
  }
  // Sends the cursor change at once, as the work that follows may keep the main loop from running.
  gdk_flush();
}

void TFormMain::BotonInstalarClick() { ciclo_.Instalar(); }

void TFormMain::BotonCancelarClick() { ciclo_.Cancelar(); }

// The close box needs nothing here: the close request asks the cycle.
void TFormMain::Presentar(const diseno::Presentacion& p) {
  // Read before any button changes, because GTK clears the focus of a widget that becomes
  // insensitive. If `BotonInstalar` has the focus and gets disabled, `focoPerdido` becomes true
  // and the log can take over; if the log already had it, no button matches and it stays there.
  GtkWidget* foco = gtk_window_get_focus(FormMain);
  const std::pair<GtkWidget*, diseno::EstadoBoton> botones[] = {
      {BotonInstalar, p.instalar}, {BotonCancelar, p.cancelar}, {BotonCerrar, p.cerrar}};
  bool focoPerdido = false;
  for (const auto& [boton, estado] : botones) {
    gtk_widget_set_sensitive(boton, estado.habilitado);
    focoPerdido = focoPerdido || (boton == foco && !estado.habilitado);
  }
  for (const auto& [boton, estado] : botones) {
    if (estado.visible) {
      gtk_widget_show(boton);
    } else {
      gtk_widget_hide(boton);
    }
  }
  if (p.foco == diseno::Foco::Cerrar) gtk_widget_grab_focus(BotonCerrar);
  if (p.foco == diseno::Foco::LogSiLoTeniaUnBoton && focoPerdido) gtk_widget_grab_focus(Memo1);
  if (p.repintar) Repintar();
}

ventana::DecisionError TFormMain::InformarError(const std::string& mensaje) {
  return MostrarInformeError(FormMain, mensaje);
}

// Destroying directly emits no "delete-event", so `PuedeCerrarse` is not asked here.
void TFormMain::CerrarVentana() { gtk_widget_destroy(GTK_WIDGET(FormMain)); }

// FALSE lets GTK go on to destroy the window; TRUE drops the request.
gboolean TFormMain::AlPedirCierre(GtkWidget*, GdkEvent*, gpointer yo) {
  // The window must outlive a running sequence: its close box waits.
  return static_cast<TFormMain*>(yo)->ciclo_.PuedeCerrarse() ? FALSE : TRUE;
}

void TFormMain::AlDestruir(GtkWidget*, gpointer yo) { static_cast<TFormMain*>(yo)->destruida_ = true; }

// GTK runs its own "show" handling first, so the window is already realized when the cycle hears
// of it.
void TFormMain::AlMostrar(GtkWidget*, gpointer yo) { static_cast<TFormMain*>(yo)->FormShow(); }

}  // namespace kova::gui
