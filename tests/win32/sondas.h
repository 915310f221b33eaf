// The tests' access to the windows' controls and handlers, which the
// windows keep to themselves: a probe is a friend of its window and is
// defined only here.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "farduide.h"
#include "fmain.h"

namespace kova::win32 {

struct SondaFormMain {
  explicit SondaFormMain(TFormMain& f)
      : forma(f), Image1(f.Image1), Label1(f.Label1), LabelVers(f.LabelVers), Memo1(f.Memo1),
        BotonInstalar(f.BotonInstalar), BotonCancelar(f.BotonCancelar), BotonCerrar(f.BotonCerrar) {}

  // A press that reaches the handler without the button.
  void BotonInstalarClick() { forma.BotonInstalarClick(); }
  void BotonCancelarClick() { forma.BotonCancelarClick(); }

  TFormMain& forma;
  HWND Image1;
  HWND Label1;
  HWND LabelVers;
  HWND Memo1;
  HWND BotonInstalar;
  HWND BotonCancelar;
  HWND BotonCerrar;
};

struct SondaFormArduIde {
  explicit SondaFormArduIde(TFormArduIde& d)
      : FormArduIde(d.FormArduIde), Bevel1(d.Bevel1), Bevel2(d.Bevel2), Label1(d.Label1), Label2(d.Label2),
        EnlaceDescarga(d.EnlaceDescarga), Label4(d.Label4), EnlaceInstrucciones(d.EnlaceInstrucciones),
        Label3(d.Label3), BotonBuscar(d.BotonBuscar), Edit1(d.Edit1), BotonCancelar(d.BotonCancelar),
        BotonContinuar(d.BotonContinuar) {}

  HWND FormArduIde;
  HWND Bevel1;
  HWND Bevel2;
  HWND Label1;
  HWND Label2;
  HWND EnlaceDescarga;
  HWND Label4;
  HWND EnlaceInstrucciones;
  HWND Label3;
  HWND BotonBuscar;
  HWND Edit1;
  HWND BotonCancelar;
  HWND BotonContinuar;
};

// The lines that a log box shows; a blank last line counts.
inline std::vector<std::string> LineasDelLog(HWND memo) {
  const std::string todo = TextoDe(memo);
  std::vector<std::string> lineas;
  if (todo.empty()) return lineas;
  std::string::size_type desde = 0;
  for (;;) {
    const auto salto = todo.find("\r\n", desde);
    lineas.push_back(todo.substr(desde, salto - desde));
    if (salto == std::string::npos) return lineas;
    desde = salto + 2;
  }
}

inline SondaFormMain Sonda(TFormMain& forma) { return SondaFormMain(forma); }
inline SondaFormArduIde Sonda(TFormArduIde& dialogo) { return SondaFormArduIde(dialogo); }

}  // namespace kova::win32
