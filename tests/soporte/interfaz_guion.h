// Scripted backend of the screen seam: records every log line, repaint,
// pause, cursor change, box and dialog, and answers boxes and dialogs from
// a script. A box or dialog that the script does not answer fails the test
// (a box with only an OK button answers OK by itself). Set `desatendida`,
// it stands for a run with nobody at the screen: unscripted boxes take the
// unattended answer the installer gives them, and both dialogs are
// cancelled, as the console backend does. An answer the script queued but
// the run never asked for fails the test too (RespuestasSinUsar): a test
// that answers a dialog must see it open.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "interfaz.h"

namespace kova::prueba {

struct Evento {
  enum Tipo { Limpiar, Linea, Repintar, Pausa, Cursor, Caja, Mensaje, Archivo, ArduIde };
  Tipo tipo;
  std::string texto;   // line, box text, file filter
  std::string titulo;  // box caption
  TipoMensaje tipoMensaje = TipoMensaje::Informacion;
  std::vector<Boton> botones;
  Boton respuesta = Boton::Ninguno;
  Boton respuestaDesatendida = Boton::Ninguno;  // what an unattended run answers
  int milisegundos = 0;
  bool ocupado = false;
};

// A box as the tests compare it.
struct Caja {
  std::string titulo;
  std::string texto;
  std::vector<Boton> botones;
  bool operator==(const Caja&) const = default;
};

// A box in a test's failure message: its texts, so that an unexpected one
// says why it came up.
inline void PrintTo(const Caja& caja, std::ostream* salida) {
  *salida << "{\"" << caja.titulo << "\", \"" << caja.texto << "\", " << caja.botones.size() << " botones}";
}

class InterfazGuion : public Interfaz {
public:
  // Answers, taken in order.
  std::deque<Boton> respuestasCajas;
  std::deque<std::optional<std::string>> respuestasArchivo;
  struct RespuestaArduIde {
    ResultadoModal resultado;
    std::optional<std::string> camino;  // set: as if picked with "Buscar"
    std::function<void()> mientras;     // what the user does while it is open
  };
  std::deque<RespuestaArduIde> respuestasArduIde;

  std::vector<Evento> eventos;
  std::vector<std::string> log;  // the log as the window would show it
  std::string caminoEjecutable;
  bool cursorOcupado = false;
  bool desatendida = false;

  void LimpiarLog() override;
  void AgregarLinea(const std::string& linea) override;
  void Repintar() override;
  void Esperar(int milisegundos) override;
  void CursorOcupado(bool ocupado) override;
  Boton MessageDlg(const std::string& titulo, const std::string& texto, TipoMensaje tipo,
                   const std::vector<Boton>& botones, Boton respuestaDesatendida) override;
  void ShowMessage(const std::string& texto) override;
  std::optional<std::string> AbrirArchivo(const std::string& filtro) override;
  ResultadoModal MostrarFormArduIde() override;
  std::string CaminoEjecutable() const override { return caminoEjecutable; }
  bool Desatendida() const override { return desatendida; }

  // Boxes of both kinds in the order shown; a plain box has caption "" and
  // one OK button.
  std::vector<Caja> Cajas() const;
  int TotalPausas() const;
  int Contar(Evento::Tipo tipo) const;

  // The queued answers nothing asked for, one line each ("" when all were
  // used); the test fixture fails a test that leaves any.
  std::string RespuestasSinUsar() const;
};

}  // namespace kova::prueba
