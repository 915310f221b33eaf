#include "desatendido.h"

#include <cstdio>
#include <exception>
#include <string>

#include "configuracion.h"
#include "interfaz_consola.h"
#include "plataforma/consola.h"
#include "texto.h"

namespace kova::consola {

int CodigoDeSalida(instalacion::Resultado resultado) {
  switch (resultado) {
    case instalacion::Resultado::Continuar: return kSalidaOk;
    case instalacion::Resultado::Postergar: return kSalidaPostergada;
    case instalacion::Resultado::Fallar: break;
  }
  return kSalidaFallo;
}

namespace {

int InformarError(const std::string& mensaje) {
  std::fprintf(stderr, "Error: %s\n", TextoEnUnaLinea(mensaje).c_str());
  std::fflush(stderr);
  return kSalidaFallo;
}

}  // namespace

int EjecutarDesatendido() {
  plataforma::PrepararSalidaEstandar();
  InterfazConsola interfaz(stdout, stderr);
  InstalarInterfaz(&interfaz);
  int codigo;
  try {
    codigo = CodigoDeSalida(instalacion::EjecutarInstalacion(configuracion::Leer()));
  } catch (const std::exception& e) {
    codigo = InformarError(e.what());
  } catch (...) {
    codigo = InformarError("Error desconocido.");
  }
  InstalarInterfaz(nullptr);
  return codigo;
}

}  // namespace kova::consola
