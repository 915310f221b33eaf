#include "farduide.h"

#include <gdk/gdkkeysyms.h>

#include "diseno_ventanas.h"
#include "plataforma/entorno.h"
#include "informe_error.h"
#include "textos_ventanas.h"

namespace kova::gui {

namespace {

namespace disenio = diseno::formarduide;

// A label in an event box of its own: it receives the pointer, so that the
// pointer over it is not over the frame below.
GtkWidget* EnCaja(GtkWidget* etiqueta) {
  GtkWidget* caja = gtk_event_box_new();
  gtk_event_box_set_visible_window(GTK_EVENT_BOX(caja), FALSE);
  gtk_container_add(GTK_CONTAINER(caja), etiqueta);
  gtk_widget_add_events(caja, GDK_ENTER_NOTIFY_MASK | GDK_BUTTON_PRESS_MASK |
                                  GDK_BUTTON_RELEASE_MASK);
  return caja;
}

// A link is as wide as its place, or wider when its address needs it: the
// addresses are settings and must stay readable and clickable in full.
// Measured once the label sits in the window, where its font applies.
int AnchoEnlace(GtkWidget* etiqueta, int ancho) {
  gtk_widget_ensure_style(etiqueta);
  GtkRequisition natural{};
  gtk_widget_size_request(etiqueta, &natural);
  return natural.width > ancho ? natural.width : ancho;
}

// Where one of the two links goes and sits, and what its pointer does.
struct DatosEnlace {
  const diseno::Control& control;
  GCallback alEntrar;  // the pointer enters it
  GCallback alSoltar;  // a click on it
};

// The dialog's two links.
struct Enlaces {
  DatosEnlace descarga, instrucciones;
};

struct Enlace {
  GtkWidget* etiqueta;  // GtkLabel showing the address
  GtkWidget* caja;      // the event box that takes its pointer entries and clicks
};

// A clickable address: a label in the link colour inside an event box,
// placed at its spot and widened to its text when that needs more room.
Enlace CrearEnlace(GtkFixed* fijo, const std::string& direccion, const DatosEnlace& datos, TFormArduIde* forma) {
  Enlace enlace{Disenar(NuevaEtiqueta(direccion.c_str()), datos.control, disenio::kFamilia), nullptr};
  enlace.caja = EnCaja(enlace.etiqueta);
  const diseno::Rect& lugar = datos.control.lugar;
  Colocar(fijo, enlace.caja, datos.control);
  gtk_widget_set_size_request(enlace.caja, AnchoEnlace(enlace.etiqueta, lugar.ancho), lugar.alto);
  g_signal_connect(enlace.caja, "enter-notify-event", datos.alEntrar, forma);
  g_signal_connect(enlace.caja, "button-release-event", datos.alSoltar, forma);
  return enlace;
}

}  // namespace

void AbrirEnNavegador(const std::string& direccion) {
  // The desktop decides what opens the address; its answer is not checked.
  // As gtk_show_uri does, with the process's own TZ left out: the browser
  // gets the user's environment.
  GObjectPtr<GdkAppLaunchContext> contexto(gdk_app_launch_context_new());
  gdk_app_launch_context_set_screen(contexto.get(), gdk_screen_get_default());
  gdk_app_launch_context_set_timestamp(contexto.get(), GDK_CURRENT_TIME);
  if (plataforma::ZonaHorariaPropia()) g_app_launch_context_unsetenv(G_APP_LAUNCH_CONTEXT(contexto.get()), "TZ");
  GError* crudo = nullptr;
  g_app_info_launch_default_for_uri(direccion.c_str(), G_APP_LAUNCH_CONTEXT(contexto.get()), &crudo);
  GErrorPtr descartado(crudo);
}

std::optional<std::string> ElegirEjecutable(GtkWindow* padre) { return ElegirArchivo(padre, ""); }

using EnlaceDelDialogo = ventana::DialogoArduIde::Enlace;

void TFormArduIde::SobreMarco(TFormArduIde* yo) { yo->modelo_.PunteroSobreMarco(); }
void TFormArduIde::SobreDescarga(TFormArduIde* yo) { yo->modelo_.PunteroSobreEnlace(EnlaceDelDialogo::Descarga); }
void TFormArduIde::SobreInstrucciones(TFormArduIde* yo) {
  yo->modelo_.PunteroSobreEnlace(EnlaceDelDialogo::Instrucciones);
}
void TFormArduIde::ClicEnDescarga(TFormArduIde* yo) { yo->modelo_.ClicEnEnlace(EnlaceDelDialogo::Descarga); }
void TFormArduIde::ClicEnInstrucciones(TFormArduIde* yo) { yo->modelo_.ClicEnEnlace(EnlaceDelDialogo::Instrucciones); }

template <void (*Manejador)(TFormArduIde*)>
gboolean TFormArduIde::AlEntrar(GtkWidget*, GdkEventCrossing*, gpointer yo) {
  Manejador(static_cast<TFormArduIde*>(yo));
  return FALSE;
}

template <void (*Manejador)(TFormArduIde*)>
gboolean TFormArduIde::AlSoltar(GtkWidget*, GdkEventButton* evento, gpointer yo) {
  if (evento->button != 1) return FALSE;
  Manejador(static_cast<TFormArduIde*>(yo));
  return TRUE;
}

TFormArduIde::TFormArduIde(GtkWindow* padre, AbridorEnlaces abrirEnlace, SelectorArchivo elegirArchivo)
    : abrirEnlace_(std::move(abrirEnlace)),
      OpenDialog1(std::move(elegirArchivo)),
      modelo_(*this, textos::kEnlaceInstruccionesLinux) {
  CrearComponentes();
  gtk_window_set_transient_for(FormArduIde, padre);
  gtk_window_set_resizable(FormArduIde, FALSE);
  gtk_window_set_position(FormArduIde, GTK_WIN_POS_CENTER);
  modelo_.Crear();
}

TFormArduIde::~TFormArduIde() { gtk_widget_destroy(GTK_WIDGET(FormArduIde)); }

void TFormArduIde::CrearComponentes() {
  FormArduIde = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  dueno_ = Retener(FormArduIde);
  gtk_widget_set_name(GTK_WIDGET(FormArduIde), "FormArduIde");
  gtk_window_set_title(FormArduIde, textos::kTituloFormArduIde);
  gtk_window_set_type_hint(FormArduIde, GDK_WINDOW_TYPE_HINT_DIALOG);
  g_signal_connect(FormArduIde, "delete-event",
                   G_CALLBACK(+[](GtkWidget*, GdkEvent*, TFormArduIde* yo) -> gboolean {
                     yo->modelo_.Cancelar();
                     return TRUE;  // hidden, never destroyed: the same dialog is shown again
                   }),
                   this);
  g_signal_connect(FormArduIde, "key-press-event",
                   G_CALLBACK(+[](GtkWidget*, GdkEventKey* tecla, TFormArduIde* yo) -> gboolean {
                     if (tecla->keyval != GDK_Escape) return FALSE;
                     yo->modelo_.Cancelar();
                     return TRUE;
                   }),
                   this);

  GtkFixed* fijo = GTK_FIXED(gtk_fixed_new());
  gtk_widget_set_size_request(GTK_WIDGET(fijo), disenio::kAncho, disenio::kAlto);
  gtk_container_add(GTK_CONTAINER(FormArduIde), GTK_WIDGET(fijo));

  // The frames go in first so that everything placed on them lies above.
  Bevel1 = gtk_event_box_new();
  gtk_event_box_set_visible_window(GTK_EVENT_BOX(Bevel1), FALSE);
  gtk_widget_add_events(Bevel1, GDK_ENTER_NOTIFY_MASK);
  gtk_container_add(GTK_CONTAINER(Bevel1), gtk_frame_new(nullptr));
  Colocar(fijo, Bevel1, disenio::kBevel1);
  g_signal_connect(Bevel1, "enter-notify-event",
                   G_CALLBACK(AlEntrar<SobreMarco>), this);
  Bevel2 = gtk_frame_new(nullptr);
  Colocar(fijo, Bevel2, disenio::kBevel2);

  CrearEnlacesYEtiquetas(fijo);
  CrearBotones(fijo);

  PonerOrdenTab(fijo, disenio::kOrdenTab, {{disenio::kBotonContinuar.nombre, BotonContinuar},
                                          {disenio::kBotonCancelar.nombre, BotonCancelar},
                                          {disenio::kEdit1.nombre, Edit1},
                                          {disenio::kEnlaceDescarga.nombre, EnlaceDescargaCaja},
                                          {disenio::kBotonBuscar.nombre, BotonBuscar}});

  gtk_widget_show_all(GTK_WIDGET(fijo));
  gtk_window_set_focus(FormArduIde, BotonContinuar);
}

void TFormArduIde::CrearEnlacesYEtiquetas(GtkFixed* fijo) {
  static const Enlaces enlaces{
      {disenio::kEnlaceDescarga, G_CALLBACK(AlEntrar<SobreDescarga>), G_CALLBACK(AlSoltar<ClicEnDescarga>)},
      {disenio::kEnlaceInstrucciones, G_CALLBACK(AlEntrar<SobreInstrucciones>),
       G_CALLBACK(AlSoltar<ClicEnInstrucciones>)},
  };

  Label1 = Disenar(NuevaEtiqueta(textos::kNoEncontrado), disenio::kLabel1, disenio::kFamilia);
  Colocar(fijo, Label1, disenio::kLabel1);

  Label2 = Disenar(NuevaEtiqueta(textos::kSiNoLoTiene), disenio::kLabel2, disenio::kFamilia);
  Colocar(fijo, EnCaja(Label2), disenio::kLabel2);

  Enlace descarga = CrearEnlace(fijo, modelo_.Direccion(EnlaceDelDialogo::Descarga),
                                enlaces.descarga, this);
  EnlaceDescarga = descarga.etiqueta;
  EnlaceDescargaCaja = descarga.caja;
  GTK_WIDGET_SET_FLAGS(EnlaceDescargaCaja, GTK_CAN_FOCUS);  // it is in the tab order

  Label4 = Disenar(NuevaEtiqueta(textos::kUnaVezDescargado), disenio::kLabel4, disenio::kFamilia);
  Colocar(fijo, EnCaja(Label4), disenio::kLabel4);

  Enlace instrucciones = CrearEnlace(fijo, modelo_.Direccion(EnlaceDelDialogo::Instrucciones),
                                    enlaces.instrucciones, this);
  EnlaceInstrucciones = instrucciones.etiqueta;
  EnlaceInstruccionesCaja = instrucciones.caja;

  Label3 = Disenar(NuevaEtiqueta(textos::kSiYaEstaInstalado), disenio::kLabel3, disenio::kFamilia);
  gtk_label_set_line_wrap(GTK_LABEL(Label3), TRUE);
  Colocar(fijo, Label3, disenio::kLabel3);

  Edit1 = gtk_entry_new();
  Colocar(fijo, Edit1, disenio::kEdit1);
}

void TFormArduIde::CrearBotones(GtkFixed* fijo) {
  BotonBuscar = NuevoBoton(fijo, disenio::kBotonBuscar, textos::kBuscar, disenio::kFamilia);
  g_signal_connect_swapped(BotonBuscar, "clicked", G_CALLBACK(+[](TFormArduIde* yo) { yo->modelo_.Buscar(); }),
                           this);

  BotonCancelar = NuevoBoton(fijo, disenio::kBotonCancelar, TextoStock(GTK_STOCK_CANCEL), disenio::kFamilia);
  g_signal_connect_swapped(BotonCancelar, "clicked", G_CALLBACK(+[](TFormArduIde* yo) { yo->modelo_.Cancelar(); }),
                           this);

  BotonContinuar = NuevoBoton(fijo, disenio::kBotonContinuar, textos::kContinuar, disenio::kFamilia);
  g_signal_connect_swapped(BotonContinuar, "clicked",
                           G_CALLBACK(+[](TFormArduIde* yo) { yo->modelo_.Continuar(); }), this);
}

ResultadoModal TFormArduIde::ShowModal() {
  modelo_.Abrir();
  gtk_window_set_modal(FormArduIde, TRUE);
  gtk_window_present(FormArduIde);
  bucle_.reset(g_main_loop_new(nullptr, FALSE));
  g_main_loop_run(bucle_.get());
  bucle_.reset();
  gtk_widget_hide(GTK_WIDGET(FormArduIde));
  gtk_window_set_modal(FormArduIde, FALSE);
  return modelo_.Cerrado();
}

void TFormArduIde::Cerrar(ResultadoModal resultado) {
  if (resultado == ResultadoModal::Retry) {
    modelo_.Continuar();
  } else {
    modelo_.Cancelar();
  }
}

bool TFormArduIde::Visible() const { return GTK_WIDGET_VISIBLE(FormArduIde); }

std::optional<std::string> TFormArduIde::ElegirArchivo(const std::string&) { return OpenDialog1(FormArduIde); }

// The field shows the path; the path handed back keeps the file system's
// own bytes.
void TFormArduIde::MostrarCamino(const std::string& camino) {
  gtk_entry_set_text(GTK_ENTRY(Edit1), TextoMostrable(camino).c_str());
}

void TFormArduIde::PintarEnlace(EnlaceDelDialogo enlace, const char* color) {
  PonerColorTexto(enlace == EnlaceDelDialogo::Descarga ? EnlaceDescarga : EnlaceInstrucciones, color);
}

void TFormArduIde::AbrirEnlace(const std::string& direccion) { abrirEnlace_(direccion); }

ventana::DecisionError TFormArduIde::InformarError(const std::string& mensaje) {
  return MostrarInformeError(FormArduIde, mensaje);
}

void TFormArduIde::TerminarBucle() {
  if (bucle_) g_main_loop_quit(bucle_.get());
}

}  // namespace kova::gui
