// The main window: logo, title, version, the log and the three buttons.
// It only connects its widgets to the install sequence of the core.
#pragma once

#include <gtk/gtk.h>

#include <functional>

#include "gtk_util.h"

namespace kova::gui {

class TFormMain {
public:
  // `instalacion` is what "Instalar" runs; the real install sequence unless
  // a test gives another.
  explicit TFormMain(std::function<void()> instalacion = {});
  ~TFormMain();
  TFormMain(const TFormMain&) = delete;
  TFormMain& operator=(const TFormMain&) = delete;

  // Shows the window; the first showing reads the settings file.
  void Mostrar();

  // 0, or 1 when the user ended the program from the error report.
  int CodigoSalida() const { return codigoSalida_; }
  bool Destruida() const { return destruida_; }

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

private:
  void CrearComponentes();
  void CrearBotones(GtkFixed* fijo);
  void EstadoListo();
  void EstadoEjecutando();
  void EstadoTerminado();
  void Terminar(int codigo);

  static gboolean AlPedirCierre(GtkWidget*, GdkEvent*, gpointer yo);
  static void AlDestruir(GtkWidget*, gpointer yo);
  static void AlMostrar(GtkWidget*, gpointer yo);

  std::function<void()> instalacion_;
  GObjectPtr<GtkWindow> dueno_;
  bool mostrada_ = false;
  bool ejecutando_ = false;
  bool destruida_ = false;
  int codigoSalida_ = 0;
};

}  // namespace kova::gui
