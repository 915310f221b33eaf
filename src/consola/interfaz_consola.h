// The screen seam with nobody at the screen, for unattended runs: log lines
// go to one stream, every box and dialog is reported on another together
// with the answer it took, pauses are plain sleeps, and the cursor is not
// there at all.
#pragma once

#include <cstdio>

#include "interfaz.h"

namespace kova::consola {

class InterfazConsola : public Interfaz {
public:
  // `log` takes the log lines (standard output), `avisos` the boxes and
  // dialogs (standard error).
  // `sinVentanas`: not even the IDE may open a window (interfaz.h).
  InterfazConsola(std::FILE* log, std::FILE* avisos, bool sinVentanas = false)
      : log_(log), avisos_(avisos), sinVentanas_(sinVentanas) {}

  void LimpiarLog() override {}
  void AgregarLinea(const std::string& linea) override;
  void Repintar() override;
  void Esperar(int milisegundos) override;
  void CursorOcupado(bool) override {}
  Boton MessageDlg(const std::string& titulo, const std::string& texto, TipoMensaje tipo,
                   const std::vector<Boton>& botones, Boton respuestaDesatendida) override;
  void ShowMessage(const std::string& texto) override;
  std::optional<std::string> AbrirArchivo(const std::string& filtro) override;
  ResultadoModal MostrarFormArduIde() override;
  std::string CaminoEjecutable() const override { return ""; }
  bool Desatendida() const override { return true; }
  bool SinVentanas() const override { return sinVentanas_; }

private:
  void Escribir(std::FILE* destino, const std::string& linea);
  void Avisar(const std::string& titulo, const std::string& texto, Boton respuesta);

  std::FILE* log_;
  std::FILE* avisos_;
  bool sinVentanas_;
};

}  // namespace kova::consola
