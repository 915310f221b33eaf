/*
 * Carries out the core's screen requests by passing them to the main window, the dialog and the
 * shared Win32 helpers. For message boxes it also translates both ways: each button becomes a
 * caption and an identifier, and the identifier that comes back is matched against the same
 * buttons. It keeps only references, so both windows must outlive it.
 */
#include "interfaz_win32.h"

#include "cajas.h"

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

// Only the buttons that were offered are searched, so an answer that matches none of them gives
// Ninguno. With Yes and No offered, 103 gives Yes and 105 gives Ninguno.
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

void PantallaWin32::VaciarLog() { formMain_.LimpiarLog(); }

void PantallaWin32::AnadirAlLog(const std::string& linea) { formMain_.AgregarLinea(linea); }

void PantallaWin32::AtenderPendientes() { ProcesarPendientes(); }

void PantallaWin32::Repintar() {
  ProcesarPendientes();
  // Paints at once whatever is still marked invalid, without waiting for a paint message.
  UpdateWindow(formMain_.Ventana());
}

void PantallaWin32::PausaAtendiendo(int milisegundos) { Pausa(milisegundos); }

void PantallaWin32::Reloj(bool ocupado) { formMain_.PonerCursorOcupado(ocupado); }

Boton PantallaWin32::Caja(const std::string& titulo, const std::string& texto, std::optional<TipoMensaje> tipo,
                          const std::vector<Boton>& botones) {
  std::vector<BotonCaja> enCaja;
  for (Boton boton : botones) {
    const DatosBoton datos = DatosDe(boton);
    // Ninguno has identifier 0 and gets no button.
    if (datos.id != 0) enCaja.push_back({datos.texto, datos.id});
  }
  const int respuesta =
      MostrarCaja(formMain_.Ventana(), titulo, texto, tipo ? IconoDe(*tipo) : IconoCaja::Ninguno, enCaja);
  return BotonDeRespuesta(respuesta, botones);
}

std::optional<std::string> PantallaWin32::ElegirArchivo(const std::string& filtro) {
  // The qualifier is needed: the bare name would find this method and not the helper.
  return win32::ElegirArchivo(formMain_.Ventana(), filtro);
}

ResultadoModal PantallaWin32::DialogoArduIde() { return formArduIde_.ShowModal(); }

std::string PantallaWin32::CaminoDelDialogo() const { return formArduIde_.CaminoEjecutable(); }

}  // namespace kova::win32
