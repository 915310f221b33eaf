// The tests' access to the windows' widgets and handlers, which the
// windows keep to themselves: a probe is a friend of its window and is
// defined only here.
#pragma once

#include "farduide.h"
#include "fmain.h"

namespace kova::gui {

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

  void EnlaceInstruccionesClick() { dialogo.EnlaceInstruccionesClick(); }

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

inline SondaFormMain Sonda(TFormMain& forma) { return SondaFormMain(forma); }
inline SondaFormArduIde Sonda(TFormArduIde& dialogo) { return SondaFormArduIde(dialogo); }

}  // namespace kova::gui
