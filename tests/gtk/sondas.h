// The tests' access to the windows' widgets and handlers, which the
// windows keep to themselves: a probe is a friend of its window and is
// defined only here.
#pragma once

#include <string>
#include <vector>

#include "farduide.h"
#include "fmain.h"

namespace kova::gui {

// Holds copies of the widget pointers, taken once when the probe is built, so a pointer the window
// replaces later is not seen here. The probe owns nothing, and forma is a reference, so the window
// must outlive it.
struct SondaFormMain {
  explicit SondaFormMain(TFormMain& f)
      : forma(f), FormMain(f.FormMain), Image1(f.Image1), Label1(f.Label1), LabelVers(f.LabelVers),
        Memo1(f.Memo1), Memo1Marco(f.Memo1Marco), BotonInstalar(f.BotonInstalar),
        BotonCancelar(f.BotonCancelar), BotonCerrar(f.BotonCerrar) {}

  // A press that reaches the handler without the button.
  void BotonInstalarClick() { forma.BotonInstalarClick(); }
  void BotonCancelarClick() { forma.BotonCancelarClick(); }

  TFormMain& forma;
  GtkWindow* FormMain;
  GtkWidget* Image1;
  GtkWidget* Label1;
  GtkWidget* LabelVers;
  GtkWidget* Memo1;
  GtkWidget* Memo1Marco;
  GtkWidget* BotonInstalar;
  GtkWidget* BotonCancelar;
  GtkWidget* BotonCerrar;
};

struct SondaFormArduIde {
  explicit SondaFormArduIde(TFormArduIde& d)
      : dialogo(d), FormArduIde(d.FormArduIde), Bevel1(d.Bevel1), Bevel2(d.Bevel2), Label1(d.Label1),
        Label2(d.Label2), EnlaceDescarga(d.EnlaceDescarga), Label4(d.Label4),
        EnlaceInstrucciones(d.EnlaceInstrucciones), Label3(d.Label3), BotonBuscar(d.BotonBuscar),
        Edit1(d.Edit1), BotonCancelar(d.BotonCancelar), BotonContinuar(d.BotonContinuar),
        EnlaceDescargaCaja(d.EnlaceDescargaCaja), EnlaceInstruccionesCaja(d.EnlaceInstruccionesCaja) {}

  // Passes the dialog's address to the static handler as its argument, so the test needs no widget
  // event.
  void EnlaceInstruccionesClick() { TFormArduIde::ClicEnInstrucciones(&dialogo); }

  TFormArduIde& dialogo;
  GtkWindow* FormArduIde;
  GtkWidget* Bevel1;
  GtkWidget* Bevel2;
  GtkWidget* Label1;
  GtkWidget* Label2;
  GtkWidget* EnlaceDescarga;
  GtkWidget* Label4;
  GtkWidget* EnlaceInstrucciones;
  GtkWidget* Label3;
  GtkWidget* BotonBuscar;
  GtkWidget* Edit1;
  GtkWidget* BotonCancelar;
  GtkWidget* BotonContinuar;
  GtkWidget* EnlaceDescargaCaja;
  GtkWidget* EnlaceInstruccionesCaja;
};

// The lines that a log shows; a blank last line counts.
inline std::vector<std::string> LineasDelLog(GtkTextView* memo) {
  GtkTextBuffer* log = gtk_text_view_get_buffer(memo);
  GtkTextIter inicio, fin;
  gtk_text_buffer_get_bounds(log, &inicio, &fin);
  // The FALSE leaves invisible text out of the copy. GTK allocates this string for the caller, so
  // it goes straight into GCadena.
  GCadena texto(gtk_text_buffer_get_text(log, &inicio, &fin, FALSE));
  std::vector<std::string> lineas;
  const std::string todo = texto.get();
  // Without this exit the loop would report an empty log as one blank line.
  if (todo.empty()) return lineas;
  std::string::size_type desde = 0;
  for (;;) {
    auto salto = todo.find('\n', desde);
    // On the last line salto is npos; the length is then larger than what remains and substr stops
    // at the end. "a\n" gives "a" and then "", because searching and cutting at the very end of
    // the string are both allowed.
    lineas.push_back(todo.substr(desde, salto - desde));
    if (salto == std::string::npos) return lineas;
    desde = salto + 1;
  }
}

inline SondaFormMain Sonda(TFormMain& forma) { return SondaFormMain(forma); }
inline SondaFormArduIde Sonda(TFormArduIde& dialogo) { return SondaFormArduIde(dialogo); }

}  // namespace kova::gui
