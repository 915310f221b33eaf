#include <dirent.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/statfs.h>
#include <sys/stat.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <climits>
#include <fcntl.h>
#include <csignal>
#include <cstdio>
#include <unistd.h>

#include <cctype>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "arbol.h"
#include "entorno_prueba.h"
#include "montaje.h"
#include "plataforma/archivos.h"
#include "zip/zip.h"
#include "zip_hostiles.h"
#include "zip/nombres.h"
#include "zip/restos.h"
#include "zip_prueba.h"

namespace kova::prueba {
namespace {

using zip::ErrorZip;
using zip::ExtraerZip;

struct Lstat {
  explicit Lstat(const std::string& camino) { existe = lstat(camino.c_str(), &st) == 0; }
  bool existe;
  struct stat st {};
  unsigned modo() const { return st.st_mode & 07777; }
};

std::string Enlace(const std::string& camino) {
  char buf[4096];
  ssize_t k = readlink(camino.c_str(), buf, sizeof buf);
  return k < 0 ? "" : std::string(buf, static_cast<size_t>(k));
}

std::vector<MiembroZip> MiembrosGrandes(int cuantos, std::size_t tam);

class ExtraccionZip : public PruebaKova {
protected:
  void SetUp() override {
    PruebaKova::SetUp();
    umaskAnterior_ = umask(022);
  }
  void TearDown() override {
    umask(umaskAnterior_);
    PruebaKova::TearDown();
  }
  mode_t umaskAnterior_ = 022;
};

TEST_F(ExtraccionZip, ExtraeCadaMiembroConContenidoModoHoraYEnlace) {
  const time_t vieja = 700000000;  // 1992
  std::string zip = Ruta("paquete.zip");
  CrearZip(zip, {CarpetaZip("arduino-1.8.15/", 0755, vieja),
                 ArchivoZip("arduino-1.8.15/install.sh", "#!/bin/sh\necho hola\n", 0755, vieja),
                 CarpetaZip("arduino-1.8.15/lib/"),
                 ArchivoZip("arduino-1.8.15/lib/version.txt", "1.8.15\n", 0644),
                 ArchivoZip("arduino-1.8.15/lib/sin/carpeta/previa.txt", "implícita", 0600),
                 EnlaceZip("arduino-1.8.15/arduino", "lib/version.txt"),
                 CarpetaZip("arduino-1.8.15/solo-lectura/", 0555, vieja),
                 ArchivoZip("arduino-1.8.15/solo-lectura/dato", "d", 0444)});
  std::string destino = Ruta("casa/nueva/bin");  // neither it nor its parent exist
  EXPECT_TRUE(ExtraerZip(zip, destino).empty()) << "nothing to replace in a new target";

  std::string raiz = destino + "/arduino-1.8.15";
  EXPECT_EQ(Leer(raiz + "/install.sh"), "#!/bin/sh\necho hola\n");
  EXPECT_EQ(Lstat(raiz + "/install.sh").modo(), 0755u);
  EXPECT_EQ(Lstat(raiz + "/install.sh").st.st_mtime, vieja);
  EXPECT_EQ(Leer(raiz + "/lib/version.txt"), "1.8.15\n");
  EXPECT_EQ(Lstat(raiz + "/lib/version.txt").modo(), 0644u);
  EXPECT_EQ(Lstat(raiz + "/lib/version.txt").st.st_mtime, kFechaZip);
  EXPECT_EQ(Leer(raiz + "/lib/sin/carpeta/previa.txt"), "implícita");
  EXPECT_EQ(Lstat(raiz + "/lib/sin/carpeta/previa.txt").modo(), 0600u);
  EXPECT_TRUE(S_ISLNK(Lstat(raiz + "/arduino").st.st_mode));
  EXPECT_EQ(Enlace(raiz + "/arduino"), "lib/version.txt");
  EXPECT_EQ(Lstat(raiz + "/solo-lectura").modo(), 0555u);
  EXPECT_EQ(Lstat(raiz + "/solo-lectura").st.st_mtime, vieja);
  EXPECT_EQ(Lstat(raiz + "/solo-lectura/dato").modo(), 0444u);
  EXPECT_EQ(Lstat(raiz).st.st_mtime, vieja);  // set after its contents arrived
  EXPECT_EQ(Lstat(raiz).modo(), 0755u);
  EXPECT_EQ(Lstat(destino).modo(), 0755u);
  EXPECT_EQ(Instantanea(destino).size(), 10u);
  EXPECT_TRUE(Temporales(Ruta()).empty());
}

// Each top-level entry of the archive replaces the one of the same name
// whole, links inside it removed as links; entries the archive does not
// name stay as they are.
TEST_F(ExtraccionZip, CadaEntradaSuperiorSeReemplazaEnteraYLasDemasQuedan) {
  Escribir("fuera/secreto", "intacto");
  Escribir("dest/Corvane/viejo.h", "del usuario");
  Escribir("dest/Corvane/src/Corvane.h", "versión vieja");
  Escribir("dest/otro/archivo", "ajeno");
  Escribir("dest/suelto.txt", "viejo");
  ASSERT_EQ(symlink("../../fuera/secreto", Ruta("dest/Corvane/leeme").c_str()), 0);
  ASSERT_EQ(symlink("../fuera", Ruta("dest/Corvane/fuera").c_str()), 0);
  const Arbol fuera = Instantanea(Ruta("fuera"));
  std::string zip = Ruta("lib.zip");
  CrearZip(zip, {ArchivoZip("Corvane/src/Corvane.h", "versión nueva"),
                 ArchivoZip("Corvane/leeme", "un archivo en lugar del enlace"),
                 ArchivoZip("Corvane/src/nuevo.cpp", "nuevo"), ArchivoZip("suelto.txt", "nuevo")});

  auto reemplazadas = ExtraerZip(zip, Ruta("dest"));

  std::vector<std::string> nombres;
  for (const auto& [rel, desc] : Instantanea(Ruta("dest/Corvane"))) nombres.push_back(rel);
  EXPECT_EQ(nombres, (std::vector<std::string>{"/leeme", "/src", "/src/Corvane.h", "/src/nuevo.cpp"}));
  EXPECT_EQ(Leer(Ruta("dest/Corvane/src/Corvane.h")), "versión nueva");
  EXPECT_EQ(Leer(Ruta("dest/Corvane/leeme")), "un archivo en lugar del enlace");
  EXPECT_EQ(Leer(Ruta("dest/suelto.txt")), "nuevo");
  EXPECT_EQ(Leer(Ruta("dest/otro/archivo")), "ajeno");
  EXPECT_EQ(Instantanea(Ruta("fuera")), fuera);
  ASSERT_EQ(reemplazadas.size(), 2u);
  EXPECT_EQ(reemplazadas[0].camino, Ruta("dest/Corvane"));
  EXPECT_EQ(reemplazadas[1].camino, Ruta("dest/suelto.txt"));
  EXPECT_TRUE(reemplazadas[0].borrada && reemplazadas[1].borrada);
  EXPECT_TRUE(Temporales(Ruta()).empty());
}

// Only the entries named whole are replaced whole: another top-level
// folder of the archive keeps what the user has in it and the archive does
// not hold (files with their mode and time, folders, links as links); the
// archive's files replace the user's of the same name.
TEST_F(ExtraccionZip, OtraCarpetaDelArchivoConservaLoDelUsuario) {
  const time_t vieja = 700000000;
  Escribir("fuera/secreto", "intacto");
  Escribir("dest/Corvane/viejo.h", "del usuario");
  Escribir("dest/Otra/otra.h", "vieja");
  Escribir("dest/Otra/sub/mio.h", "mío");
  const std::string ejemplo = Escribir("dest/Otra/ejemplos/Mio/Mio.ino", "mi sketch", 0600);
  const timespec tiempos[2] = {{vieja, 0}, {vieja, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, ejemplo.c_str(), tiempos, AT_SYMLINK_NOFOLLOW), 0);
  ASSERT_EQ(chmod(Ruta("dest/Otra/ejemplos/Mio").c_str(), 0750), 0);
  ASSERT_EQ(symlink("../../fuera", Ruta("dest/Otra/fuera").c_str()), 0);
  const Arbol fuera = Instantanea(Ruta("fuera"));
  const std::string zip = Ruta("lib.zip");
  CrearZip(zip, {ArchivoZip("Corvane/src/Corvane.h", "nueva"), ArchivoZip("Otra/otra.h", "nueva"),
                 ArchivoZip("Otra/sub/suyo.h", "del archivo")});

  ExtraerZip(zip, Ruta("dest"), {}, zip::Enteras{{"Corvane"}});

  EXPECT_FALSE(Lstat(Ruta("dest/Corvane/viejo.h")).existe);
  EXPECT_EQ(Leer(Ruta("dest/Otra/otra.h")), "nueva");
  EXPECT_EQ(Leer(Ruta("dest/Otra/sub/suyo.h")), "del archivo");
  EXPECT_EQ(Leer(Ruta("dest/Otra/sub/mio.h")), "mío");
  EXPECT_EQ(Leer(ejemplo), "mi sketch");
  EXPECT_EQ(Lstat(ejemplo).modo(), 0600u);
  EXPECT_EQ(Lstat(ejemplo).st.st_mtime, vieja);
  EXPECT_EQ(Lstat(Ruta("dest/Otra/ejemplos/Mio")).modo(), 0750u);
  EXPECT_EQ(Enlace(Ruta("dest/Otra/fuera")), "../../fuera");
  EXPECT_EQ(Instantanea(Ruta("fuera")), fuera);
  EXPECT_TRUE(Temporales(Ruta()).empty());
}

// Below a folder the user keeps, a place where the user's entry and the
// archive's disagree on folder versus file refuses the archive with the
// target as it was; a link of the user's is replaced as a link.
TEST_F(ExtraccionZip, OtraCarpetaQueNoCoincideEnCarpetaOArchivoSeRechaza) {
  struct Caso {
    const char* nombre;
    std::function<void()> preparar;
    bool rechazado;
  };
  const Caso casos[] = {
      {"a file of the user's where the archive has a folder", [&] { Escribir("dest/Otra/sub", "mío"); }, true},
      {"a folder of the user's where the archive has a file", [&] { Escribir("dest/Otra/otra.h/mio", "mío"); },
       true},
      {"a link of the user's where the archive has a file",
       [&] { ASSERT_EQ(symlink("../../fuera/secreto", Ruta("dest/Otra/otra.h").c_str()), 0); }, false},
  };
  const std::string zip = Ruta("lib.zip");
  CrearZip(zip, {ArchivoZip("Otra/otra.h", "nueva"), ArchivoZip("Otra/sub/suyo.h", "del archivo")});
  for (const Caso& caso : casos) {
    plataforma::BorrarCarpeta(Ruta("dest"));
    Escribir("fuera/secreto", "intacto");
    Escribir("dest/Otra/mio.txt", "mío");
    caso.preparar();
    const Arbol antes = Instantanea(Ruta("dest"));
    bool rechazado = false;
    try {
      ExtraerZip(zip, Ruta("dest"), {}, zip::Enteras{{"Corvane"}});
    } catch (const ErrorZip& e) {
      rechazado = true;
      EXPECT_NE(std::string(e.what()).find("Otra/"), std::string::npos) << caso.nombre << ": " << e.what();
    }
    EXPECT_EQ(rechazado, caso.rechazado) << caso.nombre;
    if (caso.rechazado) {
      EXPECT_EQ(Instantanea(Ruta("dest")), antes) << caso.nombre;
    } else {
      EXPECT_EQ(Leer(Ruta("dest/Otra/otra.h")), "nueva") << caso.nombre;
      EXPECT_FALSE(S_ISLNK(Lstat(Ruta("dest/Otra/otra.h")).st.st_mode)) << caso.nombre;
    }
    EXPECT_EQ(Leer(Ruta("dest/Otra/mio.txt")), "mío") << caso.nombre;
    EXPECT_EQ(Leer(Ruta("fuera/secreto")), "intacto") << caso.nombre;
    EXPECT_TRUE(Temporales(Ruta()).empty()) << caso.nombre;
  }
}

TEST_F(ExtraccionZip, ModosPorDefectoParaMiembrosNoUnix) {
  std::string dos = Ruta("dos.zip");
  CrearZip(dos, {CarpetaZip("c/", 0700), ArchivoZip("c/x.exe", "MZ", 0700)}, {std::nullopt, true});
  ExtraerZip(dos, Ruta("dest"));
  EXPECT_EQ(Lstat(Ruta("dest/c/x.exe")).modo(), 0644u);
  EXPECT_EQ(Lstat(Ruta("dest/c")).modo(), 0755u);
  EXPECT_EQ(Lstat(Ruta("dest/c/x.exe")).st.st_mtime, kFechaZip);
}

// Stored modes pass through the user's umask, as an ordinary user's tar
// does; nothing becomes writable for everyone; set-ID bits are dropped and
// a folder keeps its sticky bit.
TEST_F(ExtraccionZip, ModosBajoLaMascaraYNuncaEscribiblesParaTodos) {
  struct Caso {
    mode_t mascara;
    bool carpeta;
    unsigned guardado, esperado;
  };
  const std::vector<Caso> casos = {
      {022, false, 0755, 0755},  {022, false, 04755, 0755}, {022, false, 02777, 0755},
      {077, false, 0666, 0600},  {077, false, 0777, 0700},  {000, false, 0666, 0664},
      {002, false, 0777, 0775},  {022, true, 0777, 0755},   {077, true, 0777, 0700},
      {000, true, 0777, 0775},   {022, true, 01777, 01755}, {077, true, 01777, 01700},
      {000, true, 01777, 01775}, {022, true, 0555, 0555},
  };
  int i = 0;
  for (const auto& caso : casos) {
    SCOPED_TRACE(std::to_string(caso.mascara) + (caso.carpeta ? " carpeta " : " archivo ") +
                 std::to_string(caso.guardado));
    std::string zip = Ruta("m" + std::to_string(i) + ".zip");
    std::string destino = Ruta("dest" + std::to_string(i++));
    CrearZip(zip, {caso.carpeta ? CarpetaZip("m/", caso.guardado) : ArchivoZip("m", "x", caso.guardado)});
    umask(caso.mascara);
    ExtraerZip(zip, destino);
    umask(022);
    EXPECT_EQ(Lstat(destino + "/m").modo(), caso.esperado);
  }
}

// A folder that already exists keeps its own mode, whatever the archive
// says; an earlier copy is replaced by a folder of the archive's mode.
TEST_F(ExtraccionZip, UnaCarpetaQueYaExisteConservaSuModo) {
  Escribir("dest/Corvane/viejo.h", "viejo");
  ASSERT_EQ(chmod(Ruta("dest/Corvane").c_str(), 0700), 0);
  ASSERT_EQ(chmod(Ruta("dest").c_str(), 0700), 0);
  std::string zip = Ruta("a.zip");
  CrearZip(zip, {CarpetaZip("./", 0777), CarpetaZip("Corvane/", 0777), ArchivoZip("Corvane/nuevo.h", "n", 0666)});
  ExtraerZip(zip, Ruta("dest"));
  EXPECT_EQ(Lstat(Ruta("dest")).modo(), 0700u);
  for (const auto& [rel, desc] : Instantanea(Ruta("dest"))) {
    EXPECT_EQ(Lstat(Ruta("dest") + rel).modo() & 0002, 0u) << rel << " is writable for everyone";
  }
}

TEST_F(ExtraccionZip, UnEnlaceQueApuntaFueraQuedaComoEnlaceYNadaSeEscribeFuera) {
  Escribir("fuera/secreto", "intacto");
  auto antes = Instantanea(Ruta("fuera"));
  std::string zip = Ruta("a.zip");
  CrearZip(zip, {EnlaceZip("fuga", Ruta("fuera")), EnlaceZip("fuga2", "../fuera/secreto"),
                 ArchivoZip("fuga2", "reemplaza al enlace, no escribe a través de él")});
  ExtraerZip(zip, Ruta("dest"));
  EXPECT_EQ(Enlace(Ruta("dest/fuga")), Ruta("fuera"));
  EXPECT_TRUE(S_ISREG(Lstat(Ruta("dest/fuga2")).st.st_mode));
  EXPECT_EQ(Instantanea(Ruta("fuera")), antes);
}

// Each hostile or damaged archive: an ErrorZip naming the archive (and the
// member where there is one), nothing changed anywhere in the test's
// folder, no staging folder left. Besides every platform's cases: links
// the archive makes, and archives that are a FIFO or a device; each case's
// target holds a link of the user's.
TEST_F(ExtraccionZip, ArchivosHostilesODanadosNoCambianNada) {
  std::vector<CasoHostil> casos = CasosHostiles(PATH_MAX);
  casos.push_back({"a través de un enlace del archivo", {EnlaceZip("l", "@FUERA@"), ArchivoZip("l/x", "malo")}, "l/x"});
  casos.push_back({"carpeta a través de un enlace del archivo",
                   {EnlaceZip("l", "../fuera"), CarpetaZip("l/"), ArchivoZip("l/x", "malo")}, "l/"});
  casos.push_back({"FIFO", {}, "", {}, [](const std::string& z) {
                     unlink(z.c_str());
                     mkfifo(z.c_str(), 0600);
                   }});
  casos.push_back({"enlace a /dev/zero", {}, "", {}, [](const std::string& z) {
                     unlink(z.c_str());
                     symlink("/dev/zero", z.c_str());
                   }});
  ComprobarHostiles(*this, casos, [](const std::string& base) {
    ASSERT_EQ(symlink("../fuera", (base + "/dest/ajeno").c_str()), 0);
  });
}

// Windows' refusals are rules of names: here they hold as rules, and on
// Linux the same names are ordinary ones.
TEST(NombresWindows, SeRechazanLosQueWindowsNoPuedeGuardarTalCual) {
  for (const NombreHostil& n : NombresHostilesWindows()) {
    SCOPED_TRACE(n.nombre);
    EXPECT_THROW(zip::ComprobarNombreWindows(n.nombre), zip::Rechazo);
  }
  for (const char* bueno : {"Corvane/src/Corvane.h", "console.h", "COM10.txt", "COM0", "LPT0.txt", "auxiliar/x",
                            "nul-x", "a.b.c", ".oculto", "a/./b", "\xC3\xB1" "and\xC3\xBA/x", "con-y/", "carpeta/"}) {
    SCOPED_TRACE(bueno);
    EXPECT_NO_THROW(zip::ComprobarNombreWindows(bueno));
  }
}

TEST_F(ExtraccionZip, LosNombresQueWindowsRechazaSeExtraenEnLinux) {
  std::vector<MiembroZip> miembros;
  for (const char* nombre : {"CON", "nul.txt", "a.txt:b", "c.", "d ", "e|f", "Leeme.txt", "LEEME.txt"}) {
    miembros.push_back(ArchivoZip(nombre, nombre));
  }
  CrearZip(Ruta("a.zip"), miembros);
  ExtraerZip(Ruta("a.zip"), Ruta("dest"));
  for (const MiembroZip& m : miembros) EXPECT_EQ(Leer(Ruta("dest/" + m.nombre)), m.nombre);
}

// On a file system that ignores letter case, two paths that differ only in
// it are one place: the table refuses the second, at any depth.
TEST(TablaStaging, SinDistinguirMayusculasDosNombresParecidosSeRechazan) {
  using zip::TablaStaging;
  using zip::Tipo;
  auto plegar = [](const std::string& rel) {
    std::string r = rel;
    for (char& c : r) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return r;
  };
  struct Caso {
    std::vector<std::string> archivos;
    bool rechazado;
  };
  const std::vector<Caso> casos = {
      {{"Leeme.txt", "LEEME.txt"}, true},
      {{"Docs/a.txt", "docs/b.txt"}, true},
      {{"a/B/c.txt", "a/b/d.txt"}, true},
      {{"a/b.txt", "a/b.txt"}, false},  // a later member of the same name replaces the earlier
      {{"Docs/a.txt", "Docs/A.txt.bak"}, false},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.archivos.front() + " " + caso.archivos.back());
    for (bool ignorar : {true, false}) {
      TablaStaging tabla(ignorar ? +plegar : nullptr);
      bool rechazado = false;
      try {
        for (const std::string& rel : caso.archivos) {
          tabla.CarpetasPorCrear(rel, false);
          tabla.Liberar(rel);
          tabla.Anotar(rel, Tipo::Archivo);
        }
      } catch (const zip::Rechazo&) {
        rechazado = true;
      }
      EXPECT_EQ(rechazado, ignorar && caso.rechazado);
    }
  }
}

// A link of the user's where the archive has a top-level entry is
// replaced as a link: what it points to is never entered or changed.
TEST_F(ExtraccionZip, UnEnlaceDelDestinoSeReemplazaSinSeguirlo) {
  Escribir("fuera/secreto", "intacto");
  Escribir("fuera/x", "del usuario");
  Escribir("dest/otro.txt", "queda");
  ASSERT_EQ(symlink("../fuera", Ruta("dest/ajeno").c_str()), 0);
  ASSERT_EQ(symlink("../fuera/secreto", Ruta("dest/leeme").c_str()), 0);
  const Arbol fuera = Instantanea(Ruta("fuera"));
  std::string zip = Ruta("a.zip");
  CrearZip(zip, {ArchivoZip("ajeno/x", "nuevo"), ArchivoZip("leeme", "nuevo")});
  ExtraerZip(zip, Ruta("dest"));
  EXPECT_TRUE(S_ISDIR(Lstat(Ruta("dest/ajeno")).st.st_mode));
  EXPECT_EQ(Leer(Ruta("dest/ajeno/x")), "nuevo");
  EXPECT_TRUE(S_ISREG(Lstat(Ruta("dest/leeme")).st.st_mode));
  EXPECT_EQ(Leer(Ruta("dest/otro.txt")), "queda");
  EXPECT_EQ(Instantanea(Ruta("fuera")), fuera);
  EXPECT_TRUE(Temporales(Ruta()).empty());
}

// An earlier copy holding read-only folders (tool bundles often store
// them so) is replaced whole by an ordinary user, the first time and every
// time after: never half an old copy and half a new one.
TEST_F(ExtraccionZip, UnaCopiaAnteriorConCarpetasDeSoloLecturaSeReemplazaEntera) {
  Escribir("dest/Corvane/src/Corvane.h", "viejo");
  Escribir("dest/Corvane/viejo.txt", "solo en la copia anterior");
  Escribir("dest/Corvane/ro/dato", "viejo", 0444);
  Escribir("dest/Corvane/ro/solo-viejo", "viejo", 0444);
  ASSERT_EQ(chmod(Ruta("dest/Corvane/ro").c_str(), 0555), 0);
  Escribir("dest/Otra/otra.h", "ajena");
  std::string zip = Ruta("a.zip");
  CrearZip(zip, {CarpetaZip("Corvane/", 0555), CarpetaZip("Corvane/src/"),
                 ArchivoZip("Corvane/src/Corvane.h", "nuevo"), CarpetaZip("Corvane/ro/", 0555),
                 ArchivoZip("Corvane/ro/dato", "nuevo", 0444)});
  const Arbol otra = Instantanea(Ruta("dest/Otra"));
  int fallas = SinPrivilegios([&] {
    int f = 0;
    for (int vez = 0; vez < 2; ++vez) {
      bool bien = true;
      try {
        ExtraerZip(zip, Ruta("dest"));
      } catch (const ErrorZip& e) {
        std::fprintf(stderr, "%s\n", e.what());
        bien = false;
      }
      Arbol copia = Instantanea(Ruta("dest/Corvane"));
      std::vector<std::string> nombres;
      for (const auto& [rel, desc] : copia) nombres.push_back(rel);
      f += Fallas({bien,
                   nombres == std::vector<std::string>{"/ro", "/ro/dato", "/src", "/src/Corvane.h"},
                   Leer(Ruta("dest/Corvane/src/Corvane.h")) == "nuevo",
                   Leer(Ruta("dest/Corvane/ro/dato")) == "nuevo", Lstat(Ruta("dest/Corvane")).modo() == 0555,
                   Lstat(Ruta("dest/Corvane/ro")).modo() == 0555, Temporales(Ruta()).empty(),
                   Instantanea(Ruta("dest/Otra")) == otra});
    }
    return f;
  });
  EXPECT_EQ(fallas, 0);
}

// Where the file system cannot exchange two names, each earlier entry goes
// aside first. Either way, a failure on a later entry puts back the ones
// already replaced: here the second folder belongs to another user and
// may not be moved by an ordinary one. Once it may, all are replaced.
TEST_F(ExtraccionZip, SinIntercambioOConUnFalloAMitadCadaEntradaQuedaEnteraYSinRestos) {
  KOVA_SOLO_ROOT();  // a folder given to another user
  std::string zip = Ruta("a.zip");
  CrearZip(zip, {ArchivoZip("A/nuevo", "nuevo"), ArchivoZip("B/nuevo", "nuevo"), ArchivoZip("C/nuevo", "nuevo")});
  for (bool intercambio : {true, false}) {
    SCOPED_TRACE(intercambio ? "with exchange" : "without exchange");
    std::string base = Ruta(intercambio ? "con" : "sin");
    Escribir(base + "/dest/A/viejo", "viejo");
    Escribir(base + "/dest/B/viejo", "viejo");
    ASSERT_EQ(chown((base + "/dest/B").c_str(), 65534, 65534), 0);
    ASSERT_EQ(chmod((base + "/dest/B").c_str(), 0555), 0);
    const Arbol antes = Instantanea(base + "/dest");
    auto extraer = [&] {
      if (!intercambio && !SinIntercambioDeNombres()) return std::string("sin filtro");
      try {
        ExtraerZip(zip, base + "/dest");
        return std::string();
      } catch (const ErrorZip& e) {
        return std::string(e.what());
      }
    };
    EXPECT_EQ(SinPrivilegios([&] {
                const std::string error = extraer();
                return Fallas({error.find("miembro \"B\"") != std::string::npos,
                               Instantanea(base + "/dest") == antes, Temporales(base).empty()});
              }),
              0);
    ASSERT_EQ(chown((base + "/dest/B").c_str(), 0, 0), 0);
    EXPECT_EQ(SinPrivilegios([&] {
                const std::string error = extraer();
                if (!error.empty()) std::fprintf(stderr, "%s\n", error.c_str());
                std::vector<std::string> nombres;
                for (const auto& [rel, desc] : Instantanea(base + "/dest")) nombres.push_back(rel);
                return Fallas({error.empty(),
                               nombres == std::vector<std::string>{"/A", "/A/nuevo", "/B", "/B/nuevo", "/C",
                                                                   "/C/nuevo"},
                               Temporales(base).empty()});
              }),
              0);
  }
}

// The names and file contents under a folder, without times: what a
// user would call the same copy.
std::map<std::string, std::string> Contenido(const std::string& carpeta) {
  std::map<std::string, std::string> contenido;
  for (const auto& [rel, desc] : Instantanea(carpeta)) {
    contenido[rel] = S_ISDIR(Lstat(carpeta + rel).st.st_mode) ? "<carpeta>" : Leer(carpeta + rel);
  }
  return contenido;
}

// Where the file system refuses modes and times (FAT reached through FUSE
// answers ENOSYS), everything still arrives, with an earlier copy
// replaced; one diagnostic line says what was left out.
TEST_F(ExtraccionZip, SinModosNiHorasTodoLlegaYUnDiagnosticoLoDice) {
  const std::string zip = Ruta("a.zip");
  CrearZip(zip, {CarpetaZip("Corvane/", 0755, 700000000), ArchivoZip("Corvane/instalar.sh", "#!/bin/sh\n", 0755),
                 CarpetaZip("Corvane/src/", 0555), ArchivoZip("Corvane/src/Corvane.h", "nuevo", 0444)});
  Escribir("dest/Corvane/viejo.h", "viejo");
  const int fallas = EnHijo([&] {
    if (!SinModosNiHoras()) return kColgado;
    bool bien = true;
    const std::string salida = Diagnostico([&] {
      try {
        ExtraerZip(zip, Ruta("dest"));
      } catch (const ErrorZip& e) {
        std::fprintf(stderr, "%s\n", e.what());
        bien = false;
      }
    });
    std::fprintf(stderr, "%s", salida.c_str());
    const std::vector<std::string> lineas = Lineas(salida);
    return Fallas({bien, Leer(Ruta("dest/Corvane/src/Corvane.h")) == "nuevo",
                   Leer(Ruta("dest/Corvane/instalar.sh")) == "#!/bin/sh\n", !Lstat(Ruta("dest/Corvane/viejo.h")).existe,
                   Temporales(Ruta()).empty(), lineas.size() == 1,
                   salida.find(zip) != std::string::npos && salida.find("Function not implemented") != std::string::npos});
  });
  EXPECT_EQ(fallas, 0) << QuePaso(fallas);
}

// The extractor's leftovers under `carpeta` that hold anything: killed
// between removing a leftover's record and the leftover itself, a run
// leaves an empty folder, which is nobody's loss and is no leftover any
// more.
std::vector<std::string> RestosConAlgo(const std::string& carpeta) {
  std::vector<std::string> restos = Temporales(carpeta);
  std::erase_if(restos, [&](const std::string& rel) {
    return S_ISDIR(Lstat(carpeta + rel).st.st_mode) && Instantanea(carpeta + rel).empty();
  });
  return restos;
}

// On a file system that cannot exchange two names, the run is killed, or
// one rename or removal fails, at each step of the swap in turn, in
// folders under `raiz`. Whatever step, after the next run each top-level
// entry is the whole earlier copy or the whole new one, even when that run
// fails (here on a damaged archive, as on a stick that is nearly full);
// nothing of the user's beside it is touched, and no leftover stays. A
// step that fails leaves each entry whole at once. Returns how many checks
// failed; each failure is described in `informe`.
int CortarEnCadaPaso(PruebaKova& p, const std::string& raiz, std::string& informe) {
  const std::string zip = p.Ruta("a.zip"), danado = p.Ruta("danado.zip");
  CrearZip(zip, {ArchivoZip("Corvane/src/Corvane.h", "nuevo"), ArchivoZip("Corvane/nuevo.h", "nuevo"),
                 ArchivoZip("Otra/otra.h", "otra"), ArchivoZip("suelto.txt", "nuevo")});
  MiembroZip roto = ArchivoZip("z.bin", std::string(4000, 'A'));
  roto.comprimir = false;
  CrearZip(danado, {ArchivoZip("Corvane/src/Corvane.h", "x"), roto});
  if (!CambiarBytes(danado, "AAAAAAAA", "AAAABAAA")) return 1;
  // Corvane is the component's own folder, replaced whole; Otra another
  // folder of the archive, where the user keeps a file of theirs.
  auto preparar = [&](const std::string& base) {
    p.Escribir(base + "/dest/Corvane/src/Corvane.h", "viejo");
    p.Escribir(base + "/dest/Corvane/viejo.h", "del usuario");
    p.Escribir(base + "/dest/suelto.txt", "viejo");
    p.Escribir(base + "/dest/ajeno/archivo", "del usuario");
    p.Escribir(base + "/dest/Otra/otra.h", "vieja");
    p.Escribir(base + "/dest/Otra/mio/mio.h", "del usuario");
  };
  const zip::Enteras enteras{{"Corvane"}};
  preparar(raiz + "/viejo");
  preparar(raiz + "/nuevo");
  ExtraerZip(zip, raiz + "/nuevo/dest", {}, enteras);
  const auto corvaneViejo = Contenido(raiz + "/viejo/dest/Corvane");
  const auto corvaneNuevo = Contenido(raiz + "/nuevo/dest/Corvane");
  const auto otraVieja = Contenido(raiz + "/viejo/dest/Otra");
  const auto otraNueva = Contenido(raiz + "/nuevo/dest/Otra");
  const auto final = Contenido(raiz + "/nuevo/dest");
  if (otraNueva.count("/mio/mio.h") == 0 || Leer(raiz + "/nuevo/dest/Otra/otra.h") != "otra") {
    informe += "the user's file in Otra was not kept beside the archive's\n";
    return 1;
  }
  auto entera = [&](const std::string& dest) {
    const auto corvane = Contenido(dest + "/Corvane");
    const auto otra = Contenido(dest + "/Otra");
    const std::string suelto = Leer(dest + "/suelto.txt");
    return (corvane == corvaneViejo || corvane == corvaneNuevo) && (otra == otraVieja || otra == otraNueva) &&
           (suelto == "viejo" || suelto == "nuevo") && Leer(dest + "/ajeno/archivo") == "del usuario";
  };
  auto extraer = [&enteras](const std::string& archivo, const std::string& dest) {
    try {
      ExtraerZip(archivo, dest, {}, enteras);
      return true;
    } catch (const ErrorZip&) {
      return false;
    }
  };

  int pasos = 0;
  preparar(raiz + "/medida");
  if (ConPasos(0, Corte::Matar, [&] { return Fallas({extraer(zip, raiz + "/medida/dest")}); }, pasos) != 0 ||
      pasos < 5) {
    informe += "the measuring run failed or made fewer renames than the archive has entries\n";
    return 1;
  }
  int fallas = 0;
  for (int paso = 1; paso <= pasos; ++paso) {
    for (Corte corte : {Corte::Matar, Corte::Fallar}) {
      const std::string caso = (corte == Corte::Matar ? "matar" : "fallar") + std::to_string(paso);
      const std::string base = raiz + "/" + caso, dest = base + "/dest";
      preparar(base);
      const Arbol antes = Instantanea(dest);
      int vistos = 0;
      const int estado = ConPasos(paso, corte, [&] {
        const bool bien = extraer(zip, dest);
        return Fallas({bien || Instantanea(dest) == antes});
      }, vistos);
      const int antesDeFallar = fallas;
      fallas += Fallas({estado == (corte == Corte::Matar ? kColgado : 0), corte == Corte::Matar || entera(dest)});
      fallas += Fallas({ConPasos(0, Corte::Matar, [&] { return Fallas({!extraer(danado, dest)}); }, vistos) == 0,
                        entera(dest), RestosConAlgo(base).empty()});
      fallas += Fallas({ConPasos(0, Corte::Matar, [&] { return Fallas({extraer(zip, dest)}); }, vistos) == 0,
                        Contenido(dest) == final, RestosConAlgo(base).empty()});
      if (fallas != antesDeFallar) informe += caso + ": " + std::to_string(fallas - antesDeFallar) + " check(s)\n";
    }
  }
  return fallas;
}

TEST_F(ExtraccionZip, SinIntercambioCortadoEnCadaPasoQuedaLaCopiaEnteraAnteriorONueva) {
  std::string informe;
  EXPECT_EQ(CortarEnCadaPaso(*this, Ruta(), informe), 0) << informe;
}

// The same on a real exFAT file system reached through FUSE, as a USB
// stick is, which exchanges no names by itself.
TEST_F(ExtraccionZip, EnExfatCortadoEnCadaPasoQuedaLaCopiaEnteraAnteriorONueva) {
  KOVA_SOLO_ROOT();
  const std::string montaje = Ruta("memoria");
  plataforma::CrearCarpetas(montaje);
  const std::string imagen = Ruta("memoria.img");
  const int fallas = EnMontajePropio([&] {
    if (!MontarExfat(imagen, montaje)) return kSinMontaje;
    struct statfs sistema {};
    constexpr long kFuse = 0x65735546;
    if (statfs(montaje.c_str(), &sistema) != 0 || sistema.f_type != kFuse) return DesmontarExfat(montaje) ? 100 : 101;
    std::string informe;
    const int f = CortarEnCadaPaso(*this, montaje, informe);
    std::fprintf(stderr, "%s", informe.c_str());
    return DesmontarExfat(montaje) ? f : f + 1;
  });
  EXPECT_EQ(fallas, 0) << QuePaso(fallas);
}

// A run killed half way leaves its staging folder; the next run removes
// it, and any other of this installer's leftovers of the same user beside
// the target. Not removed: one that another run is still using (locked),
// another user's, a link, and folders named otherwise.
TEST_F(ExtraccionZip, LosRestosDeUnaExtraccionInterrumpidaSeQuitanEnLaSiguiente) {
  KOVA_SOLO_ROOT();  // a folder given to another user
  Escribir("dest/Corvane/viejo.h", "viejo");
  std::string grande = Ruta("grande.zip");
  CrearZip(grande, MiembrosGrandes(4, 1u << 20));
  pid_t hijo = fork();
  ASSERT_GE(hijo, 0);
  if (hijo == 0) {
    // Writing past this size kills the process, like a crash half way.
    rlimit limite{512u << 10, 512u << 10};
    setrlimit(RLIMIT_FSIZE, &limite);
    signal(SIGXFSZ, SIG_DFL);
    try {
      ExtraerZip(grande, Ruta("dest"));
    } catch (...) {
    }
    _exit(0);
  }
  int estado = 0;
  waitpid(hijo, &estado, 0);
  ASSERT_TRUE(WIFSIGNALED(estado)) << "the extraction was not killed";
  std::vector<std::string> restos = Temporales(Ruta());
  ASSERT_FALSE(restos.empty()) << "the killed run left nothing";
  EXPECT_EQ(Leer(Ruta("dest/Corvane/viejo.h")), "viejo");

  // Names of the same shape as the killed run's leftover, each its own.
  const std::string resto = restos.front().substr(1, restos.front().find('/', 1) - 1);
  std::vector<std::string> parecidos;
  for (char c : std::string("QRST")) {
    if (c == resto.back()) continue;
    parecidos.push_back(resto.substr(0, resto.size() - 1) + c);
  }
  Escribir(parecidos[0] + "/archivo", "en uso");
  int enUso = open(Ruta(parecidos[0]).c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_EQ(flock(enUso, LOCK_EX), 0);
  Escribir(parecidos[1] + "/archivo", "de otro usuario");
  ASSERT_EQ(chown(Ruta(parecidos[1]).c_str(), 65534, 65534), 0);
  Escribir("fuera/archivo", "del usuario");
  ASSERT_EQ(symlink(Ruta("fuera").c_str(), Ruta(parecidos[2]).c_str()), 0);
  Escribir(".kova-notas/archivo", "del usuario");
  const Arbol fuera = Instantanea(Ruta("fuera"));

  std::string zip = Ruta("a.zip");
  CrearZip(zip, {ArchivoZip("Corvane/nuevo.h", "nuevo")});
  ExtraerZip(zip, Ruta("dest"));
  close(enUso);
  EXPECT_EQ(Leer(Ruta("dest/Corvane/nuevo.h")), "nuevo");
  EXPECT_FALSE(Lstat(Ruta(resto)).existe);
  EXPECT_EQ(Leer(Ruta(parecidos[0] + "/archivo")), "en uso");
  EXPECT_EQ(Leer(Ruta(parecidos[1] + "/archivo")), "de otro usuario");
  EXPECT_EQ(Enlace(Ruta(parecidos[2])), Ruta("fuera"));
  EXPECT_EQ(Leer(Ruta(".kova-notas/archivo")), "del usuario");
  EXPECT_EQ(Instantanea(Ruta("fuera")), fuera);
}

// The record that makes a folder a leftover must be this user's own file:
// one given to another user, or a link to a genuine record, leaves the
// folder as it is.
TEST_F(ExtraccionZip, UnRegistroAjenoOEnlazadoNoHaceDeLaCarpetaUnResto) {
  KOVA_SOLO_ROOT();  // a file given to another user
  const std::string registro = zip::TextoInicial("dest") + zip::TextoAparte({"Corvane"});
  Escribir(".kova-temporal-Ajeno1/anterior/Corvane/mio.h", "del usuario");
  ASSERT_EQ(chown(Escribir(".kova-temporal-Ajeno1/registro", registro).c_str(), 65534, 65534), 0);
  Escribir(".kova-temporal-Enlace/anterior/Corvane/mio.h", "del usuario");
  ASSERT_EQ(symlink(Escribir("otro/registro", registro).c_str(), Ruta(".kova-temporal-Enlace/registro").c_str()), 0);
  CrearZip(Ruta("a.zip"), {ArchivoZip("Otra/otra.h", "otra")});
  const Arbol antes = Instantanea(Ruta());
  ExtraerZip(Ruta("a.zip"), Ruta("dest"));
  Arbol despues = Instantanea(Ruta());
  std::erase_if(despues, [](const auto& e) { return e.first.starts_with("/dest"); });
  EXPECT_EQ(despues, antes);
  EXPECT_FALSE(Lstat(Ruta("dest/Corvane")).existe);
}

// Archives from 8 MiB on are inflated by two threads. Stored, incompressible
// members make such an archive; each file must arrive whole, whichever
// thread filled it, and a damaged member on either side must still fail
// cleanly.
std::vector<MiembroZip> MiembrosGrandes(int cuantos, std::size_t tam) {
  std::vector<MiembroZip> miembros = {CarpetaZip("grande/", 0755)};
  unsigned semilla = 7;
  for (int i = 0; i < cuantos; ++i) {
    std::string datos(tam, '\0');
    for (char& c : datos) c = static_cast<char>((semilla = semilla * 1103515245u + 12345u) >> 24);
    // A marker unique to each member, where a test can damage it.
    std::string marca = "<<MIEMBRO-" + std::to_string(100 + i) + ">>";
    datos.replace(tam / 2, marca.size(), marca);
    MiembroZip m = ArchivoZip("grande/parte" + std::to_string(i) + ".bin", datos, i % 2 ? 0600 : 0755,
                              kFechaZip + i * 2);
    m.comprimir = false;
    miembros.push_back(m);
  }
  return miembros;
}

TEST_F(ExtraccionZip, ArchivoGrandeLlegaEnteroPorLosDosHilos) {
  auto miembros = MiembrosGrandes(12, 1u << 20);
  CrearZip(Ruta("grande.zip"), miembros);
  ExtraerZip(Ruta("grande.zip"), Ruta("dest"));
  for (std::size_t i = 1; i < miembros.size(); ++i) {
    SCOPED_TRACE(miembros[i].nombre);
    std::string camino = Ruta("dest/" + miembros[i].nombre);
    EXPECT_TRUE(Leer(camino) == miembros[i].contenido);
    EXPECT_EQ(Lstat(camino).modo(), miembros[i].modo);
    EXPECT_EQ(Lstat(camino).st.st_mtime, miembros[i].mtime);
  }
  EXPECT_TRUE(Temporales(Ruta()).empty());
}

TEST_F(ExtraccionZip, ArchivoGrandeDanadoEnCualquierHiloNoCambiaNada) {
  auto miembros = MiembrosGrandes(12, 1u << 20);
  for (int danado : {0, 1, 6, 11}) {
    SCOPED_TRACE(danado);
    std::string base = Ruta("caso" + std::to_string(danado));
    std::string zip = base + "/grande.zip";
    Escribir(base + "/dest/grande/viejo.txt", "viejo");
    CrearZip(zip, miembros);
    std::string marca = "<<MIEMBRO-" + std::to_string(100 + danado) + ">>";
    std::string danada = marca;
    danada[2] = 'X';
    ASSERT_TRUE(CambiarBytes(zip, marca, danada));
    auto antes = Instantanea(base);
    try {
      ExtraerZip(zip, base + "/dest");
      ADD_FAILURE() << "extracted without error";
    } catch (const ErrorZip& e) {
      EXPECT_NE(std::string(e.what()).find("parte" + std::to_string(danado) + ".bin"), std::string::npos)
          << e.what();
    }
    EXPECT_EQ(Instantanea(base), antes);
    EXPECT_TRUE(Temporales(base).empty());
  }
}

// Files are queued for the helper; while it fills a large one the queue
// fills up and the main thread fills the newest ones itself, and at the end
// both empty it. Many small members after large ones take that road: each
// must arrive whole with its mode and time, and a damaged one is named
// whichever thread met it.
std::vector<MiembroZip> MuchosTrasLosGrandes() {
  std::vector<MiembroZip> miembros = MiembrosGrandes(10, 1u << 20);
  miembros.push_back(CarpetaZip("pequenos/", 0755));
  for (int i = 0; i < 400; ++i) {
    const std::string marca = "<<PEQUENO-" + std::to_string(1000 + i) + ">>";
    MiembroZip m = ArchivoZip("pequenos/p" + std::to_string(i) + ".txt", marca + std::string(i % 7 * 300, 'a' + i % 26),
                              i % 3 ? 0644 : 0755, kFechaZip + i * 2);
    m.comprimir = i % 2 == 0;
    miembros.push_back(m);
  }
  return miembros;
}

TEST_F(ExtraccionZip, MuchosMiembrosTrasLosGrandesLleganEnterosLosLleneQuienLosLlene) {
  const auto miembros = MuchosTrasLosGrandes();
  CrearZip(Ruta("a.zip"), miembros);
  ExtraerZip(Ruta("a.zip"), Ruta("dest"));
  for (const MiembroZip& m : miembros) {
    if (m.tipo != MiembroZip::Tipo::Archivo) continue;
    SCOPED_TRACE(m.nombre);
    const std::string camino = Ruta("dest/" + m.nombre);
    EXPECT_TRUE(Leer(camino) == m.contenido);
    EXPECT_EQ(Lstat(camino).modo(), m.modo);
    EXPECT_EQ(Lstat(camino).st.st_mtime, m.mtime);
  }
  EXPECT_TRUE(Temporales(Ruta()).empty());

  for (int danado : {1001, 1201, 1399}) {  // stored ones, whose marker shows
    SCOPED_TRACE(danado);
    const std::string base = Ruta("caso" + std::to_string(danado)), zip = base + "/a.zip";
    Escribir(base + "/dest/pequenos/viejo.txt", "viejo");
    CrearZip(zip, miembros);
    const std::string marca = "<<PEQUENO-" + std::to_string(danado) + ">>";
    std::string danada = marca;
    danada[2] = 'X';
    ASSERT_TRUE(CambiarBytes(zip, marca, danada));
    const auto antes = Instantanea(base);
    try {
      ExtraerZip(zip, base + "/dest");
      ADD_FAILURE() << "extracted without error";
    } catch (const ErrorZip& e) {
      EXPECT_NE(std::string(e.what()).find("pequenos/p" + std::to_string(danado - 1000) + ".txt"),
                std::string::npos)
          << e.what();
    }
    EXPECT_EQ(Instantanea(base), antes);
    EXPECT_TRUE(Temporales(base).empty());
  }
}

// A member whose records declare 1 KiB and whose data inflate to 64 MiB:
// the copy stops at what the member declares, the archive is refused, and
// the extraction never writes more (a larger file would kill the child).
TEST_F(ExtraccionZip, UnMiembroQueDaMasDatosDeLosQueDeclaraSeCortaAlDeclarado) {
  const std::string zip = Ruta("mentira.zip");
  CrearZip(zip, {ArchivoZip("Corvane/ceros.bin", std::string(64u << 20, '\0'))});
  const FinDeDirectorio fin = LeerFinDeDirectorio(zip);
  std::fstream f(zip, std::ios::binary | std::ios::in | std::ios::out);
  std::string cabecera(30, '\0');
  f.read(cabecera.data(), 30);
  for (std::streamoff campo : {std::streamoff{22}, static_cast<std::streamoff>(fin.desde) + 24}) {
    if (campo == 22 && cabecera.substr(22, 4) == std::string(4, '\0')) continue;  // sizes in a descriptor
    f.seekp(campo);
    f.write("\x00\x04\x00\x00", 4);
  }
  f.close();
  const int fallas = EnHijo([&] {
    rlimit limite{8u << 20, 8u << 20};
    setrlimit(RLIMIT_FSIZE, &limite);
    try {
      ExtraerZip(zip, Ruta("dest"));
    } catch (const ErrorZip& e) {
      std::fprintf(stderr, "%s\n", e.what());
      return Fallas({std::string(e.what()).find("Corvane/ceros.bin") != std::string::npos,
                     !Lstat(Ruta("dest/Corvane")).existe});
    }
    return 1;
  });
  EXPECT_EQ(fallas, 0) << QuePaso(fallas);
}

// Peak resident memory of this process since the last reset, in KiB.
long PicoMemoriaKib() {
  std::ifstream estado("/proc/self/status");
  for (std::string linea; std::getline(estado, linea);) {
    if (linea.starts_with("VmHWM:")) return std::stol(linea.substr(6));
  }
  return -1;
}

void ReiniciarPicoMemoria() { std::ofstream("/proc/self/clear_refs") << "5"; }

// A process's peak memory counts its whole life, so the extraction is
// measured in a child of its own, from a reset peak: measured here, any
// earlier and larger test would hide what the extraction takes. The
// archive is built in another child, so that its data counts in neither.
TEST_F(ExtraccionZip, LaMemoriaNoCreceConElTamanoDelArchivo) {
  std::string zip = Ruta("grande.zip");
  const std::size_t tam = 64u << 20;
  ASSERT_EQ(EnHijo([&] {
              std::string datos(tam, '\0');
              for (std::size_t i = 0; i < tam; i += 4096) datos[i] = static_cast<char>(i >> 12);
              CrearZip(zip, {ArchivoZip("grande.bin", datos)});
              return 0;
            }),
            0);
  int fallas = EnHijo([&] {
    ReiniciarPicoMemoria();
    const long antes = PicoMemoriaKib();
    ExtraerZip(zip, Ruta("dest"));
    const long crecio = PicoMemoriaKib() - antes;
    if (crecio >= 24 * 1024) std::fprintf(stderr, "peak grew by %ld KiB\n", crecio);
    const Lstat extraido(Ruta("dest/grande.bin"));
    const bool completo = extraido.existe && static_cast<std::size_t>(extraido.st.st_size) == tam;
    return Fallas({completo, crecio < 24 * 1024});
  });
  EXPECT_EQ(fallas, 0);
}

// 600 MiB of nothing with an end record that calls all of it the central
// directory of seven members: refused without reading that much into
// memory. Measured in a child, whose peak is its own.
TEST_F(ExtraccionZip, UnDirectorioCentralEnormeSeRechazaSinOcuparMemoria) {
  std::string zip = Ruta("disperso.zip");
  const uint32_t tam = 600u << 20;
  ASSERT_EQ(truncate(Escribir("disperso.zip", "").c_str(), tam), 0);
  EscribirFinDeDirectorio(zip, {7, tam, 0}, true);
  int fallas = EnHijo([&] {
    ReiniciarPicoMemoria();
    const long antes = PicoMemoriaKib();
    bool rechazado = false;
    try {
      ExtraerZip(zip, Ruta("dest"));
    } catch (const ErrorZip& e) {
      rechazado = std::string(e.what()).find(zip) != std::string::npos;
    }
    const long crecio = PicoMemoriaKib() - antes;
    if (crecio >= 32 * 1024) std::fprintf(stderr, "peak grew by %ld KiB\n", crecio);
    return Fallas({rechazado, crecio < 32 * 1024, !Lstat(Ruta("dest")).existe});
  });
  EXPECT_EQ(fallas, 0);
}

// A target on a file system that fills up half-way: the error names the
// archive and the target is as it was. Needs root for a private tmpfs.
TEST_F(ExtraccionZip, SistemaDeArchivosLlenoFallaLimpiamente) {
  KOVA_SOLO_ROOT();
  std::string zip = Ruta("bomba.zip");
  CrearZip(zip, {ArchivoZip("pequeño.txt", "cabe"),
                 ArchivoZip("enorme.bin", std::string(8u << 20, 'z'))});
  std::string montaje = Ruta("lleno");
  plataforma::CrearCarpetas(montaje);
  int fallas = EnMontajePropio([&] {
    if (!MontarTmpfs(montaje, "1m")) return kSinMontaje;
    plataforma::CrearCarpetas(montaje + "/dest/Corvane");
    plataforma::EscribirArchivo(montaje + "/dest/Corvane/viejo.h", "viejo");
    auto antes = Instantanea(montaje);
    bool nombraElArchivo = false;
    try {
      ExtraerZip(zip, montaje + "/dest");
    } catch (const ErrorZip& e) {
      nombraElArchivo = std::string(e.what()).find(zip) != std::string::npos;
    }
    return Fallas({nombraElArchivo, Instantanea(montaje) == antes});
  });
  EXPECT_EQ(fallas, 0) << "an error naming the archive, and the file system as it was: " << QuePaso(fallas);
}

}  // namespace
}  // namespace kova::prueba
