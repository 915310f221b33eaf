/*
 * Runs the install sequence against a console interface and turns its result, or an exception,
 * into an exit status. The interface is registered before the settings are read and unregistered
 * on the single way out.
 */
#include "desatendido.h"

#include <cstdio>
#include <exception>
#include <string>

#include "configuracion.h"
#include "constancia.h"
#include "interfaz_consola.h"
#include "plataforma/consola.h"
#include "sisop.h"
#include "texto.h"

namespace kova::consola {

int CodigoDeSalida(instalacion::Resultado resultado) {
  switch (resultado) {
    case instalacion::Resultado::Continuar: return kSalidaOk;
    case instalacion::Resultado::Postergar: return kSalidaPostergada;
    case instalacion::Resultado::Fallar: break;
  }
  // Fallar gets here by its break, and so would a value outside the enumeration: what is not
  // recognised counts as a failure.
  return kSalidaFallo;
}

namespace {

int InformarError(const std::string& mensaje) {
  std::fprintf(stderr, "Error: %s\n", TextoEnUnaLinea(mensaje).c_str());
  std::fflush(stderr);
  return kSalidaFallo;
}

}  // namespace

int EjecutarDesatendido(bool unaVez) {
  plataforma::PrepararSalidaEstandar();
  // Once per login, nothing may open a window, not even the IDE.
  InterfazConsola interfaz(stdout, stderr, unaVez);
  InstalarInterfaz(&interfaz);
  int codigo;
  try {
    const configuracion::Configuracion ajustes = configuracion::Leer();
    if (unaVez) sisop::DetectarSisOp();
    if (unaVez && constancia::SigueInstalado(ajustes)) {
      interfaz.AgregarLinea(kYaInstalado);
      codigo = kSalidaOk;
    } else {
      codigo = CodigoDeSalida(instalacion::EjecutarInstalacion(ajustes));
    }
  } catch (const std::exception& e) {
    codigo = InformarError(e.what());
  } catch (...) {
    codigo = InformarError("Error desconocido.");
  }
  // interfaz is a local, so the registered pointer is cleared before it dies; both handlers fall
  // through to here.
  InstalarInterfaz(nullptr);
  return codigo;
}

}  // namespace kova::consola
