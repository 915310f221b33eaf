/*
 * Builds the fake machine as real files: each method composes a text or an archive and puts it at
 * the path Ruta gives. Plain files and shell programs go through Escribir, and archives through
 * Comprimir. The shell programs read their variables when they run, not when they are written, so
 * a test can change the environment between runs.
 */
#include "maquina.h"

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "configuracion.h"
#include "plataforma/archivos.h"
#include "zip_prueba.h"

namespace kova::prueba {

namespace {

// Gives "$NAME" with its double quotes, so a value with spaces stays one word in the shell.
std::string Variable(const char* nombre) { return std::string("\"$") + nombre + "\""; }

// Logs its arguments and, while asked to, writes the preferences naming
// the sketchbook, as the IDE does when it runs.
std::string CuerpoIde() {
  // "$*" joins the arguments into one line per run. Unless the variable is exactly 1, the script
  // ends here with status 0 and leaves the preferences alone.
  return std::string("echo \"$*\" >> ") + Variable(kVariableRegistroIde) + "\n" +
         "[ " + Variable(kVariableIdeEscribe) + " = 1 ] || exit 0\n" +
         "/bin/mkdir -p \"$HOME/.arduino15\"\n" +
         "echo \"sketchbook.path=$" + kVariableSketchbook + "\" > \"$HOME/.arduino15/preferences.txt\"\n";
}

}  // namespace

std::string TextoPreferencias(const std::string& sketchbook) {
  return "editor.font=Monospaced\nsketchbook.path=" + sketchbook + "\nupdate.check=false\n";
}

std::string LanzadorDeDistribucion(const std::string& carpetaIde) {
  return "#!/bin/sh\n"
         "# Starts the Arduino IDE kept in its own folder.\n"
         "APPDIR=" + carpetaIde + "\n"
         "CLASSPATH=\"$APPDIR\"/lib/pde.jar:\"$APPDIR\"/lib/arduino-core.jar\n" +
         CuerpoIde();
}

std::string Maquina::Ruta(const std::string& camino) const {
  if (raiz_.empty()) return camino;
  if (camino.empty() || camino.front() != '/') return raiz_ + "/" + camino;
  // A path already under the root is returned unchanged, so results of Ruta can be passed in
  // again. The check for '/' keeps siblings apart: with root /tmp/m, /tmp/m/bin stays, but
  // /tmp/m2/bin becomes /tmp/m/tmp/m2/bin.
  const bool yaDentro = camino.starts_with(raiz_) && (camino.size() == raiz_.size() || camino[raiz_.size()] == '/');
  return yaDentro ? camino : raiz_ + camino;
}

std::string Maquina::Escribir(const std::string& camino, const std::string& contenido, unsigned modo) const {
  const std::string ruta = Ruta(camino);
  plataforma::CrearCarpetas(plataforma::CarpetaDe(ruta));
  struct stat st {};
  // lstat looks at the link itself, so a dangling link is found and removed too.
  if (lstat(ruta.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) unlink(ruta.c_str());
  std::ofstream(ruta, std::ios::binary | std::ios::trunc) << contenido;
  // Set explicitly because the umask trims the mode of a new file and an existing file keeps its
  // old one.
  chmod(ruta.c_str(), modo);
  return ruta;
}

std::string Maquina::Programa(const std::string& camino, const std::string& cuerpo) const {
  std::string texto = "#!/bin/sh\n";
  if (anotar_) {
    // printf repeats its format for each argument, but prints it once even without arguments; the
    // $# test avoids that stray tab.
    texto += "{ printf '%s' \"$0\"; [ $# -eq 0 ] || printf '\\t%s' \"$@\"; echo; } >> " +
             Variable(kVariableRegistroProgramas) + "\n";
  }
  return Escribir(camino, texto + cuerpo + "\n", 0755);
}

void Maquina::Comprimir(const std::string& destino, const std::map<std::string, std::string>& archivos) const {
  std::vector<MiembroZip> miembros;
  for (const auto& [camino, contenido] : archivos) {
    bool programa = camino.ends_with(".sh") || camino.ends_with("/arduino");
    miembros.push_back(ArchivoZip(camino, contenido, programa ? 0755 : 0644));
  }
  const std::string ruta = Ruta(destino);
  plataforma::CrearCarpetas(plataforma::CarpetaDe(ruta));
  CrearZip(ruta, miembros);
}

void Maquina::Paquete(const std::string& carpeta) const {
  const std::string cv = carpeta + "/installer/cv/";
  Comprimir(cv + "Corvane-Arduino-" + configuracion::kLastCorvanePorDefecto + ".zip",
            {{"Corvane/src/Corvane.h", "// Corvane 1.3.1\n"}, {"Corvane/library.properties", "name=Corvane\n"}});
  Comprimir(cv + "Corvane-Ardublock-" + configuracion::kLastArdublockPorDefecto + ".zip",
            {{"ardublock-cv.jar", "jar 2.0.1\n"}});
}

void Maquina::ProgramasDelSistema() const {
  Programa("/bin/uname", "echo x86_64");
  Programa("/usr/bin/id", "echo 'uid=1000(usuario) gid=1000(usuario) grupos=20(dialout)'");
  Programa("/usr/bin/xdg-mime", "");
}

std::string Maquina::Ide(const std::string& carpeta, const std::string& version) const {
  Escribir(carpeta + "/lib/version.txt", version + "\n");
  return Programa(carpeta + "/arduino", CuerpoIde());
}

std::string Maquina::IdeDeDistribucion(const std::string& version) const {
  Escribir("/usr/share/arduino/lib/version.txt", version + "\n");
  // The launcher text brings its own "#!/bin/sh", so it goes through Escribir; Programa would put
  // a second one before it.
  return Escribir("/usr/bin/arduino", LanzadorDeDistribucion(), 0755);
}

void Maquina::Preferencias(const std::string& casa, const std::string& sketchbook) const {
  Escribir(casa + "/.arduino15/preferences.txt", TextoPreferencias(sketchbook));
}

}  // namespace kova::prueba
