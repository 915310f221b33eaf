// The dialog shown when no Arduino IDE was found: two links to get it and a
// way to point at its executable. It checks nothing and touches no shared
// state; the caller reads `CaminoEjecutable()` after it closes.
#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <optional>
#include <string>

#include "dialogo_arduide.h"
#include "gtk_util.h"
#include "interfaz.h"

namespace kova::gui {

// Opens an address for the user: the desktop's browser.
using AbridorEnlaces = std::function<void(const std::string& direccion)>;
// Asks for the IDE's executable over `padre`: the file chooser. Nothing
// when the user cancelled.
using SelectorArchivo = std::function<std::optional<std::string>(GtkWindow* padre)>;

void AbrirEnNavegador(const std::string& direccion);
std::optional<std::string> ElegirEjecutable(GtkWindow* padre);

class TFormArduIde : private ventana::DialogoArduIde::Vista {
public:
  // Created hidden, over `padre`.
  explicit TFormArduIde(GtkWindow* padre, AbridorEnlaces abrirEnlace = AbrirEnNavegador,
                        SelectorArchivo elegirArchivo = ElegirEjecutable);
  ~TFormArduIde();
  TFormArduIde(const TFormArduIde&) = delete;
  TFormArduIde& operator=(const TFormArduIde&) = delete;

  // Shows the dialog modally and returns how it was closed. Throws
  // `ventana::TerminacionPedida`, once the dialog is hidden, when the user
  // ended the program from an error report inside it.
  ResultadoModal ShowModal();

  // Closes a showing dialog with `resultado`, as its buttons do.
  void Cerrar(ResultadoModal resultado);
  bool Visible() const;

  // The executable chosen with "Buscar"; "" when none was.
  const std::string& CaminoEjecutable() const { return modelo_.CaminoEjecutable(); }

private:
  friend struct SondaFormArduIde;  // the tests' access to the widgets

  void CrearComponentes();
  void CrearEnlacesYEtiquetas(GtkFixed* fijo);
  void CrearBotones(GtkFixed* fijo);

  // The pointer's events, passed to the model.
  static void SobreMarco(TFormArduIde* yo);
  static void SobreDescarga(TFormArduIde* yo);
  static void SobreInstrucciones(TFormArduIde* yo);
  static void ClicEnDescarga(TFormArduIde* yo);
  static void ClicEnInstrucciones(TFormArduIde* yo);
  template <void (*Manejador)(TFormArduIde*)>
  static gboolean AlEntrar(GtkWidget*, GdkEventCrossing*, gpointer yo);
  template <void (*Manejador)(TFormArduIde*)>
  static gboolean AlSoltar(GtkWidget*, GdkEventButton* evento, gpointer yo);

  // The dialog's part of its model.
  std::optional<std::string> ElegirArchivo(const std::string& filtro) override;
  void MostrarCamino(const std::string& camino) override;
  void PintarEnlace(ventana::DialogoArduIde::Enlace enlace, const char* color) override;
  void AbrirEnlace(const std::string& direccion) override;
  ventana::DecisionError InformarError(const std::string& mensaje) override;
  void TerminarBucle() override;

  AbridorEnlaces abrirEnlace_;
  SelectorArchivo OpenDialog1;
  ventana::DialogoArduIde modelo_;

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

  GObjectPtr<GtkWindow> dueno_;
  BuclePtr bucle_;
};

// The dialog, built over `padre` the first time it is asked for: most runs
// find an IDE and never show it, and building it with the main window
// would only delay that window.
class TFormArduIdeDiferido {
public:
  // The arguments TFormArduIde's own constructor takes.
  explicit TFormArduIdeDiferido(GtkWindow* padre, AbridorEnlaces abrirEnlace = AbrirEnNavegador,
                                SelectorArchivo elegirArchivo = ElegirEjecutable)
      : padre_(padre), abrirEnlace_(std::move(abrirEnlace)), elegirArchivo_(std::move(elegirArchivo)) {}

  TFormArduIde& Dialogo() {
    if (!dialogo_) dialogo_.emplace(padre_, abrirEnlace_, elegirArchivo_);
    return *dialogo_;
  }
  // A dialog not built yet is not showing.
  bool Visible() const { return dialogo_ && dialogo_->Visible(); }
  // The executable chosen with "Buscar"; "" when the dialog never opened.
  std::string CaminoEjecutable() const { return dialogo_ ? dialogo_->CaminoEjecutable() : std::string(); }

private:
  GtkWindow* padre_;
  AbridorEnlaces abrirEnlace_;
  SelectorArchivo elegirArchivo_;
  std::optional<TFormArduIde> dialogo_;
};

}  // namespace kova::gui
