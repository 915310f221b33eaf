// IDE 2.x on Windows, laid out as its installers leave it: the per-user and
// the all-users installs with their uninstall entries, the MSI's folder and
// class, a zip unpacked anywhere; and beside a classic IDE whose
// association it took over. The registry is a fake and the folders lie in
// the test's own folder, named by the variables Windows sets, so the same
// table runs in both test programs.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "arduinoide.h"
#include "entorno_prueba.h"
#include "plataforma/archivos.h"
#include "registro_falso.h"
#include "sisop.h"

namespace kova::prueba {

namespace {

const std::string kDesinstalar =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\459fc68c-eb53-59f8-8957-9913bc627af3";

class IdeModernoWindows : public PruebaKova {
protected:
  void SetUp() override {
    PruebaKova::SetUp();
    sisop::sisOpActual = sisop::soWindows;
    local = Ruta("Local");
    Variable("LOCALAPPDATA", local);
    Variable("ProgramW6432", Ruta("Program Files"));
    Variable("ProgramFiles", Ruta("Program Files (x86)"));
    Variable("USERPROFILE", Ruta("perfil"));
    Variable("ARDUINO_DIRECTORIES_USER", std::nullopt);
    Variable("ARDUINO_SKETCHBOOK_DIR", std::nullopt);
  }

  // IDE 2 in `carpeta` (ending in "\"), with `paquete` as its package.json.
  void Ide2En(const std::string& carpeta, const std::string& paquete = R"({"version": "2.3.6"})") {
    Escribir(carpeta + "Arduino IDE.exe", "");
    Escribir(carpeta + "resources\\app\\package.json", paquete);
  }

  void ClasicoEn(const std::string& carpeta) {
    Escribir(carpeta + "arduino.exe", "");
    // The version file's path as the installer reads it on both systems.
    Escribir(carpeta + "lib/version.txt", "1.8.19\r\n");
  }

  static std::string Asociacion(const std::string& programa) { return "\"" + programa + "\" \"%1\""; }

  std::string local;
};

// Where each installer puts IDE 2, and how the installer finds it there;
// its version always from its own package.json, the uninstall entry's only
// when that cannot be read.
TEST_F(IdeModernoWindows, CadaInstalacionDelIde2SeEncuentraConSuVersion) {
  struct Caso {
    const char* nombre;
    std::string carpeta;  // where IDE 2 is, under the case's own folder; "" for nowhere
    std::string paquete;
    std::map<std::string, std::string> registro;
    std::string version;
  };
  const std::string porUsuario = "Local\\Programs\\Arduino IDE\\";
  const std::string paraTodos = "Program Files\\Arduino IDE\\";
  const std::string msi = "Program Files\\arduino-ide\\";
  const std::string en32 = "Program Files (x86)\\Arduino IDE\\";
  const std::string otra = "D\\Herramientas\\IDE2\\";
  const std::string json = R"({"version": "2.3.6"})";
  const std::string ubicacion = kDesinstalar + "|InstallLocation";
  const std::string version = kDesinstalar + "|DisplayVersion";
  // "{}" in a registry value stands for the case's own folder.
  const std::vector<Caso> casos = {
      {"por usuario, con su entrada", porUsuario, json,
       {{"HKCU\\" + ubicacion, "{}Local\\Programs\\Arduino IDE"}, {"HKCU\\" + version, "2.0.0"}}, "2.3.6"},
      {"por usuario, sin entrada", porUsuario, json, {}, "2.3.6"},
      {"para todos, con su entrada", otra, json, {{"HKLM\\" + ubicacion, "{}" + otra}}, "2.3.6"},
      {"para todos, sin entrada", paraTodos, json, {}, "2.3.6"},
      {"para todos, en la carpeta de 32 bits", en32, json, {}, "2.3.6"},
      {"package.json ilegible: la version de la entrada", otra, "{no es json",
       {{"HKLM\\" + ubicacion, "{}" + otra}, {"HKLM\\" + version, "2.3.4"}}, "2.3.4"},
      {"MSI, por su asociacion", otra, json,
       {{".ino", "ArduinoIDE.ino"}, {"ArduinoIDE.ino\\Shell\\Open\\Command", "\"{}" + otra + "Arduino IDE.exe\" \"%1\""}},
       "2.3.6"},
      {"MSI, sin asociacion", msi, json, {}, "2.3.6"},
      {"entrada de una carpeta borrada", "", json,
       {{"HKCU\\" + ubicacion, "{}" + porUsuario}, {"HKCU\\" + version, "2.3.6"}}, ""},
      {"nada", "", json, {}, ""},
  };
  int n = 0;
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    const std::string base = Ruta("caso" + std::to_string(n++)) + "\\";
    Variable("LOCALAPPDATA", base + "Local");
    Variable("ProgramW6432", base + "Program Files");
    Variable("ProgramFiles", base + "Program Files (x86)");
    if (!caso.carpeta.empty()) Ide2En(base + caso.carpeta, caso.paquete);
    std::map<std::string, std::string> valores;
    for (auto [clave, valor] : caso.registro) {
      if (const auto marca = valor.find("{}"); marca != std::string::npos) valor.replace(marca, 2, base);
      valores[clave] = valor;
    }
    RegistroFalso registro(valores);

    arduinoide::BuscarArduino();

    EXPECT_EQ(arduinoide::ide.arduinoEncontrado, !caso.carpeta.empty());
    if (caso.carpeta.empty()) continue;
    EXPECT_TRUE(arduinoide::ide.moderno);
    EXPECT_EQ(arduinoide::ide.arduinoDir, base + caso.carpeta);
    EXPECT_EQ(arduinoide::ide.arduinoVersion, caso.version);
    EXPECT_EQ(arduinoide::ComandoDelIde(), base + caso.carpeta + "Arduino IDE.exe");
  }
}

// IDE 2's installer takes over the ".ino" association and keeps the
// classic IDE's class in "ino_backup": the classic IDE is the one used
// (Ardublock needs it) while its folder still holds it, and IDE 2's
// sketchbook also gets the library.
TEST_F(IdeModernoWindows, ElIdeClasicoDesplazadoPorElIde2SigueSiendoElUsado) {
  const std::string ide2 = local + "\\Programs\\Arduino IDE\\";
  const std::string clasico = Ruta("arduino-1.8.19") + "\\";
  Ide2En(ide2);
  ClasicoEn(clasico);
  RegistroFalso registro({{".ino", "ino"},
                          {".ino|ino_backup", "Arduino.sketch"},
                          {"ino\\Shell\\Open\\Command", Asociacion(ide2 + "Arduino IDE.exe")},
                          {"Arduino.sketch\\Shell\\Open\\Command", Asociacion(clasico + "arduino.exe")}});
  const std::string proyectos = Ruta("Proyectos");
  Escribir(Ruta("perfil") + "\\.arduinoIDE\\arduino-cli.yaml", "directories:\n  user: " + proyectos + "\n");

  arduinoide::BuscarArduino();

  EXPECT_TRUE(arduinoide::ide.arduinoEncontrado);
  EXPECT_FALSE(arduinoide::ide.moderno);
  EXPECT_EQ(arduinoide::ide.arduinoDir, clasico);
  EXPECT_EQ(arduinoide::ide.arduinoVersion, "1.8.19");
  arduinoide::ide.sketchbookDir = Ruta("Arduino");
  EXPECT_EQ(arduinoide::SketchbookDeUnIdeModernoAdemas(), proyectos);
  arduinoide::ide.sketchbookDir = proyectos;
  EXPECT_EQ(arduinoide::SketchbookDeUnIdeModernoAdemas(), "");

  // Uninstalled, the classic IDE leaves its class behind: IDE 2 then.
  plataforma::BorrarArchivo(clasico + "lib/version.txt");
  arduinoide::BuscarArduino();
  EXPECT_TRUE(arduinoide::ide.moderno);
  EXPECT_EQ(arduinoide::ide.arduinoDir, ide2);
}

// A classic IDE associated, IDE 2 installed for the user beside it: the
// classic road, IDE 2's sketchbook also served; without IDE 2 and its
// settings, nothing more.
TEST_F(IdeModernoWindows, UnIdeClasicoAsociadoConElIde2InstaladoAlLado) {
  const std::string clasico = Ruta("arduino-1.8.19") + "\\";
  ClasicoEn(clasico);
  Ide2En(local + "\\Programs\\Arduino IDE\\");
  const std::string yaml = Ruta("perfil") + "\\.arduinoIDE\\arduino-cli.yaml";
  Escribir(yaml, "directories:\n  user: " + Ruta("Proyectos") + "\n");
  RegistroFalso registro(
      {{".ino", "Arduino.sketch"}, {"Arduino.sketch\\Shell\\Open\\Command", Asociacion(clasico + "arduino.exe")}});

  arduinoide::BuscarArduino();
  arduinoide::ide.sketchbookDir = Ruta("Arduino");

  EXPECT_FALSE(arduinoide::ide.moderno);
  EXPECT_EQ(arduinoide::ide.arduinoDir, clasico);
  EXPECT_EQ(arduinoide::SketchbookDeUnIdeModernoAdemas(), Ruta("Proyectos"));

  plataforma::BorrarArchivo(local + "\\Programs\\Arduino IDE\\resources\\app\\package.json");
  plataforma::BorrarArchivo(yaml);
  plataforma::BorrarCarpeta(Ruta("perfil") + "\\.arduinoIDE");
  EXPECT_EQ(arduinoide::SketchbookDeUnIdeModernoAdemas(), "");
}

// The program the user points at in the not-found dialog: IDE 2 from a zip
// (its package.json beside it) or its AppImage, or a classic IDE.
TEST_F(IdeModernoWindows, ElProgramaElegidoPuedeSerElIde2) {
  const std::string zip = Ruta("Descargas") + "\\arduino-ide_2.3.6_Windows_64bit\\";
  Ide2En(zip);
  const std::string appImage = Escribir("Descargas/arduino-ide_2.3.5_Linux_64bit.AppImage", "");
  const std::string clasico = Ruta("arduino-1.8.19") + "\\";
  ClasicoEn(clasico);
  struct Caso {
    std::string programa;
    bool moderno;
    std::string version;
  };
  for (const Caso& caso : {Caso{zip + "Arduino IDE.exe", true, "2.3.6"}, Caso{appImage, true, "2.3.5"},
                           Caso{clasico + "arduino.exe", false, "1.8.19"}}) {
    SCOPED_TRACE(caso.programa);
    arduinoide::VerificarArduino(caso.programa);
    EXPECT_TRUE(arduinoide::ide.arduinoEncontrado);
    EXPECT_EQ(arduinoide::ide.moderno, caso.moderno);
    EXPECT_EQ(arduinoide::ide.arduinoVersion, caso.version);
    if (caso.moderno) {
      EXPECT_EQ(arduinoide::ComandoDelIde(), caso.programa);
    }
  }
}

}  // namespace

}  // namespace kova::prueba
