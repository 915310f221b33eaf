// The main window: logo, title, version, the log and the three buttons.
// It only connects its widgets to the install sequence of the core.
#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <string>

#include "gtk_util.h"
#include "ventana.h"

namespace kova::gui {

class TFormMain : private ventana::CicloVentana::Vista {
public:
  // `instalacion` is what "Instalar" runs; the real install sequence unless
  // a test gives another.
  explicit TFormMain(ventana::CicloVentana::Secuencia instalacion = {});
  ~TFormMain();
  TFormMain(const TFormMain&) = delete;
  TFormMain& operator=(const TFormMain&) = delete;

  // Shows the window; the first showing reads the settings file.
  void Mostrar();

  // 0, or 1 when the user ended the program from the error report.
  int CodigoSalida() const { return ciclo_.CodigoSalida(); }
  bool Destruida() const { return destruida_; }

  // The window itself: the parent of boxes and dialogs.
  GtkWindow* Ventana() const { return FormMain; }

  // The log.
  void LimpiarLog();
  void AgregarLinea(const std::string& linea);

  // The busy cursor over the whole window, until it is taken back.
  void PonerCursorOcupado(bool ocupado);

private:
  friend struct SondaFormMain;  // the tests' access to the widgets

  // Event handlers.
  void FormCreate();
  void FormShow();
  void BotonInstalarClick();
  void BotonCancelarClick();

  GtkWindow* FormMain = nullptr;
  GtkWidget* Image1 = nullptr;
  GtkWidget* Label1 = nullptr;
  GtkWidget* LabelVers = nullptr;
  GtkWidget* Memo1 = nullptr;        // GtkTextView
  GtkWidget* Memo1Marco = nullptr;   // its GtkScrolledWindow
  GtkWidget* BotonInstalar = nullptr;
  GtkWidget* BotonCancelar = nullptr;
  GtkWidget* BotonCerrar = nullptr;

  void CrearComponentes();
  void CrearBotones(GtkFixed* fijo);

  // The states as this window shows them.
  void Presentar(const diseno::Presentacion& presentacion) override;
  ventana::DecisionError InformarError(const std::string& mensaje) override;
  void CerrarVentana() override;

  static gboolean AlPedirCierre(GtkWidget*, GdkEvent*, gpointer yo);
  static void AlDestruir(GtkWidget*, gpointer yo);
  static void AlMostrar(GtkWidget*, gpointer yo);

  ventana::CicloVentana ciclo_;
  GObjectPtr<GtkWindow> dueno_;
  bool destruida_ = false;
};

}  // namespace kova::gui
