#include "instalacion.h"

#include <vector>

#include "componentes.h"
#include "interfaz.h"
#include "plataforma/archivos.h"
#include "plataforma/ini.h"
#include "sisop.h"

namespace kova::fmain {

std::string forceArduino = "false";
std::string lastArduino = "1.8.15";

void Reiniciar() {
  forceArduino = "false";
  lastArduino = "1.8.15";
}

void LeerConfiguracion() {
  try {
    plataforma::IniArchivo ini("kovaInstaller.ini");
    forceArduino = ini.LeerTexto("Installer", "ForceArduino", "false");
    lastArduino = ini.LeerTexto("Installer", "LastArduino", lastArduino);
    componentes::lastCorvane = ini.LeerTexto("Installer", "LastCorvane", componentes::lastCorvane);
    componentes::lastArdublock =
        ini.LeerTexto("Installer", "LastArdublock", componentes::lastArdublock);
  } catch (const plataforma::ErrorES& e) {
    // The built-in defaults stay in force; the installer still works.
    sisop::Depurar("File handling error: " + std::string(e.what()));
  }
}

void EjecutarInstalacion() {
  ui().LimpiarLog();
  Resultado resultado = Resultado::Continuar;
  using Etapa = Resultado (*)();
  const std::vector<Etapa> etapas = {};
  for (Etapa etapa : etapas) {
    resultado = etapa();
    if (resultado != Resultado::Continuar) break;
  }
  if (resultado == Resultado::Postergar) {
    ui().AgregarLinea("Deberá hacer esta instalación en otro momento.");
  } else if (resultado == Resultado::Fallar) {
    ui().AgregarLinea("ERROR : La instalación ha fallado.");
  }
}

}  // namespace kova::fmain
