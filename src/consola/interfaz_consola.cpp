/*
 * Answers the installer's questions without waiting for anyone. Log lines go to log_; boxes and
 * dialogs become one line each on avisos_, and the caller gets its own unattended answer or a
 * cancellation at once. Both kinds of output end in Escribir, which writes and flushes.
 */
#include "interfaz_consola.h"

#include <chrono>
#include <thread>

#include "texto.h"

namespace kova::consola {

namespace {

const char* NombreBoton(Boton boton) {
  switch (boton) {
    case Boton::Ok: return "Aceptar";
    case Boton::Cancel: return "Cancelar";
    case Boton::Yes: return "Sí";
    case Boton::No: return "No";
    case Boton::Retry: return "Reintentar";
    case Boton::Ninguno: break;
  }
  return "ninguna";
}

}  // namespace

// A reader that went away must not disturb the installation: failed writes
// are ignored. Each line is flushed, so that a deployment tool sees the run
// as it goes.
void InterfazConsola::Escribir(std::FILE* destino, const std::string& linea) {
  // The length comes from the string, so a NUL inside the text does not cut the line short.
  std::fwrite(linea.data(), 1, linea.size(), destino);
  std::fputc('\n', destino);
  std::fflush(destino);
}

void InterfazConsola::Avisar(const std::string& titulo, const std::string& texto, Boton respuesta) {
  // With title "Drivers" and answer No, the line starts with Caja "Drivers": and ends in -> No.
  const std::string caja = titulo.empty() ? "Caja: " : "Caja \"" + titulo + "\": ";
  Escribir(avisos_, caja + TextoEnUnaLinea(texto) + " -> " + NombreBoton(respuesta));
}

void InterfazConsola::AgregarLinea(const std::string& linea) { Escribir(log_, linea); }

void InterfazConsola::Repintar() { std::fflush(log_); }

void InterfazConsola::Esperar(int milisegundos) {
  // Zero or a negative pause returns at once.
  if (milisegundos > 0) std::this_thread::sleep_for(std::chrono::milliseconds(milisegundos));
}

// The type and the offered buttons are ignored, so the caller must pass an answer that suits its
// question.
Boton InterfazConsola::MessageDlg(const std::string& titulo, const std::string& texto, TipoMensaje,
                                  const std::vector<Boton>&, Boton respuestaDesatendida) {
  Avisar(titulo, texto, respuestaDesatendida);
  return respuestaDesatendida;
}

void InterfazConsola::ShowMessage(const std::string& texto) { Avisar("", texto, Boton::Ok); }

std::optional<std::string> InterfazConsola::AbrirArchivo(const std::string& filtro) {
  Escribir(avisos_, "Diálogo de archivo (" + filtro + "): cancelado");
  return std::nullopt;
}

ResultadoModal InterfazConsola::MostrarFormArduIde() {
  Escribir(avisos_, "Diálogo de Arduino IDE no encontrado: cancelado");
  return ResultadoModal::Cancel;
}

}  // namespace kova::consola
