#include "farduide.h"

#include <gdk/gdkkeysyms.h>

#include "informe_error.h"
#include "textos_ventanas.h"

namespace kova::gui {

namespace {

constexpr const char* kFuente = "Sans";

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
  const char* direccion;
  int x, y, ancho, alto;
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
Enlace CrearEnlace(GtkFixed* fijo, const DatosEnlace& datos, TFormArduIde* forma) {
  Enlace enlace{NuevaEtiqueta(datos.direccion), nullptr};
  PonerFuente(enlace.etiqueta, kFuente, 15);
  PonerColorTexto(enlace.etiqueta, kColorEnlace);
  enlace.caja = EnCaja(enlace.etiqueta);
  Colocar(fijo, enlace.caja, datos.x, datos.y, datos.ancho, datos.alto);
  gtk_widget_set_size_request(enlace.caja, AnchoEnlace(enlace.etiqueta, datos.ancho), datos.alto);
  g_signal_connect(enlace.caja, "enter-notify-event", datos.alEntrar, forma);
  g_signal_connect(enlace.caja, "button-release-event", datos.alSoltar, forma);
  return enlace;
}

}  // namespace

void AbrirEnNavegador(const std::string& direccion) {
  // The desktop decides what opens the address; its answer is not checked.
  GError* crudo = nullptr;
  gtk_show_uri(nullptr, direccion.c_str(), GDK_CURRENT_TIME, &crudo);
  GErrorPtr descartado(crudo);
}

std::optional<std::string> ElegirEjecutable(GtkWindow* padre) { return ElegirArchivo(padre, ""); }

// This dialog runs inside the install sequence, which cannot be unwound
// through GTK: "Terminar" closes the dialog and ShowModal acts on it.
template <typename Manejador>
void TFormArduIde::Manejar(Manejador&& manejador) {
  const bool terminar = terminacion_.Proteger(manejador, [this](const std::string& mensaje) {
    return MostrarInformeError(FormArduIde, mensaje);
  });
  if (terminar) Cerrar(ResultadoModal::Cancel);
}

template <void (TFormArduIde::*Manejador)()>
gboolean TFormArduIde::AlEntrar(GtkWidget*, GdkEventCrossing*, gpointer yo) {
  auto* forma = static_cast<TFormArduIde*>(yo);
  forma->Manejar([forma] { (forma->*Manejador)(); });
  return FALSE;
}

template <void (TFormArduIde::*Manejador)()>
gboolean TFormArduIde::AlSoltar(GtkWidget*, GdkEventButton* evento, gpointer yo) {
  if (evento->button != 1) return FALSE;
  auto* forma = static_cast<TFormArduIde*>(yo);
  forma->Manejar([forma] { (forma->*Manejador)(); });
  return TRUE;
}

TFormArduIde::TFormArduIde(GtkWindow* padre, AbridorEnlaces abrirEnlace, SelectorArchivo elegirArchivo)
    : abrirEnlace_(std::move(abrirEnlace)), OpenDialog1(std::move(elegirArchivo)) {
  CrearComponentes();
  gtk_window_set_transient_for(FormArduIde, padre);
  FormCreate();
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
                     yo->Cerrar(ResultadoModal::Cancel);
                     return TRUE;  // hidden, never destroyed: the same dialog is shown again
                   }),
                   this);
  g_signal_connect(FormArduIde, "key-press-event",
                   G_CALLBACK(+[](GtkWidget*, GdkEventKey* tecla, TFormArduIde* yo) -> gboolean {
                     if (tecla->keyval != GDK_Escape) return FALSE;
                     yo->Cerrar(ResultadoModal::Cancel);
                     return TRUE;
                   }),
                   this);

  GtkFixed* fijo = GTK_FIXED(gtk_fixed_new());
  gtk_widget_set_size_request(GTK_WIDGET(fijo), 672, 419);
  gtk_container_add(GTK_CONTAINER(FormArduIde), GTK_WIDGET(fijo));

  // The frames go in first so that everything placed on them lies above.
  Bevel1 = gtk_event_box_new();
  gtk_event_box_set_visible_window(GTK_EVENT_BOX(Bevel1), FALSE);
  gtk_widget_add_events(Bevel1, GDK_ENTER_NOTIFY_MASK);
  gtk_container_add(GTK_CONTAINER(Bevel1), gtk_frame_new(nullptr));
  Colocar(fijo, Bevel1, 32, 56, 616, 128);
  g_signal_connect(Bevel1, "enter-notify-event",
                   G_CALLBACK(AlEntrar<&TFormArduIde::Bevel1MouseEnter>), this);
  Bevel2 = gtk_frame_new(nullptr);
  Colocar(fijo, Bevel2, 32, 200, 616, 141);

  CrearEnlacesYEtiquetas(fijo);
  CrearBotones(fijo);

  GList* cadena = nullptr;
  for (GtkWidget* w : {BotonContinuar, BotonCancelar, Edit1, EnlaceDescargaCaja, BotonBuscar}) {
    cadena = g_list_append(cadena, w);
  }
  gtk_container_set_focus_chain(GTK_CONTAINER(fijo), cadena);
  g_list_free(cadena);

  gtk_widget_show_all(GTK_WIDGET(fijo));
  gtk_window_set_focus(FormArduIde, BotonContinuar);
}

void TFormArduIde::CrearEnlacesYEtiquetas(GtkFixed* fijo) {
  static const Enlaces enlaces{
      {textos::kEnlaceDescarga, 128, 104, 352, 26,
       G_CALLBACK(AlEntrar<&TFormArduIde::EnlaceDescargaMouseEnter>),
       G_CALLBACK(AlSoltar<&TFormArduIde::EnlaceDescargaClick>)},
      {textos::kEnlaceInstruccionesLinux, 128, 152, 358, 18,
       G_CALLBACK(AlEntrar<&TFormArduIde::EnlaceInstruccionesMouseEnter>),
       G_CALLBACK(AlSoltar<&TFormArduIde::EnlaceInstruccionesClick>)},
  };

  Label1 = NuevaEtiqueta(textos::kNoEncontrado);
  PonerFuente(Label1, kFuente, 19);
  PonerColorTexto(Label1, "#800000");
  Colocar(fijo, Label1, 16, 16, 457, 23);

  Label2 = NuevaEtiqueta(textos::kSiNoLoTiene);
  PonerFuente(Label2, kFuente, 15);
  Colocar(fijo, EnCaja(Label2), 48, 79, 485, 18);

  Enlace descarga = CrearEnlace(fijo, enlaces.descarga, this);
  EnlaceDescarga = descarga.etiqueta;
  EnlaceDescargaCaja = descarga.caja;
  GTK_WIDGET_SET_FLAGS(EnlaceDescargaCaja, GTK_CAN_FOCUS);  // it is in the tab order

  Label4 = NuevaEtiqueta(textos::kUnaVezDescargado);
  PonerFuente(Label4, kFuente, 15);
  Colocar(fijo, EnCaja(Label4), 48, 128, 528, 18);

  Enlace instrucciones = CrearEnlace(fijo, enlaces.instrucciones, this);
  EnlaceInstrucciones = instrucciones.etiqueta;
  EnlaceInstruccionesCaja = instrucciones.caja;

  Label3 = NuevaEtiqueta(textos::kSiYaEstaInstalado);
  PonerFuente(Label3, kFuente, 16);
  gtk_label_set_line_wrap(GTK_LABEL(Label3), TRUE);
  Colocar(fijo, Label3, 48, 224, 562, 48);

  Edit1 = gtk_entry_new();
  Colocar(fijo, Edit1, 182, 280, 419, 25);
}

void TFormArduIde::CrearBotones(GtkFixed* fijo) {
  BotonBuscar = gtk_button_new_with_label(textos::kBuscar);
  Colocar(fijo, BotonBuscar, 80, 275, 75, 30);
  g_signal_connect_swapped(BotonBuscar, "clicked", G_CALLBACK(+[](TFormArduIde* yo) {
                             yo->Manejar([yo] { yo->BotonBuscarClick(); });
                           }),
                           this);

  BotonCancelar = gtk_button_new();
  LlenarBoton(GTK_BUTTON(BotonCancelar), TextoStock(GTK_STOCK_CANCEL).c_str(),
              gtk_image_new_from_stock(GTK_STOCK_CANCEL, GTK_ICON_SIZE_BUTTON), 4);
  Colocar(fijo, BotonCancelar, 224, 360, 120, 39);
  g_signal_connect_swapped(BotonCancelar, "clicked", G_CALLBACK(+[](TFormArduIde* yo) {
                             yo->Cerrar(ResultadoModal::Cancel);
                           }),
                           this);

  BotonContinuar = gtk_button_new();
  LlenarBoton(GTK_BUTTON(BotonContinuar), textos::kContinuar,
              gtk_image_new_from_stock(GTK_STOCK_REFRESH, GTK_ICON_SIZE_BUTTON), 4);
  Colocar(fijo, BotonContinuar, 430, 360, 130, 38);
  g_signal_connect_swapped(BotonContinuar, "clicked", G_CALLBACK(+[](TFormArduIde* yo) {
                             yo->Cerrar(ResultadoModal::Retry);
                           }),
                           this);
}

void TFormArduIde::FormCreate() {
  gtk_window_set_resizable(FormArduIde, FALSE);
  gtk_window_set_position(FormArduIde, GTK_WIN_POS_CENTER);
  gtk_entry_set_text(GTK_ENTRY(Edit1), "");
  caminoEjecutable_ = "";
}

ResultadoModal TFormArduIde::ShowModal() {
  resultado_ = ResultadoModal::Cancel;
  gtk_window_set_modal(FormArduIde, TRUE);
  gtk_window_present(FormArduIde);
  bucle_.reset(g_main_loop_new(nullptr, FALSE));
  g_main_loop_run(bucle_.get());
  bucle_.reset();
  gtk_widget_hide(GTK_WIDGET(FormArduIde));
  gtk_window_set_modal(FormArduIde, FALSE);
  terminacion_.Lanzar();
  return resultado_;
}

void TFormArduIde::Cerrar(ResultadoModal resultado) {
  resultado_ = resultado;
  if (bucle_) g_main_loop_quit(bucle_.get());
}

bool TFormArduIde::Visible() const { return GTK_WIDGET_VISIBLE(FormArduIde); }

void TFormArduIde::Abrir(GtkWidget* enlace) {
  abrirEnlace_(gtk_label_get_text(GTK_LABEL(enlace)));
}

void TFormArduIde::EnlaceDescargaClick() { Abrir(EnlaceDescarga); }

void TFormArduIde::EnlaceInstruccionesClick() { Abrir(EnlaceInstrucciones); }

void TFormArduIde::EnlaceDescargaMouseEnter() { PonerColorTexto(EnlaceDescarga, kColorEnlaceEncima); }

void TFormArduIde::EnlaceInstruccionesMouseEnter() {
  PonerColorTexto(EnlaceInstrucciones, kColorEnlaceEncima);
}

void TFormArduIde::Bevel1MouseEnter() {
  PonerColorTexto(EnlaceDescarga, kColorEnlace);
  PonerColorTexto(EnlaceInstrucciones, kColorEnlace);
}

void TFormArduIde::BotonBuscarClick() {
  // The field shows the path; the path handed back keeps the file
  // system's own bytes.
  caminoEjecutable_ = OpenDialog1(FormArduIde).value_or("");
  gtk_entry_set_text(GTK_ENTRY(Edit1), TextoMostrable(caminoEjecutable_).c_str());
}

}  // namespace kova::gui
