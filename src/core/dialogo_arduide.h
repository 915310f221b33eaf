// The Arduino-not-found dialog's life, the same behind every front end: how
// it closes and with which answer, the executable chosen with "Buscar"
// (kept between showings), the two links and their colours under the
// pointer, and a "Terminar" chosen in an error report inside it, kept until
// its modal loop has returned (ventana.h). A front end only draws it, runs
// its modal loop and passes its events here.
#pragma once

#include <optional>
#include <string>

#include "diseno_ventanas.h"
#include "interfaz.h"
#include "ventana.h"

namespace kova::ventana {

class DialogoArduIde {
public:
  enum class Enlace { Descarga, Instrucciones };

  // The front end's part.
  class Vista {
  public:
    // The file chooser over the dialog; nothing when the user cancelled.
    virtual std::optional<std::string> ElegirArchivo(const std::string& filtro) = 0;
    // The path field shows `camino`.
    virtual void MostrarCamino(const std::string& camino) = 0;
    virtual void PintarEnlace(Enlace enlace, const char* color) = 0;
    // The desktop opens the address; its answer is not checked.
    virtual void AbrirEnlace(const std::string& direccion) = 0;
    // The standard error report over the dialog.
    virtual DecisionError InformarError(const std::string& mensaje) = 0;
    // Ends the modal loop; the dialog is hidden, never destroyed.
    virtual void TerminarBucle() = 0;

  protected:
    ~Vista() = default;
  };

  // The file chooser lists every file: the IDE's program has no fixed name.
  static constexpr const char* kFiltro = "";

  // `instrucciones`: the address of the installation guide for the system
  // this front end serves.
  DialogoArduIde(Vista& vista, std::string instrucciones);

  // The dialog is created: no executable chosen.
  void Crear();
  // Before the modal loop starts: closed otherwise, it counts as "Cancel".
  void Abrir();
  // After the loop has returned: the answer, or the kept "Terminar" thrown
  // as a `TerminacionPedida`.
  ResultadoModal Cerrado();

  // Its buttons, and Escape or the close box (Cancelar).
  void Continuar();
  void Cancelar();
  void Buscar();
  void ClicEnEnlace(Enlace enlace);
  // The pointer enters a link (blue), or the frame around them (both red).
  void PunteroSobreEnlace(Enlace enlace);
  void PunteroSobreMarco();

  std::string Direccion(Enlace enlace) const;
  // The executable chosen with "Buscar"; "" when none was.
  const std::string& CaminoEjecutable() const { return camino_; }

private:
  template <typename Manejador>
  void Manejar(Manejador&& manejador);
  void Cerrar(ResultadoModal resultado);

  Vista& vista_;
  std::string instrucciones_;
  std::string camino_;
  ResultadoModal resultado_ = ResultadoModal::Cancel;
  TerminacionPendiente terminacion_;
};

}  // namespace kova::ventana
