#include "secuencia.h"

#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "plataforma/archivos.h"
#include "zip_prueba.h"

namespace kova::prueba {

void Secuencia::SetUp() {
  PruebaKova::SetUp();
  casa = Ruta("home/usuario");
  sketchbook = Ruta("Mis Sketches");
  Variable("KOVA_SKETCHBOOK", sketchbook);
  Variable("KOVA_IDE_LOG", Ruta("ide.log"));
  Variable("KOVA_IDE_ESCRIBE", "1");
  Trabajar(Ruta("paquete"));
  Comprimir("paquete/installer/cv/Corvane-Arduino-1.3.1.zip",
            {{"Corvane/src/Corvane.h", "// Corvane 1.3.1\n"},
             {"Corvane/library.properties", "name=Corvane\n"}});
  Comprimir("paquete/installer/cv/Corvane-Ardublock-2.0.1.zip",
            {{"ardublock-cv.jar", "jar 2.0.1\n"}});
  FalsoDelSistema("/bin/uname", "echo x86_64");
  FalsoDelSistema("/usr/bin/id", "echo 'uid=1000(usuario) gid=1000(usuario) grupos=20(dialout)'");
  FalsoDelSistema("/usr/bin/xdg-mime", "");
  Falso("pgrep", "");
  ide = InstalarIde(Ruta("opt/arduino-1.8.15"), "1.8.15");
  EnPath(ide);
  EscribirPreferencias(sketchbook);
}

void Secuencia::Comprimir(const std::string& destino,
                          const std::map<std::string, std::string>& archivos) {
  std::vector<MiembroZip> miembros;
  for (const auto& [camino, contenido] : archivos) {
    bool programa = camino.ends_with(".sh") || camino.ends_with("/arduino");
    miembros.push_back(ArchivoZip(camino, contenido, programa ? 0755 : 0644));
  }
  plataforma::CrearCarpetas(plataforma::CarpetaDe(Ruta(destino)));
  CrearZip(Ruta(destino), miembros);
}

namespace {

// Logs its arguments and, while KOVA_IDE_ESCRIBE is "1", writes the
// preferences naming KOVA_SKETCHBOOK, as the IDE does when it runs.
const char* const kIdeFalso =
    "echo \"$*\" >> \"$KOVA_IDE_LOG\"\n"
    "[ \"$KOVA_IDE_ESCRIBE\" = 1 ] || exit 0\n"
    "/bin/mkdir -p \"$HOME/.arduino15\"\n"
    "echo \"sketchbook.path=$KOVA_SKETCHBOOK\" > \"$HOME/.arduino15/preferences.txt\"\n";

}  // namespace

std::string LanzadorDeDistribucion(const std::string& carpetaIde) {
  return "#!/bin/sh\n"
         "# Starts the Arduino IDE kept in its own folder.\n"
         "APPDIR=" + carpetaIde + "\n"
         "CLASSPATH=\"$APPDIR\"/lib/pde.jar:\"$APPDIR\"/lib/arduino-core.jar\n" +
         kIdeFalso;
}

std::string Secuencia::InstalarIde(const std::string& carpeta, const std::string& version) {
  Escribir(carpeta + "/lib/version.txt", version + "\n");
  return Escribir(carpeta + "/arduino", std::string("#!/bin/sh\n") + kIdeFalso, 0755);
}

std::string Secuencia::InstalarIdeDeDistribucion(const std::string& version) {
  Escribir("/usr/share/arduino/lib/version.txt", version + "\n");
  return Escribir("/usr/bin/arduino", LanzadorDeDistribucion(), 0755);
}

void Secuencia::EnPath(const std::string& ejecutable) {
  QuitarIdeDelPath();
  std::string enlace = binFalso + "/arduino";
  ASSERT_EQ(symlink(ejecutable.c_str(), enlace.c_str()), 0);
}

void Secuencia::QuitarIdeDelPath() { plataforma::BorrarArchivo(binFalso + "/arduino"); }

void Secuencia::EscribirPreferencias(const std::string& carpetaSketchbook) {
  Escribir(casa + "/.arduino15/preferences.txt",
           "editor.font=Monospaced\nsketchbook.path=" + carpetaSketchbook + "\nupdate.check=false\n");
}

std::string Secuencia::Casa() const { return "/home/" + std::string(std::getenv("USER")); }

}  // namespace kova::prueba
