// Component installation: library and tool in the sketchbook, the sandbox
// sketch, the IDE package, the driver installers and the Wine serial links.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "arbol.h"
#include "componentes.h"
#include "configuracion.h"
#include "entorno_prueba.h"
#include "instalacion.h"
#include "montaje.h"
#include "plataforma/archivos.h"
#include "zip/zip.h"
#include "ejecutor.h"
#include "sisop.h"
#include "zip_prueba.h"

namespace kova {
namespace {

using componentes::BorrarHerramienta;
using plataforma::ExisteArchivo;
using plataforma::ExisteCarpeta;
using prueba::Caja;
using prueba::Evento;
using prueba::Diagnostico;
using prueba::Leer;
using prueba::Lineas;

// Every component runs against a package folder and a sketchbook built for the test, and is judged
// by the files left, the boxes, the pauses and the debug lines. The base fixture makes the package
// the working folder, because archives and programs are named relative to it. Derived fixtures add
// sample archives, or shell scripts that append to a marker file when run, which shows what ran
// and how often. guion collects boxes and pauses across calls, so several loops clear its events
// between cases. Paths written into those scripts are quoted for the shell first.
std::string Citar(const std::string& s) {
  std::string r = "'";
  // A single quote cannot appear inside single quotes, so each one closes the string, adds an
  // escaped quote and opens it again: ana's becomes 'ana'\''s'.
  for (char c : s) r += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return r + "'";
}

// Uses lstat, which looks at the name itself, so a link counts as a link even when it dangles or
// points to a folder.
bool EsEnlace(const std::string& camino) {
  struct stat st {};
  return lstat(camino.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

std::string DestinoDeEnlace(const std::string& camino) {
  char buf[PATH_MAX];
  ssize_t n = readlink(camino.c_str(), buf, sizeof buf);
  // readlink writes no terminating zero, so the string is built from the returned length. A
  // failure, such as a name that is no link, gives an empty string.
  return n < 0 ? "" : std::string(buf, static_cast<std::size_t>(n));
}

// Common ground for the component tests: a package folder to install from, a sketchbook to install
// into and helpers to build archives and read the recorded pauses.
class Componentes : public prueba::PruebaKova {
protected:
  void SetUp() override {
    PruebaKova::SetUp();
    paquete = Ruta("paquete");
    // The components look for "installer/..." relative to the working folder, so without this step
    // each archive would count as missing.
    Trabajar(paquete);
    // Only the path is set. The folder is not created here, so a test can start from a sketchbook
    // that does not exist yet.
    sketchbook = Ruta("home/usuario/Arduino");
  }

  // Writes an archive at `archivo`, relative to the package folder.
  void Zip(const std::string& archivo, const std::vector<prueba::MiembroZip>& miembros) {
    std::string camino = paquete + "/" + archivo;
    // Archives lie in nested folders such as installer/cv, which have to exist before the file can
    // be written.
    plataforma::CrearCarpetas(plataforma::CarpetaDe(camino));
    prueba::CrearZip(camino, miembros);
  }

  // The same archive cut in half: its central directory is gone.
  void ZipDanado(const std::string& archivo, const std::vector<prueba::MiembroZip>& miembros) {
    // Builds a sound archive first, so that the cut is the only difference from a good one.
    Zip(archivo, miembros);
    std::string camino = paquete + "/" + archivo;
    prueba::Truncar(camino, static_cast<off_t>(Leer(camino).size() / 2));
  }

  // Full path of something in the sketchbook; it only joins the strings and does not check that
  // the path exists.
  std::string Sk(const std::string& relativo) { return sketchbook + "/" + relativo; }

  // Lengths of the recorded pauses in milliseconds and in order. An empty result is used below as
  // a sign that nothing was deleted or run.
  std::vector<int> Pausas() const {
    std::vector<int> pausas;
    for (const auto& e : guion.eventos) {
      if (e.tipo == Evento::Pausa) pausas.push_back(e.milisegundos);
    }
    return pausas;
  }

  std::string paquete;
  std::string sketchbook;
};

// Second half of the box for a missing archive, after the line that names the file.
const char* const kPregunta = "¿Descomprimió el instalador en un directorio temporal?";

// A version from the settings file becomes part of an archive's name and
// of the IDE's folder: only version-like text is taken. Anything else is
// shown in a box (the IDE road: as an error the caller reports), nothing
// is extracted and nothing removed.
TEST_F(Componentes, ValoresDeConfiguracionQueNoSonVersionesSeRechazan) {
  struct Caso {
    // A pointer to the setting's member, so one loop can change, and afterwards restore, a
    // different version value in each case.
    std::string configuracion::Configuracion::*valor;
    std::string clave, texto;
    std::function<void()> instalar;
  };
  // The IDE cases need a known system and architecture, because those choose the road and the
  // archive's folder.
  sisop::sisOpActual = sisop::soLinux;
  sisop::archActual = sisop::arch64;
  // Something to lose: after the IDE folder's prefix bin/arduino-, the value
  // "1.8.15/../../Documents" climbs out of bin and ends at this Documents folder.
  Escribir("home/usuario/Documents/tesis.txt", "valioso");
  Escribir("home/usuario/bin/arduino-1.8.15/lib/version.txt", "1.8.15\n");
  // Earlier copies of the library and the tool, which a rejected version must leave as they are.
  Escribir(Sk("libraries/Corvane/src/Corvane.h"), "// vieja\n");
  Escribir(Sk("tools/ArduBlockTool/tool/ardublock-cv.jar"), "jar viejo");
  const std::vector<Caso> casos = {
      {&configuracion::Configuracion::lastArduino, "LastArduino", "1.8.15/../../Documents", [this] { componentes::InstalarArduino(ajustes); }},
      {&configuracion::Configuracion::lastArduino, "LastArduino", "..", [this] { componentes::InstalarArduino(ajustes); }},
      {&configuracion::Configuracion::lastCorvane, "LastCorvane", "1.3.1/../../../x", [this] { componentes::InstalarLibreria(ajustes, sketchbook); }},
      {&configuracion::Configuracion::lastCorvane, "LastCorvane", "1.3.1\\..\\x", [this] { componentes::InstalarLibreria(ajustes, sketchbook); }},
      {&configuracion::Configuracion::lastArdublock, "LastArdublock", "2.0.1 beta", [this] { componentes::InstalarHerramienta(ajustes, sketchbook); }},
      {&configuracion::Configuracion::lastArdublock, "LastArdublock", "2.0.1/", [this] { componentes::InstalarHerramienta(ajustes, sketchbook); }},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.clave + "=" + caso.texto);
    // Each archive and IDE folder the value could reach, present and sound.
    for (const char* zip : {"installer/Documents-linux64.zip", "x.zip", "installer/cv/Corvane-Arduino-1.3.1\\..\\x.zip",
                                   "installer/cv/Corvane-Ardublock-2.0.1 beta.zip"}) {
      // The archives sit where the values would lead. For example,
      // installer/cv/Corvane-Arduino-1.3.1/../../../x.zip comes down to x.zip in the package
      // folder. A rejection therefore cannot be mistaken for a missing file.
      Zip(zip, {prueba::ArchivoZip("arduino-1.8.15/install.sh", "#!/bin/sh\n", 0755)});
    }
    // The system resolves ".." only through folders that exist, so the first parts of the climbing
    // paths are created here and in the next line.
    plataforma::CrearCarpetas(paquete + "/installer/linux64/arduino-1.8.15/x");
    plataforma::CrearCarpetas(paquete + "/installer/cv/Corvane-Arduino-1.3.1/x/y");
    // Taken after all the preparation, so any later difference under home is the work of the
    // component.
    const prueba::Arbol antes = prueba::Instantanea(Ruta("home"));
    guion.eventos.clear();
    const std::string anterior = ajustes.*caso.valor;
    ajustes.*caso.valor = caso.texto;
    // Stays empty unless the component throws, which is how the two ways of reporting are told
    // apart below.
    std::string error;
    try {
      caso.instalar();
    } catch (const std::exception& e) {
      error = e.what();
    }
    // Restored after the catch, so the next case starts from sound settings even when this one
    // threw.
    ajustes.*caso.valor = anterior;
    const std::string mensaje = "El valor " + caso.clave + "=" + caso.texto +
                                " de kovaInstaller.ini no es una versión.\r"
                                "Una versión solo puede tener letras, números y los signos . - _ +";
    // InstalarArduino passes the message to its caller as an exception and shows nothing. The
    // library and the tool show the same text in a box and return normally.
    if (caso.clave == "LastArduino") {
      EXPECT_EQ(error, mensaje);
      EXPECT_TRUE(guion.Cajas().empty());
    } else {
      EXPECT_EQ(error, "");
      EXPECT_EQ(guion.Cajas(), (std::vector<Caja>{{"", mensaje, {Boton::Ok}}}));
    }
    // Compares the whole home with the earlier snapshot, which covers the bait files, the old
    // copies and any new folder.
    EXPECT_EQ(prueba::Instantanea(Ruta("home")), antes);
    EXPECT_EQ(Pausas(), std::vector<int>{});
  }
}

// Acceptance is seen from what follows: the component goes on to look for an archive with the
// value in its name, and reports that name as missing.
TEST_F(Componentes, ValoresConFormaDeVersionSeAceptan) {
  for (const char* valor : {"1.3.1", "1.4.0-beta+2_a", "", "v2"}) {
    ajustes.lastCorvane = valor;
    guion.eventos.clear();
    // The empty value passes too and asks for "Corvane-Arduino-.zip".
    EXPECT_FALSE(componentes::InstalarLibreria(ajustes, sketchbook));
    std::vector<Caja> esperadas = {
        {"", "No existe el archivo installer/cv/Corvane-Arduino-" + std::string(valor) + ".zip !\r" + kPregunta,
         {Boton::Ok}}};
    EXPECT_EQ(guion.Cajas(), esperadas) << valor;
  }
}

using ComponentesSketchbook = Componentes;

TEST_F(ComponentesSketchbook, CreaLasTresCarpetasYConservaLoQueHay) {
  // A library already present, to show that creating the folders does not empty them.
  Escribir("home/usuario/Arduino/libraries/Otra/otra.h", "x");
  componentes::CrearCarpetasSketchbook(sketchbook);
  for (const char* nombre : {"libraries", "hardware", "tools"}) EXPECT_TRUE(ExisteCarpeta(Sk(nombre)));
  EXPECT_EQ(Leer(Sk("libraries/Otra/otra.h")), "x");
}

TEST_F(ComponentesSketchbook, SinSketchbookNoCreaNada) {
  componentes::CrearCarpetasSketchbook("");
  // "" + "/libraries" would be a folder at the root of the file system.
  for (const char* nombre : {"/libraries", "/hardware", "/tools"}) EXPECT_FALSE(ExisteCarpeta(nombre));
  // With an empty path the component must not fall back to the usual sketchbook either.
  EXPECT_FALSE(ExisteCarpeta(sketchbook));
}

// Builds the library's archive and an earlier copy of it, the two sides of a replacement.
class Libreria : public Componentes {
protected:
  // The version goes into both the archive's name and library.properties, so a test can tell which
  // archive was extracted.
  void ArchivoLibreria(const std::string& version = "1.3.1") {
    Zip("installer/cv/Corvane-Arduino-" + version + ".zip",
        {prueba::CarpetaZip("Corvane/"), prueba::CarpetaZip("Corvane/src/"),
         prueba::ArchivoZip("Corvane/src/Corvane.h", "// nueva\n"),
         prueba::ArchivoZip("Corvane/library.properties", "version=" + version + "\n")});
  }
  // One file is also in the archive and the other, viejo.txt, is not. The first shows that the new
  // text arrived, the second that the old folder was really removed and not merged.
  void CopiaAnterior() {
    Escribir("home/usuario/Arduino/libraries/Corvane/src/Corvane.h", "// vieja\n");
    Escribir("home/usuario/Arduino/libraries/Corvane/viejo.txt", "obsoleto");
  }
};

TEST_F(Libreria, SinArchivoConservaLaCopiaAnteriorYLoDice) {
  CopiaAnterior();
  // No archive is written in this test, so this version has none. The missing file must be noticed
  // before the old copy is touched.
  ajustes.lastCorvane = "1.4.0";
  EXPECT_FALSE(componentes::InstalarLibreria(ajustes, sketchbook));
  EXPECT_EQ(Leer(Sk("libraries/Corvane/src/Corvane.h")), "// vieja\n");
  EXPECT_EQ(Leer(Sk("libraries/Corvane/viejo.txt")), "obsoleto");
  std::vector<Caja> esperadas = {
      {"", std::string("No existe el archivo installer/cv/Corvane-Arduino-1.4.0.zip !\r") + kPregunta,
       {Boton::Ok}}};
  EXPECT_EQ(guion.Cajas(), esperadas);
  // Deleting an earlier copy is followed by a pause, so no pause agrees with nothing having been
  // deleted.
  EXPECT_EQ(Pausas(), std::vector<int>{});
}

TEST_F(Libreria, DesdeOtraCarpetaElArchivoCuentaComoFaltante) {
  ArchivoLibreria();
  CopiaAnterior();
  // The archive exists in the package, but its relative name is now looked up from another folder
  // and is not found.
  Trabajar(Ruta("otra-carpeta"));
  EXPECT_FALSE(componentes::InstalarLibreria(ajustes, sketchbook));
  EXPECT_EQ(guion.Cajas().size(), 1u);
  EXPECT_TRUE(ExisteArchivo(Sk("libraries/Corvane/viejo.txt")));
}

TEST_F(Libreria, ReemplazaLaCopiaAnteriorYConservaLasOtrasLibrerias) {
  ajustes.lastCorvane = "1.4.0";
  ArchivoLibreria("1.4.0");
  CopiaAnterior();
  Escribir("home/usuario/Arduino/libraries/Otra/otra.h", "otra");
  // Diagnostico returns the debug output of the call, while the result is checked inside the
  // lambda.
  auto lineas = Lineas(Diagnostico([&] { EXPECT_TRUE(componentes::InstalarLibreria(ajustes, sketchbook)); }));
  EXPECT_EQ(Leer(Sk("libraries/Corvane/src/Corvane.h")), "// nueva\n");
  EXPECT_EQ(Leer(Sk("libraries/Corvane/library.properties")), "version=1.4.0\n");
  EXPECT_FALSE(ExisteArchivo(Sk("libraries/Corvane/viejo.txt")));
  EXPECT_EQ(Leer(Sk("libraries/Otra/otra.h")), "otra");
  // A single line for the whole folder: its inner files are not listed one by one, and the other
  // library does not appear.
  EXPECT_EQ(lineas, std::vector<std::string>{"Borrando " + Sk("libraries/Corvane") + " ... True"});
  // One pause of 300 ms after the old copy is deleted; the first installation below has none.
  EXPECT_EQ(Pausas(), std::vector<int>{300});
  EXPECT_TRUE(guion.Cajas().empty());
}

// A library archive that also brings another library: the user's own
// files in that other library stay, the maker's replace theirs.
TEST_F(Libreria, OtraLibreriaDelArchivoConservaLoQueElUsuarioLeAgrego) {
  // The archive brings two top-level folders, and only Corvane is the library being installed.
  Zip("installer/cv/Corvane-Arduino-1.3.1.zip",
      {prueba::ArchivoZip("Corvane/src/Corvane.h", "// nueva\n"), prueba::ArchivoZip("OtraLib/src/OtraLib.h", "// maker\n")});
  CopiaAnterior();
  Escribir("home/usuario/Arduino/libraries/OtraLib/src/OtraLib.h", "// vieja\n");
  // A sketch the user put inside the other library. It is not in the archive, so it survives only
  // if that folder is merged.
  Escribir("home/usuario/Arduino/libraries/OtraLib/examples/MiEjemplo/MiEjemplo.ino", "mi sketch");
  EXPECT_TRUE(componentes::InstalarLibreria(ajustes, sketchbook));
  EXPECT_EQ(Leer(Sk("libraries/OtraLib/src/OtraLib.h")), "// maker\n");
  EXPECT_EQ(Leer(Sk("libraries/OtraLib/examples/MiEjemplo/MiEjemplo.ino")), "mi sketch");
  EXPECT_FALSE(ExisteArchivo(Sk("libraries/Corvane/viejo.txt"))) << "the library itself is replaced whole";
}

TEST_F(Libreria, LaPrimeraInstalacionCreaLibrariesYNoBorraNada) {
  ArchivoLibreria();
  auto lineas = Lineas(Diagnostico([&] { EXPECT_TRUE(componentes::InstalarLibreria(ajustes, sketchbook)); }));
  EXPECT_TRUE(ExisteArchivo(Sk("libraries/Corvane/src/Corvane.h")));
  // With no earlier copy there is no "Borrando" line and no pause.
  EXPECT_TRUE(lineas.empty());
  EXPECT_EQ(Pausas(), std::vector<int>{});
}

TEST_F(Libreria, BorraLaCopiaAnteriorSinSeguirSusEnlaces) {
  ArchivoLibreria();
  Escribir("afuera/valioso.txt", "no tocar");
  Escribir("home/usuario/Arduino/libraries/Corvane/src/a/b.h", "b");
  Escribir("home/usuario/Arduino/libraries/Corvane/c.txt", "c");
  // A link inside the folder about to be deleted. Following it would delete valioso.txt outside
  // the sketchbook.
  ASSERT_EQ(symlink(Ruta("afuera").c_str(), Sk("libraries/Corvane/enlace").c_str()), 0);
  auto lineas = Lineas(Diagnostico([&] { EXPECT_TRUE(componentes::InstalarLibreria(ajustes, sketchbook)); }));
  EXPECT_FALSE(ExisteArchivo(Sk("libraries/Corvane/c.txt")));
  // The link itself must go with the old copy, although its target stays.
  EXPECT_FALSE(EsEnlace(Sk("libraries/Corvane/enlace")));
  EXPECT_EQ(Leer(Ruta("afuera/valioso.txt")), "no tocar");
  EXPECT_EQ(lineas, std::vector<std::string>{"Borrando " + Sk("libraries/Corvane") + " ... True"});
  EXPECT_EQ(Pausas(), std::vector<int>{300});
}

TEST_F(Libreria, ArchivoDanadoLanzaErrorYDejaLaCopiaAnterior) {
  // The archive has the right name but is cut in half, so it passes the check for a missing file
  // and fails only when it is read.
  ZipDanado("installer/cv/Corvane-Arduino-1.3.1.zip",
            {prueba::ArchivoZip("Corvane/src/Corvane.h", "// nueva\n"),
             prueba::ArchivoZip("Corvane/grande.bin", std::string(200000, 'x'))});
  CopiaAnterior();
  // The failure is an exception and not a box, and it has to come before the old copy is removed,
  // as the next two checks show.
  EXPECT_THROW(componentes::InstalarLibreria(ajustes, sketchbook), zip::ErrorZip);
  EXPECT_EQ(Leer(Sk("libraries/Corvane/src/Corvane.h")), "// vieja\n");
  EXPECT_EQ(Leer(Sk("libraries/Corvane/viejo.txt")), "obsoleto");
  EXPECT_TRUE(guion.Cajas().empty());
}

// A library folder that is a link (a developer's own checkout, say) is
// replaced by the new copy; the folder it points to is left alone.
TEST_F(Libreria, CopiaAnteriorQueEsEnlaceSeReemplazaYSuDestinoQueda) {
  ArchivoLibreria();
  Escribir("checkout/Corvane/src/Corvane.h", "// de desarrollo\n");
  // symlink does not create missing parents, so libraries must exist first.
  plataforma::CrearCarpetas(Sk("libraries"));
  ASSERT_EQ(symlink(Ruta("checkout/Corvane").c_str(), Sk("libraries/Corvane").c_str()), 0);
  EXPECT_TRUE(componentes::InstalarLibreria(ajustes, sketchbook));
  // Extracting through the link would write into the checkout, so a real folder has to take the
  // link's place.
  EXPECT_FALSE(EsEnlace(Sk("libraries/Corvane")));
  EXPECT_EQ(Leer(Sk("libraries/Corvane/src/Corvane.h")), "// nueva\n");
  EXPECT_EQ(Leer(Ruta("checkout/Corvane/src/Corvane.h")), "// de desarrollo\n");
}

// Two places are involved: the ArduBlockTool folder that an installation removes, and the separate
// folder that receives the new jar.
class Herramienta : public Componentes {
protected:
  // The jar's content is just its version, for instance "jar 2.0.1", enough to see which one is in
  // place.
  void ArchivoHerramienta(const std::string& version = "2.0.1") {
    Zip("installer/cv/Corvane-Ardublock-" + version + ".zip",
        {prueba::ArchivoZip("ardublock-cv.jar", "jar " + version)});
  }
  // The jar of the earlier tool. BorrarHerramienta looks for this file to decide whether there is
  // anything to delete.
  std::string Jar() { return Sk("tools/ArduBlockTool/tool/ardublock-cv.jar"); }
  // Where the new jar goes. What this folder already holds is kept unless the archive brings the
  // same name.
  std::string Destino() { return Sk("tools/RodeDodavUZAdov/tool"); }
};

// The folder is deleted only when the jar is present as a regular file. Otherwise it stays,
// whatever else it holds.
TEST_F(Herramienta, CasosDeBorrado) {
  struct Caso {
    const char* nombre;
    std::vector<std::string> archivos;  // under tools/ArduBlockTool
    bool quedaCarpeta;
    bool conBorrado;  // "Borrando" lines and the pause
  };
  // In the third case, writing tool/ardublock-cv.jar/x turns the jar's name into a folder, which
  // must count as no jar at all.
  const std::vector<Caso> casos = {
      {"no ArduBlockTool", {}, false, false},
      {"ArduBlockTool without the jar", {"tool/otro.jar", "leeme.txt"}, true, false},
      {"jar is a folder", {"tool/ardublock-cv.jar/x"}, true, false},
      {"jar present", {"tool/ardublock-cv.jar", "tool/otro.jar", "leeme.txt"}, false, true},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    // Each case starts without tools, otherwise files of the case before would decide the result.
    plataforma::BorrarCarpeta(Sk("tools"));
    ASSERT_FALSE(ExisteCarpeta(Sk("tools")));
    guion.eventos.clear();
    for (const auto& a : caso.archivos) Escribir(Sk("tools/ArduBlockTool/" + a), "x");
    auto lineas = Lineas(Diagnostico([this] { BorrarHerramienta(sketchbook); }));
    EXPECT_EQ(ExisteCarpeta(Sk("tools/ArduBlockTool")), caso.quedaCarpeta);
    if (caso.conBorrado) {
      // The jar goes first and the rest of the folder second, each with its own line, but there is
      // only one pause for both.
      EXPECT_EQ(lineas, (std::vector<std::string>{"Borrando " + Jar() + " ... True",
                                                   "Borrando " + Sk("tools/ArduBlockTool") + " ... True"}));
      EXPECT_EQ(Pausas(), std::vector<int>{300});
    } else {
      // The same message serves all the cases without a jar, even when the tool's folder does not
      // exist.
      EXPECT_EQ(lineas, std::vector<std::string>{"Archivo " + Jar() + " no existe"});
      EXPECT_EQ(Pausas(), std::vector<int>{});
    }
  }
}

// An "ArduBlockTool" that is a link to another folder: the link goes, and
// nothing in the folder it points to is deleted, the jar there included.
TEST_F(Herramienta, ArduBlockToolQueEsEnlaceNoPierdeNadaDeSuDestino) {
  Escribir("otra/tool/ardublock-cv.jar", "jar de otra instalación");
  Escribir("otra/leeme.txt", "no tocar");
  plataforma::CrearCarpetas(Sk("tools"));
  ASSERT_EQ(symlink(Ruta("otra").c_str(), Sk("tools/ArduBlockTool").c_str()), 0);
  // Covers everything behind the link, so a jar deleted through it would show up as a difference.
  const prueba::Arbol otra = prueba::Instantanea(Ruta("otra"));
  Diagnostico([this] { BorrarHerramienta(sketchbook); });
  EXPECT_FALSE(EsEnlace(Sk("tools/ArduBlockTool")));
  EXPECT_EQ(prueba::Instantanea(Ruta("otra")), otra);
}

TEST_F(Herramienta, SinArchivoQuedanElDestinoVacioYLaHerramientaAnterior) {
  Escribir(Jar(), "jar viejo");
  ajustes.lastArdublock = "2.1.0";
  EXPECT_FALSE(componentes::InstalarHerramienta(ajustes, sketchbook));
  // The destination is created before the archive is looked for, so a missing archive still leaves
  // the empty folder.
  EXPECT_TRUE(ExisteCarpeta(Destino()));
  // The earlier tool is deleted only once there is an archive to put in its place.
  EXPECT_EQ(Leer(Jar()), "jar viejo");
  std::vector<Caja> esperadas = {
      {"",
       std::string("No existe el archivo installer/cv/Corvane-Ardublock-2.1.0.zip !\r") + kPregunta,
       {Boton::Ok}}};
  EXPECT_EQ(guion.Cajas(), esperadas);
}

TEST_F(Herramienta, BorraLaHerramientaEstandarYConservaLosArchivosDeEdicionesViejas) {
  ArchivoHerramienta();
  Escribir(Jar(), "jar viejo");
  // The destination already has this jar, which must be overwritten, and a second file that the
  // archive lacks, which must stay.
  Escribir(Destino() + "/ardublock-cv.jar", "edicion anterior");
  Escribir(Destino() + "/extra-anterior.txt", "queda");
  EXPECT_TRUE(componentes::InstalarHerramienta(ajustes, sketchbook));
  // The whole ArduBlockTool folder goes, not just its jar.
  EXPECT_FALSE(ExisteCarpeta(Sk("tools/ArduBlockTool")));
  EXPECT_EQ(Leer(Destino() + "/ardublock-cv.jar"), "jar 2.0.1");
  EXPECT_EQ(Leer(Destino() + "/extra-anterior.txt"), "queda");
  EXPECT_EQ(Pausas(), std::vector<int>{300});
}

TEST_F(Herramienta, ArchivoDanadoLanzaErrorYDejaLaHerramientaAnterior) {
  ZipDanado("installer/cv/Corvane-Ardublock-2.0.1.zip",
            {prueba::ArchivoZip("ardublock-cv.jar", "jar nuevo"),
             prueba::ArchivoZip("grande.bin", std::string(200000, 'j'))});
  Escribir(Jar(), "jar viejo");
  Escribir(Destino() + "/ardublock-cv.jar", "edicion anterior");
  // Both the old tool and the destination's old jar must outlast the failed extraction.
  EXPECT_THROW(componentes::InstalarHerramienta(ajustes, sketchbook), zip::ErrorZip);
  EXPECT_EQ(Leer(Jar()), "jar viejo");
  EXPECT_EQ(Leer(Destino() + "/ardublock-cv.jar"), "edicion anterior");
}

using Sandbox = Componentes;

// The complete content expected in the sketch file, with its final newline.
const char* const kSandbox = "// Waiting code from Ardublock ...\n";

TEST_F(Sandbox, EscribeSuUnicaLineaYConservaOtrosArchivos) {
  // An earlier sketch with other text: the new line must replace it and not be added to it.
  Escribir("home/usuario/Arduino/ardublock_sandbox/ardublock_sandbox.ino",
           "void setup() {}\nvoid loop() {}\n");
  Escribir("home/usuario/Arduino/ardublock_sandbox/notas.txt", "mias");
  componentes::CrearSandbox(sketchbook);
  std::string contenido = Leer(Sk("ardublock_sandbox/ardublock_sandbox.ino"));
  EXPECT_EQ(contenido, kSandbox);
  // 34 characters and the newline. The count also shows that no carriage return was written.
  EXPECT_EQ(contenido.size(), 35u);
  EXPECT_EQ(Leer(Sk("ardublock_sandbox/notas.txt")), "mias");
  EXPECT_TRUE(guion.eventos.empty());
}

TEST_F(Sandbox, CreaCarpetaYArchivoEnUnSketchbookNuevo) {
  componentes::CrearSandbox(sketchbook);
  EXPECT_EQ(Leer(Sk("ardublock_sandbox/ardublock_sandbox.ino")), kSandbox);
}

TEST_F(Sandbox, UnaCarpetaEnSuLugarSeBorraTrasUnaPausa) {
  Escribir("afuera/valioso.txt", "no tocar");
  // A folder with contents takes the sketch file's name, so the file cannot be written until the
  // folder is gone.
  Escribir("home/usuario/Arduino/ardublock_sandbox/ardublock_sandbox.ino/sub/x.txt", "x");
  // The folder to be deleted also holds a link, whose target must stay.
  ASSERT_EQ(symlink(Ruta("afuera").c_str(),
                    Sk("ardublock_sandbox/ardublock_sandbox.ino/enlace").c_str()),
            0);
  componentes::CrearSandbox(sketchbook);
  EXPECT_EQ(Leer(Sk("ardublock_sandbox/ardublock_sandbox.ino")), kSandbox);
  EXPECT_EQ(Leer(Ruta("afuera/valioso.txt")), "no tocar");
  // Only this road, where a folder has to be deleted first, pauses; the plain write above records
  // no event.
  EXPECT_EQ(Pausas(), std::vector<int>{500});
  EXPECT_TRUE(guion.Cajas().empty());
}

// A link in place of the sketch file is replaced by the file: nothing is
// written through it, wherever it points.
TEST_F(Sandbox, UnEnlaceEnLugarDelSketchSeReemplazaSinEscribirAtraves) {
  struct Caso {
    const char* nombre;
    // Target of the link. The dangling one would be created if the component wrote through it, and
    // the snapshot would show the new file.
    std::string apunta;
  };
  Escribir("afuera/valioso.ino", "void setup() {}\n");
  Escribir("afuera/carpeta/dentro.txt", "no tocar");
  const std::vector<Caso> casos = {{"to a file", Ruta("afuera/valioso.ino")},
                                   {"dangling", Ruta("afuera/nuevo.ino")},
                                   {"to a folder", Ruta("afuera/carpeta")}};
  // Taken once for all the cases, because none of them may change anything in this folder.
  const prueba::Arbol afuera = prueba::Instantanea(Ruta("afuera"));
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    // Needed in the first round, since symlink fails when the parent folder is missing.
    plataforma::CrearCarpetas(Sk("ardublock_sandbox"));
    std::string sketch = Sk("ardublock_sandbox/ardublock_sandbox.ino");
    ASSERT_EQ(symlink(caso.apunta.c_str(), sketch.c_str()), 0);
    componentes::CrearSandbox(sketchbook);
    EXPECT_FALSE(EsEnlace(sketch));
    EXPECT_EQ(Leer(sketch), kSandbox);
    EXPECT_EQ(prueba::Instantanea(Ruta("afuera")), afuera);
    EXPECT_TRUE(guion.Cajas().empty());
    // Clears the name for the next round; symlink fails when something already has it.
    plataforma::BorrarArchivo(sketch);
  }
}

TEST_F(Sandbox, SketchbookQueEsUnArchivoMuestraLaCajaDeError) {
  // A plain file where the sketchbook should be, so no folder can be created below it.
  Escribir("home/usuario/Arduino", "no soy carpeta");
  componentes::CrearSandbox(sketchbook);
  // The text after the colon is the system's own message for the error.
  std::vector<Caja> esperadas = {{"", "File handling error: Not a directory", {Boton::Ok}}};
  EXPECT_EQ(guion.Cajas(), esperadas);
}

TEST_F(Sandbox, CarpetaDeSoloLecturaMuestraLaCajaDeError) {
  plataforma::CrearCarpetas(Sk("ardublock_sandbox"));
  // Permission bits do not hold root back, so an ordinary user and root need different ways to
  // make the write fail.
  if (geteuid() != 0) {
    ASSERT_EQ(chmod(Sk("ardublock_sandbox").c_str(), 0555), 0);
    componentes::CrearSandbox(sketchbook);
    std::vector<Caja> esperadas = {{"", "File handling error: Permission denied", {Boton::Ok}}};
    EXPECT_EQ(guion.Cajas(), esperadas);
    return;
  }
  // Root writes into read-only folders, so the folder is mounted read-only.
  int fallas = prueba::EnMontajePropio([&] {
    // When the read-only mount cannot be made, a special code is returned instead of a result that
    // would say nothing about the component.
    if (!prueba::MontarSoloLectura(Sk("ardublock_sandbox"))) return prueba::kSinMontaje;
    componentes::CrearSandbox(sketchbook);
    std::vector<Caja> esperadas = {{"", "File handling error: Read-only file system", {Boton::Ok}}};
    // The check leaves the callback as a number, and QuePaso turns that number into text for the
    // failure message.
    return prueba::Fallas({guion.Cajas() == esperadas});
  });
  EXPECT_EQ(fallas, 0) << prueba::QuePaso(fallas);
}

// Builds Linux IDE packages whose install script leaves a trace, so a test can see whether it ran,
// how often and from where.
class InstalarArduino : public Componentes {
protected:
  void SetUp() override {
    Componentes::SetUp();
    casa = Ruta("home/usuario");
    marca = Ruta("corrio.txt");
  }

  // A Linux package whose install.sh appends its own path to the marker
  // file.
  std::vector<prueba::MiembroZip> Ide(const std::string& version, bool conScript = true) {
    const std::string raiz = "arduino-" + version + "/";
    std::vector<prueba::MiembroZip> miembros = {
        prueba::CarpetaZip(raiz), prueba::CarpetaZip(raiz + "lib/"),
        prueba::ArchivoZip(raiz + "lib/version.txt", version + "\n"),
        prueba::ArchivoZip(raiz + "arduino", "#!/bin/sh\n", 0755)};
    // Leaving the script out gives an otherwise sound package, used to see what happens when there
    // is nothing to run.
    if (conScript) {
      miembros.push_back(prueba::ArchivoZip(
          raiz + "install.sh", "#!/bin/sh\nprintf '%s\\n' \"$0\" >> " + Citar(marca) + "\n", 0755));
    }
    return miembros;
  }
  // For "64" and 1.8.15 this gives installer/linux64/arduino-1.8.15-linux64.zip: the architecture
  // appears in both the folder and the name.
  static std::string ArchivoIde(const std::string& arch, const std::string& version = "1.8.15") {
    return "installer/linux" + arch + "/arduino-" + version + "-linux" + arch + ".zip";
  }
  // Places the package under the name the component will look for. The same version goes into the
  // name and into the folder inside, which have to agree.
  void PaqueteLinux(const std::string& arch, const std::string& version = "1.8.15",
                    bool conScript = true) {
    Zip(ArchivoIde(arch, version), Ide(version, conScript));
  }

  std::string casa;
  std::string marca;
};

TEST_F(InstalarArduino, LinuxExtraeEnBinYCorreSuGuionDeInstalacion) {
  sisop::sisOpActual = sisop::soLinux;
  sisop::archActual = sisop::arch64;
  PaqueteLinux("64");
  // A file added inside the folder of the same version is lost, because that folder is replaced
  // whole.
  Escribir(casa + "/bin/arduino-1.8.15/agregado-por-usuario.txt", "se pierde");
  // Another version next to it is none of this installation's business and must stay.
  Escribir(casa + "/bin/arduino-1.8.13/lib/version.txt", "1.8.13\n");
  componentes::InstalarArduino(ajustes);
  // The script knows itself by where it really lies.
  EXPECT_EQ(Leer(marca), casa + "/bin/arduino-1.8.15/install.sh\n");
  EXPECT_EQ(Leer(casa + "/bin/arduino-1.8.15/lib/version.txt"), "1.8.15\n");
  EXPECT_FALSE(ExisteArchivo(casa + "/bin/arduino-1.8.15/agregado-por-usuario.txt"));
  EXPECT_EQ(Leer(casa + "/bin/arduino-1.8.13/lib/version.txt"), "1.8.13\n");
  // One pause of 1000 ms comes with running the script; when the package cannot be read there is
  // none.
  EXPECT_EQ(Pausas(), std::vector<int>{1000});
  EXPECT_TRUE(guion.Cajas().empty());
}

// Only the IDE's own folder is replaced whole: another folder of the
// package keeps what the user has in the folder of that name.
TEST_F(InstalarArduino, LinuxOtraCarpetaDelPaqueteConservaLoDelUsuario) {
  sisop::sisOpActual = sisop::soLinux;
  sisop::archActual = sisop::arch64;
  auto miembros = Ide("1.8.15");
  // A second top-level folder in the package, with a name the user already has in bin.
  miembros.push_back(prueba::ArchivoZip("otra/x.txt", "del paquete"));
  Zip(ArchivoIde("64"), miembros);
  Escribir(casa + "/bin/otra/mio.txt", "del usuario");
  componentes::InstalarArduino(ajustes);
  EXPECT_EQ(Leer(casa + "/bin/otra/mio.txt"), "del usuario");
  EXPECT_EQ(Leer(casa + "/bin/otra/x.txt"), "del paquete");
  EXPECT_EQ(Leer(casa + "/bin/arduino-1.8.15/lib/version.txt"), "1.8.15\n");
}

TEST_F(InstalarArduino, Linux32UsaElPaqueteDe32Bits) {
  sisop::sisOpActual = sisop::soLinux;
  sisop::archActual = sisop::arch32;
  ajustes.lastArduino = "1.8.19";
  // Only the 64-bit package is present at first, so the call below must fail and not take it as a
  // substitute.
  PaqueteLinux("64", "1.8.19");
  EXPECT_THROW(componentes::InstalarArduino(ajustes), zip::ErrorZip);
  PaqueteLinux("32", "1.8.19");
  componentes::InstalarArduino(ajustes);
  // Exactly one line, so the failed attempt ran no script and the good one ran it once.
  EXPECT_EQ(prueba::Lineas(Leer(marca)).size(), 1u);
  EXPECT_TRUE(ExisteArchivo(casa + "/bin/arduino-1.8.19/lib/version.txt"));
}

TEST_F(InstalarArduino, LinuxConBlancosEnElUsuarioIgualCorreElGuion) {
  // A home whose name has a blank: the script's path must reach the system as one argument and not
  // be split there.
  casa = CasaFalsa("ana maria");
  sisop::sisOpActual = sisop::soLinux;
  sisop::archActual = sisop::arch64;
  PaqueteLinux("64");
  componentes::InstalarArduino(ajustes);
  EXPECT_EQ(prueba::Lineas(Leer(marca)).size(), 1u);
  EXPECT_TRUE(guion.Cajas().empty());
}

TEST_F(InstalarArduino, LinuxPaqueteFaltanteODanadoConservaElIdeInstalado) {
  sisop::sisOpActual = sisop::soLinux;
  sisop::archActual = sisop::arch64;
  Escribir(casa + "/bin/arduino-1.8.15/arduino", "#!/bin/sh\n", 0755);
  Escribir(casa + "/bin/arduino-1.8.15/lib/version.txt", "1.8.15\n");
  // First road to a failure: there is no package at all.
  EXPECT_THROW(componentes::InstalarArduino(ajustes), zip::ErrorZip);

  auto miembros = Ide("1.8.15");
  miembros.push_back(prueba::ArchivoZip("arduino-1.8.15/lib/grande.bin", std::string(300000, 'g')));
  // Second road: the package is there but cut in half. The IDE already installed has to survive
  // both.
  ZipDanado(ArchivoIde("64"), miembros);
  EXPECT_THROW(componentes::InstalarArduino(ajustes), zip::ErrorZip);

  EXPECT_TRUE(ExisteArchivo(casa + "/bin/arduino-1.8.15/arduino"));
  EXPECT_EQ(Leer(casa + "/bin/arduino-1.8.15/lib/version.txt"), "1.8.15\n");
  EXPECT_FALSE(ExisteArchivo(marca));
  // Neither a box nor a pause: the error goes to the caller alone, and no script was started.
  EXPECT_TRUE(guion.eventos.empty());
}

TEST_F(InstalarArduino, LinuxPaqueteSinGuionMuestraLaCajaDeError) {
  sisop::sisOpActual = sisop::soLinux;
  sisop::archActual = sisop::arch64;
  PaqueteLinux("64", "1.8.15", false);
  componentes::InstalarArduino(ajustes);
  // The box is expected to show the script's path without the prefix that Ruta gives to the real
  // files.
  const std::string script = "/home/usuario/bin/arduino-1.8.15/install.sh";
  // The package is extracted and only the script is missing, so the failure appears as a box and
  // not as an exception.
  std::vector<Caja> esperadas = {
      {"", "Error al ejecutar " + script + "\rError 2: Runtime code 2", {Boton::Ok}}};
  EXPECT_EQ(guion.Cajas(), esperadas);
}

TEST_F(InstalarArduino, WindowsYWineCorrenElProgramaInstalador) {
  // On Linux a backslash is an ordinary character, so this whole Windows path is one file name
  // inside the package folder. The file is a shell script that notes its own name.
  Escribir(paquete + "/installer\\windows\\arduino-1.8.15-windows.exe",
           "#!/bin/sh\nprintf '%s\\n' \"$0\" >> " + Citar(marca) + "\n", 0755);
  for (auto so : {sisop::soWindows, sisop::soWine}) {
    sisop::sisOpActual = so;
    componentes::InstalarArduino(ajustes);
  }
  // One line for each system: both take the same road and run the program by its relative name.
  EXPECT_EQ(Leer(marca), "installer\\windows\\arduino-1.8.15-windows.exe\n"
                         "installer\\windows\\arduino-1.8.15-windows.exe\n");
  // This road records no pause, while running the Linux script is followed by one.
  EXPECT_TRUE(guion.eventos.empty());
}

TEST_F(InstalarArduino, MacOSYDesconocidoNoHacenNada) {
  // Both the Linux package and the Windows program are in place, so if nothing happens it is
  // because of the system chosen and not for want of files.
  PaqueteLinux("64");
  Escribir(paquete + "/installer\\windows\\arduino-1.8.15-windows.exe",
           "#!/bin/sh\nprintf '%s\\n' \"$0\" >> " + Citar(marca) + "\n", 0755);
  sisop::archActual = sisop::arch64;
  for (auto so : {sisop::soMacOS, sisop::soUnknown}) {
    sisop::sisOpActual = so;
    componentes::InstalarArduino(ajustes);
  }
  EXPECT_FALSE(ExisteArchivo(marca));
  // Nothing may be extracted either, so not even the bin folder appears.
  EXPECT_FALSE(ExisteCarpeta(casa + "/bin"));
  EXPECT_TRUE(guion.eventos.empty());
}

// Earlier copies of every kind, replaced through the real install roads by
// an ordinary user (root's overrides dropped), twice in a row: afterwards
// the new copy is in place whole, nothing of the earlier one is left in it,
// nothing outside it changed and nothing is left behind.
TEST_F(InstalarArduino, LasCopiasAnterioresSeReemplazanEnterasSinSeguirEnlaces) {
  // Each case builds its own earlier copy; the installation and the checks are the same for all of
  // them.
  struct Caso {
    const char* nombre;
    std::function<void()> preparar;  // the earlier copy and what lies around it
    std::function<void()> instalar;
    std::string copia;                     // where the new copy goes
    std::vector<std::string> esperados;    // everything in it afterwards
  };
  sisop::sisOpActual = sisop::soLinux;
  sisop::archActual = sisop::arch64;
  auto ide = Ide("1.8.15");
  // The package brings a read-only folder itself, so the second pass has to replace one that the
  // first pass installed.
  ide.push_back(prueba::CarpetaZip("arduino-1.8.15/herramientas/", 0555));
  ide.push_back(prueba::ArchivoZip("arduino-1.8.15/herramientas/avrdude", "nuevo", 0555));
  Zip(ArchivoIde("64"), ide);
  Zip("installer/cv/Corvane-Arduino-1.3.1.zip",
      {prueba::CarpetaZip("Corvane/"), prueba::CarpetaZip("Corvane/src/"),
       prueba::ArchivoZip("Corvane/src/Corvane.h", "// nueva\n"), prueba::CarpetaZip("Corvane/ro/", 0555),
       prueba::ArchivoZip("Corvane/ro/dato", "nuevo", 0444)});
  const std::string idePrevio = casa + "/bin/arduino-1.8.15";
  // Compared as a list with the names in the snapshot, so it must be complete and in the
  // snapshot's own order.
  const std::vector<std::string> archivosIde = {"/arduino", "/herramientas", "/herramientas/avrdude",
                                                "/install.sh", "/lib", "/lib/version.txt"};
  const std::vector<Caso> casos = {
      {"IDE folder holding a read-only folder",
       [&] {
         Escribir(idePrevio + "/lib/version.txt", "1.8.14\n");
         Escribir(idePrevio + "/agregado.txt", "del usuario");
         Escribir(idePrevio + "/herramientas/avrdude", "viejo", 0555);
         Escribir(idePrevio + "/herramientas/solo-viejo", "viejo", 0444);
         // Done after the files are written, because an ordinary user cannot create files in a
         // folder without write permission.
         ASSERT_EQ(chmod((idePrevio + "/herramientas").c_str(), 0555), 0);
       },
       [this] { componentes::InstalarArduino(ajustes); }, idePrevio, archivosIde},
      {"IDE folder that is a link",
       [&] {
         // The case before left a real folder under this name, and symlink needs the name free.
         ASSERT_TRUE(plataforma::BorrarCarpeta(idePrevio));
         // The folder behind the link holds other contents, none of which may change or turn up in
         // the new copy.
         Escribir("opt/mi-ide/lib/version.txt", "mía\n");
         Escribir("opt/mi-ide/mis-cosas.txt", "no tocar");
         plataforma::CrearCarpetas(casa + "/bin");
         ASSERT_EQ(symlink(Ruta("opt/mi-ide").c_str(), idePrevio.c_str()), 0);
       },
       [this] { componentes::InstalarArduino(ajustes); }, idePrevio, archivosIde},
      {"library holding a read-only folder",
       [&] {
         Escribir(Sk("libraries/Corvane/src/Corvane.h"), "// vieja\n");
         Escribir(Sk("libraries/Corvane/viejo.txt"), "obsoleto");
         Escribir(Sk("libraries/Corvane/ro/dato"), "viejo", 0444);
         ASSERT_EQ(chmod(Sk("libraries/Corvane/ro").c_str(), 0555), 0);
         Escribir(Sk("libraries/Otra/otra.h"), "otra");
       },
       [this] { componentes::InstalarLibreria(ajustes, sketchbook); }, Sk("libraries/Corvane"),
       {"/ro", "/ro/dato", "/src", "/src/Corvane.h"}},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    caso.preparar();
    // Snapshot of everything except the copy, its parent folders and the marker file that the
    // install script appends to.
    auto fueraDeLaCopia = [&] {
      prueba::Arbol arbol = prueba::Instantanea(Ruta());
      // The copy's own folders change (and with them their times), their
      // other entries must not.
      std::erase_if(arbol, [&](const auto& e) {
        std::string camino = Ruta() + e.first;
        // For libraries/Corvane this drops the folder, all below it, and parents such as
        // libraries. The slash added before comparing keeps a neighbour called Corvane2 in the
        // snapshot.
        return camino == caso.copia || camino.rfind(caso.copia + "/", 0) == 0 ||
               caso.copia.rfind(camino + "/", 0) == 0 || camino == marca;
      });
      return arbol;
    };
    const prueba::Arbol antes = fueraDeLaCopia();
    // The checks inside add up failures into a number, which is the callback's only result;
    // details go to stderr.
    int fallas = prueba::SinPrivilegios([&] {
      int f = 0;
      // The second pass replaces what the first one installed, so the new copy must itself be
      // replaceable.
      for (int vez = 0; vez < 2; ++vez) {
        bool bien = true;
        // An exception becomes one failed check, so the state left behind is still examined and
        // the second pass still runs.
        try {
          caso.instalar();
        } catch (const std::exception& e) {
          std::fprintf(stderr, "%s\n", e.what());
          bien = false;
        }
        std::vector<std::string> nombres;
        for (const auto& [rel, desc] : prueba::Instantanea(caso.copia)) nombres.push_back(rel);
        if (nombres != caso.esperados) {
          // Prints what was actually found, since the count alone would not say which name is
          // extra or absent.
          for (const auto& n : nombres) std::fprintf(stderr, "  %s\n", n.c_str());
        }
        // Five checks for each pass: no exception, a real folder and not a link, exactly the
        // expected names, nothing changed outside, and no temporary files left.
        f += prueba::Fallas({bien, !EsEnlace(caso.copia), nombres == caso.esperados,
                             fueraDeLaCopia() == antes, prueba::Temporales(Ruta()).empty()});
      }
      return f;
    });
    EXPECT_EQ(fallas, 0);
  }
}

// Puts shell scripts under the driver installers' names; each notes how it was called and from
// which folder.
class Driver : public Componentes {
protected:
  void SetUp() override {
    Componentes::SetUp();
    marca = Ruta("drivers.txt");
    sisop::sisOpActual = sisop::soWindows;
    // On Linux the backslash paths are plain names in the package folder;
    // the CH340 run needs its folder under exactly that name.
    plataforma::CrearCarpetas(paquete + "/installer\\windows\\drivers\\CH340\\");
  }
  void Programa(const std::string& camino) {
    // Writes one line with the name used and the working folder, separated by a bar, so a single
    // comparison covers both.
    Escribir(paquete + "/" + camino,
             "#!/bin/sh\nprintf '%s\\n' \"$0|$(pwd)\" >> " + Citar(marca) + "\n", 0755);
  }
  std::string marca;
};

TEST_F(Driver, CorreElProgramaDeLaTabla) {
  struct Caso {
    const char* nombre;
    sisop::archSisOp arch;
    std::string programa;
    // Empty means the program runs in the package folder itself; only CH340 moves to its own
    // folder.
    std::string carpeta;  // working folder relative to the package folder
  };
  const std::string base = "installer\\windows\\drivers\\";
  // CP2102 and CH340 have one program for each architecture, while PL2303 uses the same one for
  // both.
  const std::vector<Caso> casos = {
      {"CP2102", sisop::arch32, base + "CP2102\\CP210xVCPInstaller_x86.exe", ""},
      {"CP2102", sisop::arch64, base + "CP2102\\CP210xVCPInstaller_x64.exe", ""},
      {"PL2303", sisop::arch32, base + "PL2303\\PL2303_Prolific_DriverInstaller_v1190.exe", ""},
      {"PL2303", sisop::arch64, base + "PL2303\\PL2303_Prolific_DriverInstaller_v1190.exe", ""},
      {"CH340", sisop::arch32, base + "CH340\\SETUP.EXE", "/" + base + "CH340\\"},
      {"CH340", sisop::arch64, base + "CH340\\DRVSETUP64.exe", "/" + base + "CH340\\"},
  };
  // All the programs are in place before the first run, so choosing a wrong one would leave its
  // name in the marker instead of failing to start.
  for (const auto& caso : casos) Programa(caso.programa);
  for (const auto& caso : casos) {
    SCOPED_TRACE(std::string(caso.nombre) + " " + (caso.arch == sisop::arch32 ? "32" : "64"));
    // The scripts append, so lines of the case before would otherwise remain in the marker.
    std::remove(marca.c_str());
    guion.eventos.clear();
    sisop::archActual = caso.arch;
    componentes::InstalarDriver(caso.nombre);
    // CH340 runs from another folder, so its program is called by its full path; the others keep
    // the relative name.
    std::string corrio = caso.carpeta.empty() ? caso.programa : paquete + "/" + caso.programa;
    EXPECT_EQ(Leer(marca), corrio + "|" + paquete + caso.carpeta + "\n");
    EXPECT_EQ(Pausas(), std::vector<int>{1000});
    EXPECT_TRUE(guion.Cajas().empty());
  }
}

// Names must match exactly, capitals included. An unknown or empty one returns 0 and leaves no
// trace.
TEST_F(Driver, NombreDesconocidoOConOtrasMayusculasNoHaceNada) {
  // A program is available for the 64-bit architecture set below, so "cp2102" would leave a mark
  // if capitals did not matter.
  Programa("installer\\windows\\drivers\\CP2102\\CP210xVCPInstaller_x64.exe");
  sisop::archActual = sisop::arch64;
  for (const char* nombre : {"cp2102", "Ch340", "FT232", ""}) {
    EXPECT_EQ(componentes::InstalarDriver(nombre), 0) << nombre;
  }
  EXPECT_FALSE(ExisteArchivo(marca));
  EXPECT_TRUE(guion.eventos.empty());
}

TEST_F(Driver, ArquitecturaDesconocidaNoCorreNadaYPideInstalarloAMano) {
  Programa("installer\\windows\\drivers\\PL2303\\PL2303_Prolific_DriverInstaller_v1190.exe");
  // An architecture for which the two-program drivers have no entry.
  sisop::archActual = sisop::arch00;
  for (const char* nombre : {"CP2102", "CH340"}) {
    guion.eventos.clear();
    componentes::InstalarDriver(nombre);
    // The program's name is empty because none was chosen, so the box goes from "ejecutar "
    // straight to the line break, and then asks for a manual installation.
    std::vector<Caja> esperadas = {{"",
                                    "Error al ejecutar \rError -1: Program not running\r"
                                    "Deberá ejecutar la instalación de " +
                                        std::string(nombre) + " manualmente.",
                                    {Boton::Ok}}};
    EXPECT_EQ(guion.Cajas(), esperadas) << nombre;
    // Unlike a run that starts its program, this one records no pause.
    EXPECT_EQ(Pausas(), std::vector<int>{}) << nombre;
  }
  // PL2303 has one program for every architecture.
  guion.eventos.clear();
  componentes::InstalarDriver("PL2303");
  EXPECT_EQ(prueba::Lineas(Leer(marca)).size(), 1u);
  EXPECT_TRUE(guion.Cajas().empty());
}

// Lets the serial link script really run, and keeps a copy of it to compare its text.
class Wine : public Componentes {
protected:
  void SetUp() override {
    Componentes::SetUp();
    sisop::sisOpActual = sisop::soWine;
    copia = Ruta("enlaces-copia.sh");
    // The real chmod and bash run the script; a copy is kept to read its text.
    ProgramaReal("/bin/chmod");
    // The fake bash copies enlaces.sh before handing over to the real one with the same arguments.
    // The copy is needed because the script is gone when the component returns.
    FalsoDelSistema("/bin/bash", "cp enlaces.sh " + Citar(copia) + "\nexec /bin/bash \"$@\"");
  }

  // The expected script, with the prefix inserted exactly as the shell must see it, already quoted
  // or with its tilde.
  static std::string Script(const std::string& prefijo) {
    std::string s = "#!/bin/sh\n";
    for (int i = 0; i < 4; ++i) {
      // The ports count from 0 and the Wine names from 1: ttyUSB0 becomes com1 and ttyUSB3 becomes
      // com4.
      s += "/bin/ln -f -s /dev/ttyUSB" + std::to_string(i) + " " + prefijo + "/dosdevices/com" +
           std::to_string(i + 1) + " 2>/dev/null\n";
    }
    return s + "exit 0\n";
  }

  // Looks at the links themselves, so the serial devices need not exist on the machine that runs
  // the test.
  void EsperarEnlaces(const std::string& dosdevices) {
    for (int i = 0; i < 4; ++i) {
      std::string com = dosdevices + "/com" + std::to_string(i + 1);
      EXPECT_TRUE(EsEnlace(com)) << com;
      EXPECT_EQ(DestinoDeEnlace(com), "/dev/ttyUSB" + std::to_string(i)) << com;
    }
  }

  std::string copia;
};

TEST_F(Wine, PrefijoConBlancoYComillaEsUnaPalabraDelShell) {
  const std::string prefijo = Ruta("wine de ana's");
  plataforma::CrearCarpetas(prefijo + "/dosdevices");
  // com1 already exists and points elsewhere. The link command has to replace it, which the
  // comparison of targets below confirms.
  ASSERT_EQ(symlink("/dev/null", (prefijo + "/dosdevices/com1").c_str()), 0);
  Variable("WINEPREFIX", prefijo);
  auto lineas = Lineas(Diagnostico([] { componentes::EnlazarPuertosWine(); }));
  // Quoted by hand and not through Citar, so the test does not lean on its own helper: the prefix
  // ending in ana's gives ana'\''s'.
  std::string palabra = "'" + Ruta("wine de ana") + "'\\''s'";
  EXPECT_EQ(Leer(copia), Script(palabra));
  EsperarEnlaces(prefijo + "/dosdevices");
  // The script is a temporary file in the package folder and must be removed after the run.
  EXPECT_FALSE(ExisteArchivo(paquete + "/enlaces.sh"));
  EXPECT_EQ(lineas, std::vector<std::string>{"Ubic Wine = " + prefijo});
  EXPECT_EQ(Pausas(), std::vector<int>{1000});
}

TEST_F(Wine, SinPrefijoElShellExpandeElWineDeLaCasa) {
  // ln does not create missing folders, so the default prefix needs its dosdevices before the
  // links can be made.
  plataforma::CrearCarpetas(Ruta("home/usuario/.wine/dosdevices"));
  // An unset WINEPREFIX and an empty one must both lead to the default prefix.
  for (const std::optional<std::string>& valor : {std::optional<std::string>(), std::optional<std::string>("")}) {
    Variable("WINEPREFIX", valor);
    componentes::EnlazarPuertosWine();
    // The tilde has to stay outside any quotes, because the shell would not expand it inside them.
    EXPECT_EQ(Leer(copia), Script("~/.wine"));
    EsperarEnlaces(Ruta("home/usuario/.wine/dosdevices"));
    EXPECT_FALSE(ExisteArchivo(paquete + "/enlaces.sh"));
  }
}

TEST_F(Wine, SoloBajoWine) {
  // Replaces the real chmod with one that leaves a file, so even the first step of running the
  // script would be seen.
  FalsoDelSistema("/bin/chmod", "echo corrio > " + Citar(Ruta("chmod.txt")));
  // The systems other than Wine, soWindows among them, must write no script and run no command.
  for (auto so : {sisop::soLinux, sisop::soWindows, sisop::soMacOS, sisop::soUnknown}) {
    sisop::sisOpActual = so;
    componentes::EnlazarPuertosWine();
  }
  EXPECT_FALSE(ExisteArchivo(paquete + "/enlaces.sh"));
  EXPECT_FALSE(ExisteArchivo(Ruta("chmod.txt")));
  EXPECT_FALSE(ExisteArchivo(copia));
  EXPECT_TRUE(guion.eventos.empty());
}

TEST_F(Wine, ErrorDeEscrituraLlegaAlLlamadorYNoCorreNada) {
  FalsoDelSistema("/bin/chmod", "echo corrio > " + Citar(Ruta("chmod.txt")));
  // A folder takes the script's name, so opening it for writing fails.
  plataforma::CrearCarpetas(paquete + "/enlaces.sh");
  // The error reaches the caller before chmod or bash is started, as the two missing traces show.
  EXPECT_THROW(componentes::EnlazarPuertosWine(), plataforma::ErrorES);
  EXPECT_FALSE(ExisteArchivo(Ruta("chmod.txt")));
  EXPECT_FALSE(ExisteArchivo(copia));
}

}  // namespace
}  // namespace kova
