// The check a maker's package goes through before it is packed: which
// archives the settings name, whether each one is there, unpacks whole and
// holds the files the installer looks for.
#include <gtest/gtest.h>

#include <sys/types.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "comprobacion.h"
#include "entorno_prueba.h"
#include "plataforma/archivos.h"
#include "zip_prueba.h"

namespace kova {
namespace {

using prueba::ArchivoZip;
using prueba::CarpetaZip;

// Paths are relative to the package folder. Their versions must agree with kAjustesDemo, since the
// expected texts and lists are built on both.
const char* const kLibreria = "installer/cv/Corvane-Arduino-1.3.1.zip";
const char* const kHerramienta = "installer/cv/Corvane-Ardublock-2.0.1.zip";
const char* const kIde = "installer/linux64/arduino-1.8.15-linux64.zip";

// Names the same versions that the check falls back to when a key is absent, so cases that write a
// shorter settings file still find the archives of SetUp.
const char* const kAjustesDemo =
    "[Installer]\nForceArduino=false\nLastArduino=1.8.15\nLastCorvane=1.3.1\nLastArdublock=2.0.1\n";

// The notice every package without an IDE package gets.
std::string AvisoSinIde(const std::string& ruta = kIde, const std::string& version = "1.8.15") {
  // The defaults fit the demo settings; a case that changes LastArduino must pass both the new
  // path and the new version.
  return "No hay " + ruta + " (el Arduino IDE para Linux de 64 bits, LastArduino=" + version +
         "): quien tenga un Arduino IDE 1.6.12 o más viejo y acepte actualizarlo verá un error y "
         "la instalación no terminará.";
}

// Each test starts from a package whose library and tool are valid and whose IDE is absent, so an
// untouched package yields exactly the AvisoSinIde notice. The members are public because the
// lambdas in Casos() change the fixture from outside the class.
class Paquete : public prueba::PruebaKova {
public:
  void SetUp() override {
    PruebaKova::SetUp();
    carpeta = Ruta("fabricante");
    ajustes = Escribir("ajustes.ini", kAjustesDemo);
    Zip(kLibreria, {CarpetaZip("Corvane/"), CarpetaZip("Corvane/src/"),
                    ArchivoZip("Corvane/src/Corvane.h", "#pragma once\n"),
                    ArchivoZip("Corvane/library.properties", "name=Corvane\n")});
    Zip(kHerramienta, {ArchivoZip("ardublock-cv.jar", "PK-jar")});
  }

  // Takes a path below carpeta. Using it on a path that SetUp has already filled replaces that
  // archive, which is how the cases swap a good one for a bad one.
  void Zip(const std::string& ruta, const std::vector<prueba::MiembroZip>& miembros) {
    Escribir(carpeta + "/" + ruta, "");
    prueba::CrearZip(carpeta + "/" + ruta, miembros);
  }

  // The version names the folder inside the archive, while ruta places the archive itself; the two
  // are independent, so a caller changing one must keep the other in step. The 0755 mode on
  // install.sh matters: the check reports an error when it is not executable.
  void IdeValido(const std::string& ruta = kIde, const std::string& version = "1.8.15") {
    Zip(ruta, {CarpetaZip("arduino-" + version + "/"),
               ArchivoZip("arduino-" + version + "/install.sh", "#!/bin/sh\n", 0755),
               ArchivoZip("arduino-" + version + "/arduino", "#!/bin/sh\n", 0755)});
  }

  // The result of remove is ignored, so a mistyped path deletes nothing and shows up only as a
  // failed expectation later.
  void Borrar(const std::string& ruta) { std::remove((carpeta + "/" + ruta).c_str()); }

  // Reads ajustes and carpeta at the time of the call, so a case may point either elsewhere
  // beforehand. The last argument is the check's working folder, which the parameterized test
  // expects to be gone afterwards.
  empaquetado::Comprobacion Comprobar(const std::string& arch = "64") {
    return empaquetado::ComprobarPaqueteLinux(ajustes, carpeta, arch, Ruta("prueba"));
  }

  // Messages name files under the test's folder; "$TMP" stands for it.
  std::vector<std::string> SinTmp(std::vector<std::string> textos) const {
    // Works on a copy, as the texts come by value. Each round searches again from the start, which
    // ends because the replacement does not contain the temporary path; a text naming two files
    // gets both replaced.
    for (std::string& t : textos) {
      for (auto p = t.find(tmp); p != std::string::npos; p = t.find(tmp)) t.replace(p, tmp.size(), "$TMP");
    }
    return textos;
  }

  // Root of the package under test, the folder that contains installer/. One case moves it a level
  // down to provoke an error.
  std::string carpeta;
  // Path of the settings file, kept outside the package folder; a case can aim it at a file that
  // does not exist.
  std::string ajustes;
};

// One row of the table: a change to the valid package and the complete result expected from it.
// All three lists are compared in order and in length, so an extra message fails as surely as a
// missing one.
struct Caso {
  // Becomes part of the test's name, so it must be unique in the table and hold only letters and
  // digits.
  const char* nombre;
  // Runs after SetUp, on the fixture of the running test.
  std::function<void(Paquete&)> preparar;
  // Compared exactly, in the order library, tool, IDE.
  std::vector<std::string> archivos;
  std::vector<std::string> errores;  // one ending in "..." matches by its beginning
  std::vector<std::string> avisos;
};

// The closing dots make Coincide compare only the beginning, so the reason that follows, which
// differs between an empty, a cut and a non-ZIP file, is left unchecked.
const std::string kNoEsZip =
    std::string(kLibreria) + " no es un ZIP que el instalador pueda descomprimir. ...";

// Every row starts from the package of SetUp, so it states only its own difference. An archive
// with an error of its own drops out of archivos, while one that only earns a warning stays in.
// Errors in the settings or in the folder itself leave the list empty and bring no IDE notice, as
// the rows with an invalid version, a missing settings file and a wrong folder show.
std::vector<Caso> Casos() {
  return {
      {"Demo", [](Paquete&) {}, {kLibreria, kHerramienta}, {}, {AvisoSinIde()}},
      {"ConElIde", [](Paquete& p) { p.IdeValido(); }, {kLibreria, kHerramienta, kIde}, {}, {}},
      {"FaltaLaHerramienta", [](Paquete& p) { p.Borrar(kHerramienta); }, {kLibreria},
       {"Falta installer/cv/Corvane-Ardublock-2.0.1.zip: la herramienta Ardublock "
        "(LastArdublock=2.0.1)."},
       {AvisoSinIde()}},
      {"FaltanAmbas",
       [](Paquete& p) {
         // The tool is deleted first, yet the library's error is expected first: the order of
         // messages belongs to the check, not to the order of the damage.
         p.Borrar(kHerramienta);
         p.Borrar(kLibreria);
       },
       {},
       {"Falta installer/cv/Corvane-Arduino-1.3.1.zip: la librería Corvane (LastCorvane=1.3.1).",
        "Falta installer/cv/Corvane-Ardublock-2.0.1.zip: la herramienta Ardublock "
        "(LastArdublock=2.0.1)."},
       {AvisoSinIde()}},
      {"LibreriaQueNoEsZip",
       [](Paquete& p) { p.Escribir(p.carpeta + "/" + kLibreria, "Corvane 1.3.1\n"); },
       {kHerramienta}, {kNoEsZip}, {AvisoSinIde()}},
      {"LibreriaVacia", [](Paquete& p) { p.Escribir(p.carpeta + "/" + kLibreria, ""); },
       {kHerramienta}, {kNoEsZip}, {AvisoSinIde()}},
      {"LibreriaCortada",
       [](Paquete& p) {
         // A ZIP keeps its central directory at the end, so cutting the file in half removes the
         // index while the first bytes still look like a ZIP.
         const std::string camino = p.carpeta + "/" + kLibreria;
         prueba::Truncar(camino, static_cast<off_t>(prueba::Leer(camino).size() / 2));
       },
       {kHerramienta}, {kNoEsZip}, {AvisoSinIde()}},
      {"LibreriaSinSuCarpeta",
       // Zipped from inside the library folder: src/ lands at the top.
       [](Paquete& p) {
         // The archive itself unpacks, so the expected error names the missing path instead of
         // using kNoEsZip.
         p.Zip(kLibreria, {CarpetaZip("src/"), ArchivoZip("src/Corvane.h", "#pragma once\n")});
       },
       {kHerramienta},
       {"installer/cv/Corvane-Arduino-1.3.1.zip no tiene Corvane/src/Corvane.h: el instalador "
        "lo busca en libraries/ del sketchbook después de descomprimirlo."},
       {AvisoSinIde()}},
      {"HerramientaDentroDeUnaCarpeta",
       [](Paquete& p) {
         // The jar is present but one folder too deep, which must count as missing: the installer
         // looks for it directly under its destination.
         p.Zip(kHerramienta, {CarpetaZip("tool/"), ArchivoZip("tool/ardublock-cv.jar", "PK")});
       },
       {kLibreria},
       {"installer/cv/Corvane-Ardublock-2.0.1.zip no tiene ardublock-cv.jar: el instalador lo "
        "busca en tools/RodeDodavUZAdov/tool/ del sketchbook después de descomprimirlo."},
       {AvisoSinIde()}},
      {"LibreriaConOtrasCarpetasArriba",
       [](Paquete& p) {
         // No folder entries are written here, so Corvane has to be recognized from the members'
         // paths alone. The notice lists LEAME.txt before __MACOSX although the archive has them
         // the other way round; that is byte order, with 'L' (0x4C) before '_' (0x5F).
         p.Zip(kLibreria, {ArchivoZip("Corvane/src/Corvane.h", "#pragma once\n"),
                           ArchivoZip("__MACOSX/Corvane/._Corvane.h", "x"),
                           ArchivoZip("LEAME.txt", "x")});
       },
       {kLibreria, kHerramienta}, {},
       {"installer/cv/Corvane-Arduino-1.3.1.zip tiene en su primer nivel, además de Corvane: "
        "LEAME.txt, __MACOSX. El instalador también los descomprime en libraries/ del "
        "sketchbook.",
        AvisoSinIde()}},
      {"LibreriaConUnEnlace",
       [](Paquete& p) {
         // The header is valid, so the link is the only fault. The library's archive may hold no
         // symbolic link at all, unlike the IDE's, where links that stay inside are accepted.
         p.Zip(kLibreria, {ArchivoZip("Corvane/src/Corvane.h", "#pragma once\n"),
                           prueba::EnlaceZip("Corvane/ejemplos", "../../..")});
       },
       {kHerramienta},
       {std::string(kLibreria) + " no es un ZIP que el instalador pueda descomprimir. No se puede extraer "
        "\"$TMP/fabricante/" + kLibreria + "\": el miembro \"Corvane/ejemplos\" es un enlace simbólico, que "
        "este archivo no puede tener"},
       {AvisoSinIde()}},
      {"HerramientaQueSaleDeSuCarpeta",
       [](Paquete& p) {
         // A good jar comes along, so the only thing left to refuse is the member that climbs out
         // of the destination.
         p.Zip(kHerramienta, {ArchivoZip("ardublock-cv.jar", "PK"), ArchivoZip("../../ardublock-cv.jar", "PK")});
       },
       {kLibreria},
       {std::string(kHerramienta) + " no es un ZIP que el instalador pueda descomprimir. No se puede extraer "
        "\"$TMP/fabricante/" + kHerramienta + "\", miembro \"../../ardublock-cv.jar\": la ruta sale de la "
        "carpeta de destino (\"..\")"},
       {AvisoSinIde()}},
      {"HerramientaQueSaleDeSuCarpetaEnWindows",
       [](Paquete& p) {
         // On Linux this is a file with an odd name inside lib/. Read with "\" as a separator, the
         // first ".." cancels lib and the other two climb above the destination, so the Linux
         // check must report it as well.
         p.Zip(kHerramienta, {ArchivoZip("ardublock-cv.jar", "PK"), ArchivoZip("lib/..\\..\\..\\otro.jar", "PK")});
       },
       {kLibreria},
       {std::string(kHerramienta) + ": el nombre lib/..\\..\\..\\otro.jar sale de la carpeta de destino en "
        "Windows, que lee \"\\\" como separador."},
       {AvisoSinIde()}},
      {"LibreriaBomba",
       // 3 GB announced by a record of one byte: refused from the central
       // directory, without inflating anything.
       [](Paquete& p) {
         // The third value is the size the record declares, against one real byte. 3000000000 /
         // 1048576 is about 2861.02, hence the 2861 MiB in the expected message. The literal is
         // unsigned because the number does not fit in a signed 32-bit int.
         prueba::CrearZipCrudo(p.carpeta + "/" + kLibreria,
                               {{"Corvane/src/Corvane.h", "#pragma once\n"}, {"Corvane/ceros.bin", "x", 3000000000u}},
                               false);
       },
       {kHerramienta},
       {std::string(kLibreria) + " no es un ZIP que el instalador pueda descomprimir. No se puede extraer "
        "\"$TMP/fabricante/" + kLibreria + "\": el miembro \"Corvane/ceros.bin\" se expande más de 200 veces "
        "(2861 MiB): parece una bomba de descompresión"},
       {AvisoSinIde()}},
      {"IdeConEnlaces",
       // Its own links stay links; one that leads out of it is refused.
       [](Paquete& p) {
         // install.sh is present and executable, and instalar points to its neighbour, so java
         // with its absolute target must be the only error. That single link is enough to drop the
         // IDE from archivos.
         p.Zip(kIde, {ArchivoZip("arduino-1.8.15/install.sh", "#!/bin/sh\n", 0755),
                      prueba::EnlaceZip("arduino-1.8.15/instalar", "install.sh"),
                      prueba::EnlaceZip("arduino-1.8.15/java", "/usr/lib/jvm/default-java")});
       },
       {kLibreria, kHerramienta},
       {std::string(kIde) + ": el enlace arduino-1.8.15/java lleva fuera del archivo (/usr/lib/jvm/default-java)."},
       {}},
      {"IdeConUnEnlacePropio",
       [](Paquete& p) {
         // The target is resolved from the link's own folder: arduino-1.8.15/lib/../install.sh is
         // arduino-1.8.15/install.sh, still inside the archive. Merely containing ".." must not be
         // an error.
         p.Zip(kIde, {ArchivoZip("arduino-1.8.15/install.sh", "#!/bin/sh\n", 0755),
                      prueba::EnlaceZip("arduino-1.8.15/lib/instalar", "../install.sh")});
       },
       {kLibreria, kHerramienta, kIde}, {}, {}},
      {"VersionesDeLosAjustes",
       // Read as the installer reads them: any letter case, quotes dropped.
       [](Paquete& p) {
         // The 1.3.1 and 2.0.1 archives of SetUp stay on disk, but these settings no longer name
         // them. The 2.0.1 tool must therefore not stand in for the missing 2.1.0 one.
         p.Escribir("ajustes.ini",
                    "[installer]\nlastcorvane=\"1.4.0\"\nLASTARDUBLOCK = 2.1.0\nLastArduino=1.8.19\n");
         // Only the library gets an archive of the new version, so one row covers both a version
         // found and a version missing.
         p.Zip("installer/cv/Corvane-Arduino-1.4.0.zip",
               {ArchivoZip("Corvane/src/Corvane.h", "#pragma once\n")});
       },
       {"installer/cv/Corvane-Arduino-1.4.0.zip"},
       {"Falta installer/cv/Corvane-Ardublock-2.1.0.zip: la herramienta Ardublock "
        "(LastArdublock=2.1.0)."},
       {AvisoSinIde("installer/linux64/arduino-1.8.19-linux64.zip", "1.8.19")}},
      {"VersionQueNoEsVersion",
       [](Paquete& p) { p.Escribir("ajustes.ini", "[Installer]\nLastCorvane=1.3.1/../../otra\n"); },
       {},
       {"El valor LastCorvane=1.3.1/../../otra de kovaInstaller.ini no es una versión. Una versión solo "
        "puede tener letras, números y los signos . - _ +"},
       {}},
      {"ForzadoSinElIde",
       [](Paquete& p) { p.Escribir("ajustes.ini", "[Installer]\nForceArduino=true\n"); },
       {kLibreria, kHerramienta},
       {"Falta installer/linux64/arduino-1.8.15-linux64.zip: el Arduino IDE para Linux de 64 "
        "bits, que ForceArduino=true manda instalar en cada computadora (LastArduino=1.8.15)."},
       {}},
      {"ForzadoConElIde",
       [](Paquete& p) {
         // Only ForceArduino is set; the versions come from the built-in values, which match the
         // names of the archives.
         p.Escribir("ajustes.ini", "[Installer]\nForceArduino=true\n");
         p.IdeValido();
       },
       {kLibreria, kHerramienta, kIde}, {}, {}},
      {"IdeSinPermisoDeEjecucion",
       [](Paquete& p) {
         // Same path and content as a valid install.sh; only the mode differs, so the error can
         // come from nothing but the missing execute permission.
         p.Zip(kIde, {ArchivoZip("arduino-1.8.15/install.sh", "#!/bin/sh\n", 0644)});
       },
       {kLibreria, kHerramienta},
       {"installer/linux64/arduino-1.8.15-linux64.zip: arduino-1.8.15/install.sh no tiene "
        "permiso de ejecución, y el instalador lo ejecuta directamente."},
       {}},
      {"IdeDeOtraVersion",
       [](Paquete& p) { p.Zip(kIde, {ArchivoZip("arduino-1.8.19/install.sh", "#!/bin/sh\n", 0755)}); },
       {kLibreria, kHerramienta},
       {"installer/linux64/arduino-1.8.15-linux64.zip no tiene arduino-1.8.15/install.sh: el "
        "instalador lo busca en ~/bin/ después de descomprimirlo."},
       {}},
      {"ClaveDesconocida",
       [](Paquete& p) { p.Escribir("ajustes.ini", std::string(kAjustesDemo) + "LastCorvanne=1.4.0\n"); },
       {kLibreria, kHerramienta}, {},
       {"$TMP/ajustes.ini: el instalador no usa la clave \"lastcorvanne\" de [Installer] (usa "
        "ForceArduino, LastArduino, LastCorvane y LastArdublock).",
        AvisoSinIde()}},
      {"AjustesSinSeccion", [](Paquete& p) { p.Escribir("ajustes.ini", "LastCorvane=1.4.0\n"); },
       {kLibreria, kHerramienta}, {},
       {"$TMP/ajustes.ini no tiene claves en la sección [Installer]: el instalador usará los "
        "valores por defecto.",
        AvisoSinIde()}},
      {"AjustesQueNoExisten", [](Paquete& p) { p.ajustes = p.Ruta("no-existe.ini"); }, {},
       {"No existe el archivo de ajustes $TMP/no-existe.ini."}, {}},
      {"CarpetaInstallerEnVezDeLaDelPaquete",
       [](Paquete& p) { p.carpeta += "/installer"; }, {},
       {"La carpeta $TMP/fabricante/installer no tiene la carpeta installer/. Indique la carpeta "
        "que contiene installer/, no installer/ misma."},
       {}},
  };
}

// An expected text that ends in "..." matches any text that begins with what precedes the dots:
// "abc..." accepts "abcdef" and also "abc". The size test keeps a bare "..." literal, as it would
// otherwise match everything.
bool Coincide(const std::string& esperado, const std::string& real) {
  const std::string puntos = "...";
  if (esperado.size() > puntos.size() && esperado.ends_with(puntos)) {
    return real.starts_with(esperado.substr(0, esperado.size() - puntos.size()));
  }
  return esperado == real;
}

void ComprobarTextos(const std::vector<std::string>& esperados,
                     const std::vector<std::string>& reales) {
  // Must be fatal, because the loop indexes both lists by the size of the first. ASSERT_EQ leaves
  // only this function, so the calling test goes on to its remaining checks.
  ASSERT_EQ(esperados.size(), reales.size()) << ::testing::PrintToString(reales);
  for (std::size_t i = 0; i < esperados.size(); ++i) {
    EXPECT_TRUE(Coincide(esperados[i], reales[i])) << "esperado: " << esperados[i]
                                                    << "\nreal:     " << reales[i];
  }
}

// Takes the package and its helpers from Paquete and the table row from WithParamInterface, which
// lets the TEST_F tests below use Paquete without a parameter.
class ComprobacionDelPaquete : public Paquete, public ::testing::WithParamInterface<Caso> {};

TEST_P(ComprobacionDelPaquete, NombraLoQueFaltaYLoQueSobra) {
  const Caso& caso = GetParam();
  // Has to come before Comprobar, which reads the folder and settings as the case leaves them.
  caso.preparar(*this);
  const empaquetado::Comprobacion r = Comprobar();
  EXPECT_EQ(r.archivos, caso.archivos);
  // The temporary folder's path is not known to the table, so it is turned into "$TMP" before
  // comparing.
  ComprobarTextos(caso.errores, SinTmp(r.errores));
  ComprobarTextos(caso.avisos, SinTmp(r.avisos));
  // Checked for every row, so the trial folder must also disappear when an archive is refused
  // halfway.
  EXPECT_FALSE(plataforma::ExisteCarpeta(Ruta("prueba"))) << "quedó la carpeta de prueba";
}

// The generator replaces the numeric suffix of each test with the row's nombre, so a failure can
// be traced to its row.
INSTANTIATE_TEST_SUITE_P(Casos, ComprobacionDelPaquete, ::testing::ValuesIn(Casos()),
                         [](const auto& info) { return std::string(info.param.nombre); });

TEST_F(Paquete, LaMaquinaDe32BitsLlevaSuPropioIde) {
  // Both IDE archives are put in place so that the check has to choose: with "32" it must list the
  // linux32 one and ignore the other. Both hold the same arduino-1.8.15/ folder, so only the path
  // depends on the architecture.
  IdeValido();
  IdeValido("installer/linux32/arduino-1.8.15-linux32.zip");
  const empaquetado::Comprobacion r = Comprobar("32");
  EXPECT_EQ(r.archivos, (std::vector<std::string>{kLibreria, kHerramienta,
                                                 "installer/linux32/arduino-1.8.15-linux32.zip"}));
  EXPECT_TRUE(r.errores.empty()) << ::testing::PrintToString(r.errores);
}

// The Windows package: the same two archives, the IDE's installer program
// and the driver installers for its architecture, each only looked for.
TEST_F(Paquete, ElDeWindowsLlevaLosProgramasQueEncuentraYAvisaDeLosQueFaltan) {
  const std::string ide = "installer/windows/arduino-1.8.15-windows.exe";
  const std::string cp2102 = "installer/windows/drivers/CP2102/CP210xVCPInstaller_x64.exe";
  const std::string pl2303 = "installer/windows/drivers/PL2303/PL2303_Prolific_DriverInstaller_v1190.exe";
  const std::string ch340 = "installer/windows/drivers/CH340/DRVSETUP64.exe";
  // pl2303 is deliberately left out, which makes it the only warning expected. Two bytes are
  // enough as content because these programs are not opened.
  for (const std::string& programa : {ide, cp2102, ch340}) Escribir(carpeta + "/" + programa, "MZ");
  Escribir(carpeta + "/installer/windows/drivers/CH340/SETUP.EXE", "MZ");  // the 32-bit one

  empaquetado::Comprobacion r = empaquetado::ComprobarPaqueteWindows(ajustes, carpeta, "64", Ruta("prueba"));
  // SETUP.EXE lies in the package too, but it must not appear in a 64-bit result.
  EXPECT_EQ(r.archivos, (std::vector<std::string>{kLibreria, kHerramienta, ide, cp2102, ch340}));
  EXPECT_TRUE(r.errores.empty()) << ::testing::PrintToString(r.errores);
  EXPECT_EQ(SinTmp(r.avisos),
            std::vector<std::string>{"No hay " + pl2303 +
                                     " (el instalador del driver PL2303, Windows de 64 bits): quien acepte "
                                     "instalar los drivers verá un error y deberá instalar ese a mano."});

  // Forced, the IDE's installer must be there; 32 bits take their own drivers.
  Escribir("ajustes.ini", "[Installer]\nForceArduino=true\n");
  // With ForceArduino=true the same absence becomes an error, where it would otherwise be only a
  // warning.
  Borrar(ide);
  // The IDE's installer has no architecture in its name, so the 32-bit check still asks for the
  // same file.
  r = empaquetado::ComprobarPaqueteWindows(ajustes, carpeta, "32", Ruta("prueba"));
  EXPECT_EQ(SinTmp(r.errores), std::vector<std::string>{
                                   "Falta " + ide +
                                   ": el instalador del Arduino IDE para Windows, que ForceArduino=true manda "
                                   "instalar en cada computadora (LastArduino=1.8.15)."});
  // The 64-bit drivers are still on disk and must not be listed.
  EXPECT_EQ(r.archivos, (std::vector<std::string>{kLibreria, kHerramienta,
                                                 "installer/windows/drivers/CH340/SETUP.EXE"}));
}

}  // namespace
}  // namespace kova
