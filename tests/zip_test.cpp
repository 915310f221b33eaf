/*
 * Checks ExtraerZip with real archives on a real file system: what arrives, with which mode, time
 * and link target, and that a failed extraction leaves everything as it was. A test builds an
 * archive with CrearZip, may damage it or put something in its way, extracts it and looks at the
 * result. The "nothing changed" checks compare two Instantanea listings, taken before and after.
 * The callback tests fix the order of work: the archive is unpacked and checked, then the callback
 * runs, and only then do members reach the target.
 */
#include <dirent.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "entorno_prueba.h"
#include "montaje.h"
#include "plataforma/archivos.h"
#include "plataforma/zip.h"
#include "zip_prueba.h"

namespace kova::prueba {
namespace {

using plataforma::ErrorZip;
using plataforma::ExtraerZip;

// Everything under a folder, links not followed: type, mode, time, size,
// content or link target. Two equal listings mean nothing changed.
void Listar(const std::string& raiz, const std::string& rel, std::map<std::string, std::string>& out) {
  // `rel` is empty for the root and starts with a slash below it, so keys look like
  // "/dest/viejo.txt". A folder that cannot be opened adds no entries.
  DIR* d = opendir((raiz + rel).c_str());
  if (!d) return;
  // Names are gathered and the folder closed before going deeper, so a deep tree does not hold one
  // open descriptor per level.
  std::vector<std::string> nombres;
  while (dirent* e = readdir(d)) {
    std::string n = e->d_name;
    if (n != "." && n != "..") nombres.push_back(n);
  }
  closedir(d);
  for (const auto& n : nombres) {
    std::string r = rel + "/" + n;
    struct stat st {};
    lstat((raiz + r).c_str(), &st);
    // st_mode carries the file type along with the permissions, so a link replaced by a file shows
    // up even if nothing else differs. Times count in whole seconds.
    std::string desc = std::to_string(st.st_mode) + " " + std::to_string(st.st_mtime);
    if (S_ISLNK(st.st_mode)) {
      char buf[4096];
      ssize_t k = readlink((raiz + r).c_str(), buf, sizeof buf);
      // readlink does not end the text with a NUL, so the length comes from its result; a failure
      // counts as an empty target.
      desc += " -> " + std::string(buf, k > 0 ? static_cast<size_t>(k) : 0);
    } else if (S_ISREG(st.st_mode)) {
      // A hash keeps the listing small and readable in a failure message, even for files of a
      // megabyte.
      desc += " " + std::to_string(std::hash<std::string>{}(Leer(raiz + r)));
    }
    // The map sorts by path, so the order in which readdir returns names cannot make two listings
    // differ.
    out[r] = desc;
    if (S_ISDIR(st.st_mode)) Listar(raiz, r, out);
  }
}

// Describes what is under `raiz`, not `raiz` itself: a new mode or time on the root folder does
// not show.
std::map<std::string, std::string> Instantanea(const std::string& raiz) {
  std::map<std::string, std::string> out;
  Listar(raiz, "", out);
  return out;
}

// The default initializer of `st` runs before the constructor's body, so it does not wipe what
// lstat filled in. For a missing path `st` stays zero, and type checks such as S_ISREG fail.
struct Lstat {
  explicit Lstat(const std::string& camino) { existe = lstat(camino.c_str(), &st) == 0; }
  bool existe;
  struct stat st {};
  // Keeps the set-uid, set-gid and sticky bits beside the permissions, so 04755 cannot pass for
  // 0755.
  unsigned modo() const { return st.st_mode & 07777; }
};

// Gives an empty text for a path that is missing or is not a link.
std::string Enlace(const std::string& camino) {
  char buf[4096];
  ssize_t k = readlink(camino.c_str(), buf, sizeof buf);
  return k < 0 ? "" : std::string(buf, static_cast<size_t>(k));
}

// Hidden staging folders left in a folder.
std::vector<std::string> Temporales(const std::string& carpeta) {
  std::vector<std::string> restos;
  for (const auto& [rel, desc] : Instantanea(carpeta)) {
    // The slash ties the match to the start of a name. Whatever lies inside a staging folder is
    // listed too, since its path contains the same piece.
    if (rel.find("/.kova-") != std::string::npos) restos.push_back(rel);
  }
  return restos;
}

class ZipTest : public PruebaKova {
protected:
  void SetUp() override {
    PruebaKova::SetUp();
    // The umask belongs to the whole process and shapes the mode of new folders. Fixing it at 022
    // makes the 0755 expected of implied folders independent of who runs the tests; TearDown puts
    // the old one back.
    umaskAnterior_ = umask(022);
  }
  void TearDown() override {
    umask(umaskAnterior_);
    PruebaKova::TearDown();
  }
  mode_t umaskAnterior_ = 022;
};

TEST_F(ZipTest, ExtraeCadaMiembroConContenidoModoHoraYEnlace) {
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
  bool llamado = false;
  // The callback sees the target before the members are moved in, so the top folder must not be
  // there yet.
  ExtraerZip(zip, destino, [&] {
    llamado = true;
    EXPECT_FALSE(Lstat(destino + "/arduino-1.8.15").existe) << "moved before the callback";
  });
  EXPECT_TRUE(llamado);

  std::string raiz = destino + "/arduino-1.8.15";
  EXPECT_EQ(Leer(raiz + "/install.sh"), "#!/bin/sh\necho hola\n");
  EXPECT_EQ(Lstat(raiz + "/install.sh").modo(), 0755u);
  EXPECT_EQ(Lstat(raiz + "/install.sh").st.st_mtime, vieja);
  EXPECT_EQ(Leer(raiz + "/lib/version.txt"), "1.8.15\n");
  EXPECT_EQ(Lstat(raiz + "/lib/version.txt").modo(), 0644u);
  EXPECT_EQ(Lstat(raiz + "/lib/version.txt").st.st_mtime, kFechaZip);
  EXPECT_EQ(Leer(raiz + "/lib/sin/carpeta/previa.txt"), "implícita");
  // The archive has no entries for lib/sin and lib/sin/carpeta; they are created on the way, and
  // the file still gets its own mode.
  EXPECT_EQ(Lstat(raiz + "/lib/sin/carpeta/previa.txt").modo(), 0600u);
  EXPECT_TRUE(S_ISLNK(Lstat(raiz + "/arduino").st.st_mode));
  EXPECT_EQ(Enlace(raiz + "/arduino"), "lib/version.txt");
  // A folder without write permission can take its mode only after `dato` is inside, or an
  // ordinary user could not create the file. The time has to wait as well, because adding an entry
  // renews it.
  EXPECT_EQ(Lstat(raiz + "/solo-lectura").modo(), 0555u);
  EXPECT_EQ(Lstat(raiz + "/solo-lectura").st.st_mtime, vieja);
  EXPECT_EQ(Lstat(raiz + "/solo-lectura/dato").modo(), 0444u);
  EXPECT_EQ(Lstat(raiz).st.st_mtime, vieja);  // set after its contents arrived
  EXPECT_EQ(Lstat(raiz).modo(), 0755u);
  EXPECT_EQ(Lstat(destino).modo(), 0755u);
  // The top folder, install.sh, lib, version.txt, sin, carpeta, previa.txt, the link, solo-lectura
  // and dato: ten entries and nothing extra.
  EXPECT_EQ(Instantanea(destino).size(), 10u);
  // Searches the test's whole folder, not just the target, so a staging folder left beside the
  // target is found too.
  EXPECT_TRUE(Temporales(Ruta()).empty());
}

TEST_F(ZipTest, MezclaConElDestinoSinSeguirEnlacesNiBorrarLoAjeno) {
  Escribir("fuera/secreto", "intacto");
  Escribir("dest/Corvane/viejo.h", "del usuario");
  Escribir("dest/Corvane/src/Corvane.h", "versión vieja");
  Escribir("dest/otro/archivo", "ajeno");
  // The target is relative to the link's own folder, so from dest/Corvane it leads to
  // fuera/secreto. Writing through the link would change that file.
  ASSERT_EQ(symlink("../../fuera/secreto", Ruta("dest/Corvane/leeme").c_str()), 0);
  std::string zip = Ruta("lib.zip");
  CrearZip(zip, {ArchivoZip("Corvane/src/Corvane.h", "versión nueva"),
                 ArchivoZip("Corvane/leeme", "un archivo en lugar del enlace"),
                 ArchivoZip("Corvane/src/nuevo.cpp", "nuevo")});

  ExtraerZip(zip, Ruta("dest"));

  EXPECT_EQ(Leer(Ruta("dest/Corvane/src/Corvane.h")), "versión nueva");
  EXPECT_EQ(Leer(Ruta("dest/Corvane/src/nuevo.cpp")), "nuevo");
  EXPECT_EQ(Leer(Ruta("dest/Corvane/viejo.h")), "del usuario");
  EXPECT_EQ(Leer(Ruta("dest/otro/archivo")), "ajeno");
  // The link itself was replaced by a regular file; the checks below show that its old target kept
  // its content.
  EXPECT_TRUE(S_ISREG(Lstat(Ruta("dest/Corvane/leeme")).st.st_mode));
  EXPECT_EQ(Leer(Ruta("dest/Corvane/leeme")), "un archivo en lugar del enlace");
  EXPECT_EQ(Leer(Ruta("fuera/secreto")), "intacto");
  EXPECT_TRUE(Temporales(Ruta()).empty());
}

TEST_F(ZipTest, ModosPorDefectoParaMiembrosNoUnixYSinBitsEspeciales) {
  std::string dos = Ruta("dos.zip");
  CrearZip(dos, {CarpetaZip("c/", 0700), ArchivoZip("c/x.exe", "MZ", 0700)}, {std::nullopt, true});
  ExtraerZip(dos, Ruta("dest"));
  // The members carry 0700, yet files get 0644 and folders 0755: a mode from a member not made on
  // Unix is ignored.
  EXPECT_EQ(Lstat(Ruta("dest/c/x.exe")).modo(), 0644u);
  EXPECT_EQ(Lstat(Ruta("dest/c")).modo(), 0755u);
  EXPECT_EQ(Lstat(Ruta("dest/c/x.exe")).st.st_mtime, kFechaZip);

  std::string especiales = Ruta("suid.zip");
  CrearZip(especiales, {ArchivoZip("s", "x", 04755), CarpetaZip("t/", 01777)});
  ExtraerZip(especiales, Ruta("dest"));
  EXPECT_EQ(Lstat(Ruta("dest/s")).modo(), 0755u);
  // 01777 loses only its sticky bit. Group and others keep write permission despite the umask of
  // 022, under which a plain mkdir would give 0755, so the mode has to be set explicitly.
  EXPECT_EQ(Lstat(Ruta("dest/t")).modo(), 0777u);
}

TEST_F(ZipTest, UnEnlaceQueApuntaFueraQuedaComoEnlaceYNadaSeEscribeFuera) {
  Escribir("fuera/secreto", "intacto");
  auto antes = Instantanea(Ruta("fuera"));
  std::string zip = Ruta("a.zip");
  // The name fuga2 comes twice, first as a link out of the target and then as a file. The later
  // member must replace the link, not write through it.
  CrearZip(zip, {EnlaceZip("fuga", Ruta("fuera")), EnlaceZip("fuga2", "../fuera/secreto"),
                 ArchivoZip("fuga2", "reemplaza al enlace, no escribe a través de él")});
  ExtraerZip(zip, Ruta("dest"));
  // A link that leads outside is allowed and keeps its target unchanged; only writing through one
  // is ruled out.
  EXPECT_EQ(Enlace(Ruta("dest/fuga")), Ruta("fuera"));
  EXPECT_TRUE(S_ISREG(Lstat(Ruta("dest/fuga2")).st.st_mode));
  EXPECT_EQ(Instantanea(Ruta("fuera")), antes);
}

// Each hostile or damaged archive: an ErrorZip naming the archive (and the
// member where there is one), nothing changed anywhere in the test's
// folder, no staging folder left, and the callback run only when the
// archive itself was sound.
TEST_F(ZipTest, ArchivosHostilesODanadosNoCambianNada) {
  // One archive and what is expected of it. `danar`, when present, alters the finished file, for
  // damage that CrearZip itself does not produce.
  struct Caso {
    std::string nombre;
    std::vector<MiembroZip> miembros;
    std::string miembroEnMensaje;
    OpcionesZip opciones = {};
    std::function<void(const std::string& zip)> danar = {};
  };
  // 2100 times "d/" plus "f" makes 4201 characters, more than the 4096 that Linux accepts in one
  // path.
  const std::string profundo = [] {
    std::string p;
    for (int i = 0; i < 2100; ++i) p += "d/";
    return p + "f";
  }();
  const std::string relleno(4000, 'A');
  // @FUERA@ stands for the case's own outside folder, whose path is known only in the loop below.
  std::vector<Caso> casos = {
      {"punto punto", {ArchivoZip("bueno.txt", "x"), ArchivoZip("../fuera/x", "malo")}, "../fuera/x"},
      {"punto punto en medio", {ArchivoZip("a/../../fuera/x", "malo")}, "a/../../fuera/x"},
      {"ruta absoluta", {ArchivoZip("@FUERA@/abs", "malo")}, "@FUERA@/abs"},
      {"a través de un enlace del archivo",
       {EnlaceZip("l", "@FUERA@"), ArchivoZip("l/x", "malo")}, "l/x"},
      {"carpeta a través de un enlace del archivo",
       {EnlaceZip("l", "../fuera"), CarpetaZip("l/"), ArchivoZip("l/x", "malo")}, "l/"},
      {"enlace en lugar del destino", {EnlaceZip(".", "@FUERA@"), ArchivoZip("x", "malo")}, "."},
      {"a través de un enlace del destino", {ArchivoZip("ajeno/x", "malo")}, "ajeno"},
      {"carpeta sobre un archivo del destino", {ArchivoZip("viejo.txt/x", "malo")}, "viejo.txt"},
      {"archivo sobre una carpeta del destino", {ArchivoZip("sub", "malo")}, "sub"},
      {"archivo y carpeta del mismo nombre", {ArchivoZip("c", "x"), ArchivoZip("c/y", "y")}, "c/y"},
      {"cifrado", {ArchivoZip("secreto.txt", "clave")}, "secreto.txt", {std::string("1234"), false}},
      {"truncado",
       {ArchivoZip("a.txt", relleno), ArchivoZip("b.txt", relleno)}, "",
       {}, [](const std::string& z) { Truncar(z, static_cast<off_t>(Leer(z).size() / 2)); }},
      {"CRC erróneo", {ArchivoZip("bueno.txt", "x"), [&] {
         MiembroZip m = ArchivoZip("dato.bin", relleno);
         // Stored without compression, so the run of letters can be found in the archive. Changing
         // one letter keeps every size and offset right and leaves only the checksum wrong.
         m.comprimir = false;
         return m;
       }()}, "dato.bin", {}, [](const std::string& z) {
         ASSERT_TRUE(CambiarBytes(z, "AAAAAAAA", "AAAABAAA"));
       }},
      {"ruta muy profunda", {ArchivoZip(profundo, "x")}, "d/d/d/d/"},
      {"tamaño declarado distinto", {[&] {
         MiembroZip m = ArchivoZip("corto.txt", "cinco");
         m.comprimir = false;
         // The member holds the five bytes of "cinco" but declares 50.
         m.tamanoDeclarado = 50;
         return m;
       }()}, "corto.txt"},
      {"no es un zip", {}, "", {}, [](const std::string& z) {
         std::ofstream(z, std::ios::binary | std::ios::trunc) << "esto no es un zip\n";
       }},
      {"no existe", {}, "", {}, [](const std::string& z) { unlink(z.c_str()); }},
  };
  int i = 0;
  for (auto& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    // Each case has a folder of its own, so nothing an earlier case left behind can affect a later
    // one.
    std::string base = Ruta("caso" + std::to_string(i++));
    std::string fuera = base + "/fuera";
    auto sustituir = [&](std::string s) {
      auto p = s.find("@FUERA@");
      // 7 is the length of "@FUERA@"; only the first occurrence is replaced, and no entry in the
      // table has more than one.
      if (p != std::string::npos) s.replace(p, 7, fuera);
      return s;
    };
    Escribir(base + "/fuera/secreto", "intacto");
    Escribir(base + "/dest/viejo.txt", "viejo");
    Escribir(base + "/dest/sub/otro.txt", "otro");
    // Relative to dest, so it leads to this case's outside folder. The member "ajeno/x" would land
    // there if the link were followed.
    ASSERT_EQ(symlink("../fuera", (base + "/dest/ajeno").c_str()), 0);
    for (auto& m : caso.miembros) {
      m.nombre = sustituir(m.nombre);
      // The content needs it too, because a link member keeps its target there.
      m.contenido = sustituir(m.contenido);
    }
    std::string zip = base + "/hostil.zip";
    CrearZip(zip, caso.miembros, caso.opciones);
    if (caso.danar) caso.danar(zip);
    // Taken after the damage, which changes or removes the archive itself and must not count as a
    // change made by the extraction.
    auto antes = Instantanea(base);

    bool llamado = false;
    try {
      ExtraerZip(zip, base + "/dest", [&] { llamado = true; });
      // Records the failure without throwing, so the checks after the catch still run and show
      // what was changed.
      ADD_FAILURE() << "extracted without error";
    } catch (const ErrorZip& e) {
      std::string texto = e.what();
      EXPECT_NE(texto.find(zip), std::string::npos) << texto;
      EXPECT_NE(texto.find(sustituir(caso.miembroEnMensaje)), std::string::npos) << texto;
    }
    // A clash with what stays in the target is found after the callback,
    // which may have removed what stood in the way.
    const bool choqueConDestino = caso.nombre == "a través de un enlace del destino" ||
                                  caso.nombre == "carpeta sobre un archivo del destino" ||
                                  caso.nombre == "archivo sobre una carpeta del destino";
    EXPECT_EQ(llamado, choqueConDestino);
    // Holds for the three clashes as well, where the callback has already run: a failure that late
    // must still leave the target as it was.
    EXPECT_EQ(Instantanea(base), antes);
    EXPECT_TRUE(Temporales(base).empty());
  }
}

TEST_F(ZipTest, UnErrorDelLlamadorAntesDeMoverDejaElDestinoIntacto) {
  Escribir("dest/Corvane/viejo.h", "viejo");
  std::string zip = Ruta("a.zip");
  CrearZip(zip, {ArchivoZip("Corvane/nuevo.h", "nuevo")});
  // Covers the test's whole folder, so a staging folder left behind by the exception would show up
  // as a difference.
  auto antes = Instantanea(Ruta());
  // The callback's own exception must come out with its type, not turned into an ErrorZip.
  EXPECT_THROW(ExtraerZip(zip, Ruta("dest"), [] { throw std::runtime_error("no"); }),
               std::runtime_error);
  EXPECT_EQ(Instantanea(Ruta()), antes);
}

// Archives from 8 MiB on are inflated by two threads. Stored, incompressible
// members make such an archive; each file must arrive whole, whichever
// thread filled it, and a damaged member on either side must still fail
// cleanly.
std::vector<MiembroZip> MiembrosGrandes(int cuantos, std::size_t tam) {
  // The folder entry takes index 0, so file number i is at index i + 1.
  std::vector<MiembroZip> miembros = {CarpetaZip("grande/", 0755)};
  unsigned semilla = 7;
  for (int i = 0; i < cuantos; ++i) {
    std::string datos(tam, '\0');
    // A fixed seed gives the same bytes on each run, and unsigned overflow simply wraps. The top
    // byte is used because the low bits of such a generator repeat after a short cycle.
    for (char& c : datos) c = static_cast<char>((semilla = semilla * 1103515245u + 12345u) >> 24);
    // A marker unique to each member, where a test can damage it.
    std::string marca = "<<MIEMBRO-" + std::to_string(100 + i) + ">>";
    // Overwrites as many bytes as the marker has, so the size stays `tam`. Starting at 100 keeps
    // the markers equally long: file 6 holds "<<MIEMBRO-106>>".
    datos.replace(tam / 2, marca.size(), marca);
    // Modes alternate and times differ, so attributes given to the wrong file would be noticed.
    // Steps of two seconds survive the resolution of the classic zip time field.
    MiembroZip m = ArchivoZip("grande/parte" + std::to_string(i) + ".bin", datos, i % 2 ? 0600 : 0755,
                              kFechaZip + i * 2);
    // Without compression the archive is as large as its data, and the marker can be found in it.
    m.comprimir = false;
    miembros.push_back(m);
  }
  return miembros;
}

TEST_F(ZipTest, ArchivoGrandeLlegaEnteroPorLosDosHilos) {
  // Twelve members of 1 MiB, stored as they are, make about 12 MiB, above the 8 MiB where the
  // second thread comes in.
  auto miembros = MiembrosGrandes(12, 1u << 20);
  CrearZip(Ruta("grande.zip"), miembros);
  ExtraerZip(Ruta("grande.zip"), Ruta("dest"));
  // Starts at 1 to skip the folder entry.
  for (std::size_t i = 1; i < miembros.size(); ++i) {
    SCOPED_TRACE(miembros[i].nombre);
    std::string camino = Ruta("dest/" + miembros[i].nombre);
    // Compared inside EXPECT_TRUE, because EXPECT_EQ would print both megabytes on a failure.
    EXPECT_TRUE(Leer(camino) == miembros[i].contenido);
    EXPECT_EQ(Lstat(camino).modo(), miembros[i].modo);
    EXPECT_EQ(Lstat(camino).st.st_mtime, miembros[i].mtime);
  }
  EXPECT_TRUE(Temporales(Ruta()).empty());
}

TEST_F(ZipTest, ArchivoGrandeDanadoEnCualquierHiloNoCambiaNada) {
  auto miembros = MiembrosGrandes(12, 1u << 20);
  // The first two files, one in the middle and the last, so the damage falls at different points
  // of the work.
  for (int danado : {0, 1, 6, 11}) {
    SCOPED_TRACE(danado);
    std::string base = Ruta("caso" + std::to_string(danado));
    std::string zip = base + "/grande.zip";
    Escribir(base + "/dest/grande/viejo.txt", "viejo");
    CrearZip(zip, miembros);
    std::string marca = "<<MIEMBRO-" + std::to_string(100 + danado) + ">>";
    std::string danada = marca;
    // Turns the M into an X. The length is unchanged, so only the member's checksum can give the
    // damage away.
    danada[2] = 'X';
    ASSERT_TRUE(CambiarBytes(zip, marca, danada));
    auto antes = Instantanea(base);
    try {
      ExtraerZip(zip, base + "/dest");
      ADD_FAILURE() << "extracted without error";
    } catch (const ErrorZip& e) {
      // The ".bin" in the searched text matters: without it "parte1" would also match an error
      // about parte11.bin.
      EXPECT_NE(std::string(e.what()).find("parte" + std::to_string(danado) + ".bin"), std::string::npos)
          << e.what();
    }
    EXPECT_EQ(Instantanea(base), antes);
    EXPECT_TRUE(Temporales(base).empty());
  }
}

// The archive is built in a child process, so that the data held while
// building it does not count in this process's peak memory.
TEST_F(ZipTest, LaMemoriaNoCreceConElTamanoDelArchivo) {
  std::string zip = Ruta("grande.zip");
  const std::size_t tam = 64u << 20;
  pid_t hijo = fork();
  ASSERT_GE(hijo, 0);
  if (hijo == 0) {
    std::string datos(tam, '\0');
    // Writes one byte in every 4096, namely the block's number cut to eight bits: block 300 gets
    // 44. That is enough to make the content vary along the file.
    for (std::size_t i = 0; i < tam; i += 4096) datos[i] = static_cast<char>(i >> 12);
    CrearZip(zip, {ArchivoZip("grande.bin", datos)});
    // _exit skips the exit handlers and buffers copied from the parent, so the test framework does
    // not report twice.
    _exit(0);
  }
  int estado = 0;
  waitpid(hijo, &estado, 0);
  // A child that failed to build the archive stops the test here, not later with a misleading
  // extraction error.
  ASSERT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0);
  rusage antes {}, despues {};
  getrusage(RUSAGE_SELF, &antes);
  ExtraerZip(zip, Ruta("dest"));
  getrusage(RUSAGE_SELF, &despues);
  struct stat st {};
  ASSERT_EQ(stat(Ruta("dest/grande.bin").c_str(), &st), 0);
  EXPECT_EQ(static_cast<std::size_t>(st.st_size), tam);
  // On Linux ru_maxrss is the highest use so far, in KiB. Extraction may raise it by less than 24
  // MiB, while holding the 64 MiB file in memory would go well past that.
  EXPECT_LT(despues.ru_maxrss - antes.ru_maxrss, 24 * 1024) << "KiB";
}

// A target on a file system that fills up half-way: the error names the
// archive and the target is as it was. Needs root for a private tmpfs.
TEST_F(ZipTest, SistemaDeArchivosLlenoFallaLimpiamente) {
  std::string zip = Ruta("bomba.zip");
  // Eight MiB of one letter compress to very little, so the archive is small while its content
  // cannot fit in the 1 MiB file system.
  CrearZip(zip, {ArchivoZip("pequeño.txt", "cabe"),
                 ArchivoZip("enorme.bin", std::string(8u << 20, 'z'))});
  std::string montaje = Ruta("lleno");
  plataforma::CrearCarpetas(montaje);
  // The lambda reports by number: kSinMontaje if the tmpfs could not be mounted, otherwise the
  // result of Fallas, which is 0 when both checks hold.
  int fallas = EnMontajePropio([&] {
    if (!MontarTmpfs(montaje, "1m")) return kSinMontaje;
    // Created after mounting, because a mount hides whatever the folder held before.
    plataforma::CrearCarpetas(montaje + "/dest/Corvane");
    plataforma::EscribirArchivo(montaje + "/dest/Corvane/viejo.h", "viejo");
    auto antes = Instantanea(montaje);
    // Stays false when no ErrorZip arrives, so an extraction that wrongly succeeds counts as a
    // failure too.
    bool nombraElArchivo = false;
    try {
      ExtraerZip(zip, montaje + "/dest");
    } catch (const ErrorZip& e) {
      nombraElArchivo = std::string(e.what()).find(zip) != std::string::npos;
    }
    return Fallas({nombraElArchivo, Instantanea(montaje) == antes});
  });
  if (fallas == kSinMontaje) GTEST_SKIP() << "needs root to mount a tmpfs";
  EXPECT_EQ(fallas, 0) << "an error naming the archive, and the file system as it was";
}

}  // namespace
}  // namespace kova::prueba
