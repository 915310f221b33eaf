// The placeholder sketch that Ardublock writes its code into.
#include <string>

#include "componentes.h"
#include "interfaz.h"
#include "plataforma/archivos.h"
#include "texto.h"

namespace kova::componentes {

namespace {

constexpr const char* kLineaSandbox = "// Waiting code from Ardublock ...";

}  // namespace

void CrearSandbox(const std::string& sketchbook) {
  const std::string carpeta = sketchbook + "/ardublock_sandbox";
  // A failure here shows up when the file is written.
  plataforma::CrearCarpetas(carpeta);
  const std::string archivo = carpeta + "/ardublock_sandbox.ino";
  if (plataforma::ExisteCarpeta(archivo)) {
    plataforma::BorrarCarpeta(archivo);
    ui().Esperar(500);
  }
  try {
    plataforma::EscribirArchivo(archivo, std::string(kLineaSandbox) + kFinDeLineaDelSistema);
  } catch (const plataforma::ErrorES& e) {
    ui().ShowMessage(plataforma::TextoErrorES(e));
  }
}

}  // namespace kova::componentes
