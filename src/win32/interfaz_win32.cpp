#include "interfaz_win32.h"

#include "cajas.h"
#include "textos_ventanas.h"

namespace kova::win32 {

namespace {

IconoCaja IconoDe(TipoMensaje tipo) {
  switch (tipo) {
    case TipoMensaje::Informacion: return IconoCaja::Informacion;
    case TipoMensaje::Advertencia: return IconoCaja::Advertencia;
    case TipoMensaje::Error: return IconoCaja::Error;
    case TipoMensaje::Confirmacion: return IconoCaja::Pregunta;
  }
  return IconoCaja::Ninguno;
}

Boton BotonDeRespuesta(int respuesta, const std::vector<Boton>& botones) {
  for (Boton boton : botones) {
    if (DatosDe(boton).id == respuesta) return boton;
  }
  return Boton::Ninguno;
}

}  // namespace

// The toolkit's own captions; the identifiers stay clear of IDOK and
// IDCANCEL, which the dialog manager sends for Return and Escape.
DatosBoton DatosDe(Boton boton) {
  switch (boton) {
    case Boton::Ok: return {"OK", 101};
    case Boton::Cancel: return {"Cancel", 102};
    case Boton::Yes: return {"&Yes", 103};
    case Boton::No: return {"&No", 104};
    case Boton::Retry: return {"&Retry", 105};
    case Boton::Ninguno: break;
  }
  return {"", 0};
}

void InterfazWin32::LimpiarLog() { formMain_.LimpiarLog(); }

void InterfazWin32::AgregarLinea(const std::string& linea) { formMain_.AgregarLinea(linea); }

void InterfazWin32::Repintar() {
  ProcesarPendientes();
  UpdateWindow(formMain_.Ventana());
}

// A pause handles the window's messages until its time is up. Nothing of
// the install sequence can start meanwhile: the buttons are disabled and
// the close box is ignored while the sequence runs.
void InterfazWin32::Esperar(int milisegundos) {
  if (milisegundos > 0) Pausa(milisegundos);
}

// The program is looked at in short stretches and the window's messages
// are handled in between, so a repaint waits at most one stretch.
void InterfazWin32::EsperarPrograma(const std::function<bool(int)>& terminado) {
  constexpr int kTramo = 20;
  while (!terminado(kTramo)) ProcesarPendientes();
}

void InterfazWin32::CursorOcupado(bool ocupado) { formMain_.PonerCursorOcupado(ocupado); }

Boton InterfazWin32::MessageDlg(const std::string& titulo, const std::string& texto, TipoMensaje tipo,
                                const std::vector<Boton>& botones, Boton) {
  std::vector<BotonCaja> enCaja;
  for (Boton boton : botones) {
    const DatosBoton datos = DatosDe(boton);
    if (datos.id != 0) enCaja.push_back({datos.texto, datos.id});
  }
  const int respuesta = MostrarCaja(formMain_.Ventana(), textos::TituloDeCaja(titulo), texto,
                                    IconoDe(tipo), enCaja);
  return BotonDeRespuesta(respuesta, botones);
}

void InterfazWin32::ShowMessage(const std::string& texto) {
  MostrarCaja(formMain_.Ventana(), textos::kNombrePrograma, texto, IconoCaja::Ninguno, {{"OK", DatosDe(Boton::Ok).id}});
}

std::optional<std::string> InterfazWin32::AbrirArchivo(const std::string& filtro) {
  return ElegirArchivo(formMain_.Ventana(), filtro);
}

ResultadoModal InterfazWin32::MostrarFormArduIde() { return formArduIde_.ShowModal(); }

std::string InterfazWin32::CaminoEjecutable() const { return formArduIde_.CaminoEjecutable(); }

}  // namespace kova::win32
