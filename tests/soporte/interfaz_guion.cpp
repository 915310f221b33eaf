/*
 * Plays a scripted user in place of a real screen. Calls that show something append an Evento to
 * `eventos`, so that one list holds the order of lines, pauses, boxes and dialogs for the tests to
 * check afterwards. Calls that need an answer take it from the front of a queue the test filled
 * beforehand. The counting methods at the end only read what the run left behind.
 */
#include "interfaz_guion.h"

#include <gtest/gtest.h>

#include <sstream>

namespace kova::prueba {

namespace {
Evento Nuevo(Evento::Tipo tipo, const std::string& texto = {}) {
  Evento e{};
  e.tipo = tipo;
  e.texto = texto;
  return e;
}
}  // namespace

// Empties only the visible log; the lines cleared here stay in `eventos`, so a test can still see
// them.
void InterfazGuion::LimpiarLog() {
  log.clear();
  eventos.push_back(Nuevo(Evento::Limpiar));
}

void InterfazGuion::AgregarLinea(const std::string& linea) {
  log.push_back(linea);
  eventos.push_back(Nuevo(Evento::Linea, linea));
}

void InterfazGuion::Repintar() { eventos.push_back(Nuevo(Evento::Repintar)); }

void InterfazGuion::Esperar(int milisegundos) {
  Evento e = Nuevo(Evento::Pausa);
  e.milisegundos = milisegundos;
  eventos.push_back(e);
}

void InterfazGuion::CursorOcupado(bool ocupado) {
  cursorOcupado = ocupado;
  Evento e = Nuevo(Evento::Cursor);
  e.ocupado = ocupado;
  eventos.push_back(e);
}

Boton InterfazGuion::MessageDlg(const std::string& titulo, const std::string& texto,
                                TipoMensaje tipo, const std::vector<Boton>& botones,
                                Boton respuestaDesatendida) {
  Evento e = Nuevo(Evento::Caja, texto);
  e.titulo = titulo;
  e.tipoMensaje = tipo;
  e.botones = botones;
  e.respuestaDesatendida = respuestaDesatendida;
  // The order matters: a scripted answer wins even in an unattended run, and a lone OK button
  // answers itself only when the queue is empty. The button taken from the queue is not compared
  // with `botones`.
  if (!respuestasCajas.empty()) {
    e.respuesta = respuestasCajas.front();
    respuestasCajas.pop_front();
  } else if (desatendida) {
    e.respuesta = respuestaDesatendida;
  } else if (botones.size() == 1 && botones.front() == Boton::Ok) {
    e.respuesta = Boton::Ok;
  } else {
    // ADD_FAILURE does not stop the test, so the box is still recorded and the caller gets
    // Boton::Ninguno, the default of `respuesta`.
    ADD_FAILURE() << "unscripted message box: " << titulo << " / " << texto;
  }
  eventos.push_back(e);
  return e.respuesta;
}

void InterfazGuion::ShowMessage(const std::string& texto) {
  Evento e = Nuevo(Evento::Mensaje, texto);
  e.botones = {Boton::Ok};
  e.respuesta = Boton::Ok;
  eventos.push_back(e);
}

std::optional<std::string> InterfazGuion::AbrirArchivo(const std::string& filtro) {
  eventos.push_back(Nuevo(Evento::Archivo, filtro));
  if (respuestasArchivo.empty() && desatendida) return std::nullopt;
  if (respuestasArchivo.empty()) {
    ADD_FAILURE() << "unscripted file dialog";
    return std::nullopt;
  }
  // The queued answer may itself be nullopt, which plays a user who cancels the dialog.
  auto respuesta = respuestasArchivo.front();
  respuestasArchivo.pop_front();
  return respuesta;
}

ResultadoModal InterfazGuion::MostrarFormArduIde() {
  eventos.push_back(Nuevo(Evento::ArduIde));
  if (respuestasArduIde.empty() && desatendida) return ResultadoModal::Cancel;
  if (respuestasArduIde.empty()) {
    ADD_FAILURE() << "unscripted Arduino-not-found dialog";
    return ResultadoModal::Cancel;
  }
  auto respuesta = respuestasArduIde.front();
  respuestasArduIde.pop_front();
  // Runs after the answer has left the queue and before `camino` is applied, so a path set in the
  // answer overrides one the callback stored in `caminoEjecutable`.
  if (respuesta.mientras) respuesta.mientras();
  if (respuesta.camino) caminoEjecutable = *respuesta.camino;
  return respuesta.resultado;
}

std::vector<Caja> InterfazGuion::Cajas() const {
  std::vector<Caja> cajas;
  for (const auto& e : eventos) {
    if (e.tipo == Evento::Caja || e.tipo == Evento::Mensaje) {
      cajas.push_back({e.titulo, e.texto, e.botones});
    }
  }
  return cajas;
}

int InterfazGuion::TotalPausas() const {
  int total = 0;
  for (const auto& e : eventos) {
    if (e.tipo == Evento::Pausa) total += e.milisegundos;
  }
  return total;
}

int InterfazGuion::Contar(Evento::Tipo tipo) const {
  int n = 0;
  for (const auto& e : eventos) n += e.tipo == tipo;
  return n;
}

std::string InterfazGuion::RespuestasSinUsar() const {
  std::ostringstream sin;
  if (!respuestasCajas.empty()) sin << respuestasCajas.size() << " box answer(s)\n";
  if (!respuestasArchivo.empty()) sin << respuestasArchivo.size() << " file dialog answer(s)\n";
  if (!respuestasArduIde.empty()) sin << respuestasArduIde.size() << " Arduino-not-found dialog answer(s)\n";
  return sin.str();
}

}  // namespace kova::prueba
