// The dialog shown when no Arduino IDE was found: two links to get it and a
// way to point at its executable. It checks nothing and touches no shared
// state; the caller reads `caminoEjecutable` after it closes.
#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <optional>
#include <string>

#include "gtk_util.h"
#include "interfaz.h"

namespace kova::gui {

inline constexpr const char* kColorEnlace = "#FF0000";
inline constexpr const char* kColorEnlaceEncima = "#0000FF";

class TFormArduIde {
public:
  // Created hidden, over `padre`.
  explicit TFormArduIde(GtkWindow* padre);
  ~TFormArduIde();
  TFormArduIde(const TFormArduIde&) = delete;
  TFormArduIde& operator=(const TFormArduIde&) = delete;

  // Shows the dialog modally and returns how it was closed.
  ResultadoModal ShowModal();

  // Closes a showing dialog with `resultado`, as its buttons do.
  void Cerrar(ResultadoModal resultado);
  bool Visible() const;

  // Event handlers.
  void FormCreate();
  void EnlaceDescargaClick();
  void EnlaceInstruccionesClick();
  void EnlaceDescargaMouseEnter();
  void EnlaceInstruccionesMouseEnter();
  void Bevel1MouseEnter();
  void BotonBuscarClick();

  // What a link click and the file dialog do; tests replace them.
  std::function<void(const std::string&)> abrirEnlace;
  std::function<std::optional<std::string>()> OpenDialog1;

  std::string caminoEjecutable;

  GtkWindow* FormArduIde = nullptr;
  GtkWidget* Bevel1 = nullptr;  // GtkEventBox around its GtkFrame
  GtkWidget* Bevel2 = nullptr;  // GtkFrame
  GtkWidget* Label1 = nullptr;
  GtkWidget* Label2 = nullptr;
  GtkWidget* EnlaceDescarga = nullptr;       // GtkLabel
  GtkWidget* Label4 = nullptr;
  GtkWidget* EnlaceInstrucciones = nullptr;  // GtkLabel
  GtkWidget* Label3 = nullptr;
  GtkWidget* BotonBuscar = nullptr;
  GtkWidget* Edit1 = nullptr;
  GtkWidget* BotonCancelar = nullptr;
  GtkWidget* BotonContinuar = nullptr;
  // The event boxes that give the links their clicks and pointer entries.
  GtkWidget* EnlaceDescargaCaja = nullptr;
  GtkWidget* EnlaceInstruccionesCaja = nullptr;

private:
  void CrearComponentes();
  void CrearEnlacesYEtiquetas(GtkFixed* fijo);
  void CrearBotones(GtkFixed* fijo);
  void Abrir(GtkWidget* enlace);

  GObjectPtr<GtkWindow> dueno_;
  BuclePtr bucle_;
  ResultadoModal resultado_ = ResultadoModal::Cancel;
};

}  // namespace kova::gui
