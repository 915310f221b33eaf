// The extractor's rules that hold on every platform, run by both test
// programs: which folders are its leftovers, how names are read, what the
// maker's archives may hold.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "arbol.h"
#include "entorno_prueba.h"
#include "plataforma/archivos.h"
#include "zip/nombres.h"
#include "zip/restos.h"
#include "zip/zip.h"
#include "zip_prueba.h"

namespace kova::prueba {
namespace {

using zip::ExtraerZip;

class ZipComun : public PruebaKova {};

// A leftover is a folder of exactly the name the installer makes, holding
// the record it wrote there. The user's own folders that merely look like
// one stay whole, in the target's folder and in its parent alike; only the
// installer's leftover goes.
TEST_F(ZipComun, SoloSeQuitanLosRestosConElRegistroDelInstalador) {
  struct Parecido {
    std::string carpeta;  // below "casa"
    std::string archivo;  // inside it, "" for an empty folder
    std::string contenido;
  };
  const std::vector<Parecido> parecidos = {
      {".kova-temporal-Fotos1", "playa.jpg", "foto"},
      {"Arduino/.kova-temporal-Backup", "proyecto.ino", "void setup() {}"},
      {"Arduino/.kova-temporal-Notas1", zip::kRegistro, "mis notas\n"},
      {"Arduino/.kova-temporal-Casi12", zip::kRegistro, "kova-temporal 1\n"},
      {"Arduino/.kova-temporal-Dentro", std::string(zip::kRegistro) + "/x", zip::TextoInicial("libraries")},
      {"Arduino/.kova-temporal-Vacia1", "", ""},
      {"Arduino/.kova-temporal-Backup2", zip::kRegistro, zip::TextoInicial("libraries")},
      {"Arduino/.kova-temporal-Bac-up", zip::kRegistro, zip::TextoInicial("libraries")},
      {"Arduino/.Kova-temporal-Otra12", zip::kRegistro, zip::TextoInicial("libraries")},
  };
  for (const Parecido& p : parecidos) {
    if (p.archivo.empty()) plataforma::CrearCarpetas(Ruta("casa/" + p.carpeta));
    else Escribir("casa/" + p.carpeta + "/" + p.archivo, p.contenido);
  }
  Escribir("casa/Arduino/.kova-temporal-Real12/" + std::string(zip::kRegistro), zip::TextoInicial("libraries"));
  Escribir("casa/Arduino/.kova-temporal-Real12/nuevo/Corvane/a.h", "a medias");
  const Arbol antes = Instantanea(Ruta("casa"));
  const std::string zip = Ruta("a.zip");
  CrearZip(zip, {ArchivoZip("Corvane/src/Corvane.h", "h")});

  ExtraerZip(zip, Ruta("casa/Arduino"));
  ExtraerZip(zip, Ruta("casa/Arduino/libraries"));

  Arbol despues = Instantanea(Ruta("casa"));
  for (const Parecido& p : parecidos) {
    SCOPED_TRACE(p.carpeta);
    const std::string camino = "/" + p.carpeta + (p.archivo.empty() ? "" : "/" + p.archivo);
    EXPECT_EQ(despues[camino], antes.at(camino));
  }
  EXPECT_EQ(despues.count("/Arduino/.kova-temporal-Real12"), 0u) << "the installer's own leftover stays";
  EXPECT_EQ(Leer(Ruta("casa/Arduino/libraries/Corvane/src/Corvane.h")), "h");
}

// What a run that died between putting the earlier entries aside and
// putting the new ones in leaves: its staging folder, whose record names
// the target, with the earlier copies inside. The next extraction beside
// it puts back each one where nothing took its place and removes the
// leftover; one whose target is gone keeps its copy where it is.
TEST_F(ZipComun, UnRestoDevuelveLaCopiaAnteriorOLaConservaSiNoTieneAdonde) {
  auto resto = [&](const std::string& carpeta, const std::string& destino) {
    Escribir(carpeta + "/" + zip::kRegistro, zip::TextoInicial(destino) + zip::TextoAparte({"Corvane", "suelto.txt"}));
    Escribir(carpeta + "/nuevo/Corvane/src/Corvane.h", "nuevo a medias");
    Escribir(carpeta + "/anterior/Corvane/src/Corvane.h", "la copia anterior del usuario");
    Escribir(carpeta + "/anterior/suelto.txt", "suelto anterior");
  };
  resto("casa/Arduino/.kova-temporal-Ab12Cd", "libraries");
  resto("casa/Arduino/.kova-temporal-SinDes", "perdida");
  Escribir("casa/Arduino/libraries/suelto.txt", "suelto nuevo");
  const Arbol sinDestino = Instantanea(Ruta("casa/Arduino/.kova-temporal-SinDes"));
  CrearZip(Ruta("a.zip"), {ArchivoZip("Otra/otra.h", "otra")});

  ExtraerZip(Ruta("a.zip"), Ruta("casa/Arduino/libraries"));

  EXPECT_EQ(Leer(Ruta("casa/Arduino/libraries/Corvane/src/Corvane.h")), "la copia anterior del usuario");
  EXPECT_EQ(Leer(Ruta("casa/Arduino/libraries/suelto.txt")), "suelto nuevo") << "what took its place stays";
  EXPECT_EQ(Leer(Ruta("casa/Arduino/libraries/Otra/otra.h")), "otra");
  EXPECT_FALSE(plataforma::ExisteCarpeta(Ruta("casa/Arduino/.kova-temporal-Ab12Cd")));
  EXPECT_EQ(Instantanea(Ruta("casa/Arduino/.kova-temporal-SinDes")), sinDestino);
}

// What the next run does with an earlier entry a leftover holds aside,
// by the leftover's record and by whether something stands in its place.
TEST(RegistroDeStaging, CadaEntradaApartadaVuelveSeDescartaOSeConserva) {
  using zip::Suerte;
  const std::string inicio = zip::TextoInicial("libraries");
  const std::string aparte = inicio + zip::TextoAparte({"Corvane", "suelto.txt"});
  using zip::EnSuLugar;
  struct Caso {
    std::string registro, nombre;
    EnSuLugar lugar;
    Suerte suerte;
  };
  const std::vector<Caso> casos = {
      {aparte, "Corvane", EnSuLugar::Nada, Suerte::Devolver},
      {aparte, "Corvane", EnSuLugar::Algo, Suerte::Descartar},
      {aparte, "Corvane", EnSuLugar::Incierto, Suerte::Conservar},
      {aparte + zip::TextoHecho(), "Corvane", EnSuLugar::Nada, Suerte::Descartar},
      {aparte + zip::TextoHecho(), "Corvane", EnSuLugar::Incierto, Suerte::Descartar},
      {aparte, "Otra", EnSuLugar::Nada, Suerte::Conservar},
      {inicio, "Corvane", EnSuLugar::Nada, Suerte::Conservar},
      {aparte + "hech", "Corvane", EnSuLugar::Nada, Suerte::Devolver},  // "hecho" cut short does not count
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.registro + c.nombre);
    const std::optional<zip::Registro> registro = zip::LeerRegistro(c.registro);
    ASSERT_TRUE(registro);
    EXPECT_EQ(registro->destino, "libraries");
    EXPECT_EQ(zip::QueHacerCon(*registro, c.nombre, c.lugar), c.suerte);
  }
}

// A record names one plain target, and any name survives the trip.
TEST(RegistroDeStaging, SoloElRegistroDelInstaladorConUnDestinoSimple) {
  const std::vector<std::string> ajenos = {"mis notas\n",
                                           "",
                                           "kova-temporal 1\n",
                                           "kova-temporal 1\ndestino ../casa\n",
                                           "kova-temporal 1\ndestino a/b\n",
                                           "kova-temporal 1\ndestino a\\b\n",
                                           "kova-temporal 1\ndestino \n",
                                           "kova-temporal 1\ndestino libraries"};
  for (const std::string& ajeno : ajenos) {
    SCOPED_TRACE(ajeno);
    EXPECT_FALSE(zip::LeerRegistro(ajeno));
  }
  const std::string raro = "50% a\nb";
  const std::optional<zip::Registro> registro =
      zip::LeerRegistro(zip::TextoInicial(".") + zip::TextoAparte({raro, "x"}));
  ASSERT_TRUE(registro);
  EXPECT_EQ(registro->destino, ".");
  EXPECT_EQ(registro->aparte, (std::vector<std::string>{raro, "x"}));
}

// A name without the UTF-8 flag is code page 437, as the ZIP format says
// and the system's unzip tools read it, whatever the machine's own code
// page; a name with the flag is UTF-8 as it stands.
TEST_F(ZipComun, LosNombresSinLaMarcaUtf8SeLeenEnLaPaginaDeCodigos437) {
  struct Caso {
    std::string cp437, utf8;
  };
  const std::vector<Caso> casos = {
      {"Canci\xA2n.txt", "Canci\xC3\xB3n.txt"},
      {"\xA0rbol/\x82xito.h", "\xC3\xA1rbol/\xC3\xA9xito.h"},
      {"cami\xA2n/\xA1ndice.txt", "cami\xC3\xB3n/\xC3\xADndice.txt"},
      {"men\xA3.txt", "men\xC3\xBA.txt"},
      {"a\xA4o.txt", "a\xC3\xB1o.txt"},
      {"\xA5" "and\xA3.txt", "\xC3\x91" "and\xC3\xBA.txt"},
      {"ping\x81ino.txt", "ping\xC3\xBCino.txt"},
      {"\xA8qu\x82 \xADs\xA1.txt", "\xC2\xBFqu\xC3\xA9 \xC2\xA1s\xC3\xAD.txt"},
  };
  std::vector<ArchivoCrudo> sinMarca, conMarca;
  for (const Caso& c : casos) {
    sinMarca.push_back({"cp437/" + c.cp437, c.utf8});
    conMarca.push_back({"utf8/" + c.utf8, c.utf8});
  }
  CrearZipCrudo(Ruta("cp437.zip"), sinMarca, false);
  CrearZipCrudo(Ruta("utf8.zip"), conMarca, true);
  ExtraerZip(Ruta("cp437.zip"), Ruta("dest"));
  ExtraerZip(Ruta("utf8.zip"), Ruta("dest"));
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(Leer(Ruta("dest/cp437/" + c.utf8)), c.utf8);
    EXPECT_EQ(Leer(Ruta("dest/utf8/" + c.utf8)), c.utf8);
  }
  EXPECT_EQ(Instantanea(Ruta("dest")).size(), 2 * casos.size() + 6) << "no other names";
}

// Unix tools (Info-ZIP's zip as the maker's guide uses it) store the
// system's UTF-8 names without the flag: recorded on a Unix-like system and
// valid UTF-8, such a name is read as UTF-8; the same bytes recorded on DOS
// are code page 437, and so is a Unix name that is not UTF-8.
TEST_F(ZipComun, LosNombresUtf8SinLaMarcaHechosEnUnixSeLeenComoUtf8) {
  const std::string senal = "Se\xC3\xB1" "al";
  CrearZipCrudo(Ruta("unix.zip"),
                {{"Corvane/examples/" + senal + "/" + senal + ".ino", "x"}, {"Corvane/a\xA4o.txt", "y"}}, false, true);
  CrearZipCrudo(Ruta("dos.zip"), {{"Dos/" + senal + ".txt", "z"}}, false, false);
  ExtraerZip(Ruta("unix.zip"), Ruta("dest"));
  ExtraerZip(Ruta("dos.zip"), Ruta("dest"));
  EXPECT_EQ(Leer(Ruta("dest/Corvane/examples/" + senal + "/" + senal + ".ino")), "x");
  EXPECT_EQ(Leer(Ruta("dest/Corvane/a\xC3\xB1o.txt")), "y");
  EXPECT_EQ(Leer(Ruta("dest/Dos/Se\xE2\x94\x9C\xE2\x96\x92" "al.txt")), "z");
  EXPECT_EQ(Instantanea(Ruta("dest")).size(), 7u) << "no other names";
}

// Bounds on what an archive may hold: refused whole with an error that
// names the archive and says why, nothing changed, before anything is
// inflated; the same archives pass without bounds. The bounds here are
// small, so that the archives are quick to make; the maker's archives get
// zip::kLimitesComponente.
TEST_F(ZipComun, LosLimitesRechazanEnlacesBombasYArchivosDemasiadoGrandes) {
  const zip::Limites limites{false, 4u << 20, 200, 1u << 20};
  auto guardado = [](const std::string& nombre, char relleno) {
    MiembroZip m = ArchivoZip(nombre, std::string(3u << 20, relleno));
    m.comprimir = false;
    return m;
  };
  const MiembroZip grande = guardado("Corvane/grande.bin", 'x');
  struct Caso {
    std::string nombre;
    std::vector<MiembroZip> miembros;
    std::string motivo;  // "" when accepted
  };
  const std::vector<Caso> casos = {
      {"enlace", {ArchivoZip("Corvane/a.h", "a"), EnlaceZip("Corvane/b.h", "a.h")}, "\"Corvane/b.h\" es un enlace"},
      {"bomba", {ArchivoZip("Corvane/ceros.bin", std::string(2u << 20, '\0'))}, "se expande m\xC3\xA1s de 200 veces"},
      {"demasiado grande", {grande, guardado("Corvane/otro.bin", 'y')},
       "ocupan m\xC3\xA1s de 4 MiB"},
      {"dentro de los limites", {grande, ArchivoZip("Corvane/ceros.bin", std::string(900u << 10, '\0'))}, ""},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    const std::string base = Ruta(caso.nombre);
    Escribir(base + "/dest/Corvane/viejo.h", "viejo");
    CrearZip(base + "/a.zip", caso.miembros);
    const Arbol antes = Instantanea(base);
    std::string error;
    try {
      ExtraerZip(base + "/a.zip", base + "/dest", limites);
    } catch (const zip::ErrorZip& e) {
      error = e.what();
    }
    if (caso.motivo.empty()) {
      EXPECT_EQ(error, "");
      continue;
    }
    EXPECT_NE(error.find(base + "/a.zip"), std::string::npos) << error;
    EXPECT_NE(error.find(caso.motivo), std::string::npos) << error;
    EXPECT_EQ(Instantanea(base), antes);
    EXPECT_TRUE(Temporales(base).empty());
    if (caso.nombre != "enlace") {
      EXPECT_NO_THROW(ExtraerZip(base + "/a.zip", base + "/dest"));
    }
  }
}

// The central directory is enough to refuse a bomb, 3 GiB announced in a
// record of one byte, and an archive whose members would hold 600 MiB,
// with the bounds of the maker's archives: nothing is inflated.
TEST_F(ZipComun, UnaBombaSeRechazaPorSuDirectorioSinDescomprimirla) {
  CrearZipCrudo(Ruta("bomba.zip"), {{"Corvane/a.bin", "x", 3000000000u}, {"Corvane/b.h", "b"}}, false);
  CrearZipCrudo(Ruta("grande.zip"),
                {{"Corvane/a.bin", std::string(4u << 20, 'a'), 300u << 20},
                 {"Corvane/b.bin", std::string(2u << 20, 'b'), 300u << 20}},
                false);
  for (const char* archivo : {"bomba.zip", "grande.zip"}) {
    SCOPED_TRACE(archivo);
    try {
      ExtraerZip(Ruta(archivo), Ruta("dest"), zip::kLimitesComponente);
      ADD_FAILURE() << "extracted";
    } catch (const zip::ErrorZip& e) {
      EXPECT_NE(std::string(e.what()).find(archivo), std::string::npos) << e.what();
    }
    EXPECT_FALSE(plataforma::ExisteCarpeta(Ruta("dest")));
  }
}

// The central directory is read in blocks of 64 KiB: a record whose fixed
// part ends a block and whose name begins the next is still read whole,
// here a bomb's, which must be refused for its own sizes.
TEST_F(ZipComun, UnRegistroEntreDosBloquesDelDirectorioSeLeeEntero) {
  std::vector<ArchivoCrudo> archivos;
  auto relleno = [&archivos](int i, std::size_t largo) {
    std::string nombre = "Corvane/r" + std::to_string(10000 + i) + "_";
    archivos.push_back({nombre + std::string(largo - nombre.size(), 'x'), "x"});
  };
  // Records of 46 bytes and the name: 654 of 100 and one of 80 end at
  // 65,480, so the bomb's fixed part ends at 65,526 and its name crosses.
  for (int i = 0; i < 654; ++i) relleno(i, 54);
  relleno(654, 34);
  archivos.push_back({"Corvane/bomba.bin", "x", 3000000000u});
  // Enough after it that the next block overwrites where its record lay.
  for (int i = 655; i < 1400; ++i) relleno(i, 54);
  CrearZipCrudo(Ruta("a.zip"), archivos, false);
  try {
    ExtraerZip(Ruta("a.zip"), Ruta("dest"), zip::kLimitesComponente);
    ADD_FAILURE() << "extracted";
  } catch (const zip::ErrorZip& e) {
    EXPECT_NE(std::string(e.what()).find("\"Corvane/bomba.bin\" se expande"), std::string::npos) << e.what();
  }
  EXPECT_FALSE(plataforma::ExisteCarpeta(Ruta("dest")));
}

// Data is inflated into blocks of 1 MiB. A member a few bytes longer than
// whole blocks leaves its last bytes inside the inflater once the last of
// the compressed input is taken: that is a sound member, not data that
// ends early. Sizes on each side of one and two blocks, in data that
// compresses well and in data that barely does.
TEST_F(ZipComun, LosMiembrosQueCruzanUnBloqueDeSalidaSeExtraenEnteros) {
  std::string texto;
  for (int i = 0; texto.size() < (2u << 20) + 64; ++i) texto += "linea " + std::to_string(i * 7919 % 100003) + "\n";
  const std::size_t largos[] = {(1u << 20) - 1, 1u << 20, (1u << 20) + 1, (1u << 20) + 12, (2u << 20) + 5};
  std::vector<MiembroZip> miembros;
  for (std::size_t largo : largos) {
    miembros.push_back(ArchivoZip("Corvane/ceros" + std::to_string(largo), std::string(largo, '\0')));
    miembros.push_back(ArchivoZip("Corvane/texto" + std::to_string(largo), texto.substr(0, largo)));
  }
  CrearZip(Ruta("a.zip"), miembros);
  ASSERT_NO_THROW(ExtraerZip(Ruta("a.zip"), Ruta("dest")));
  for (const MiembroZip& m : miembros) {
    const std::string datos = Leer(Ruta("dest/" + m.nombre));
    EXPECT_TRUE(datos == m.contenido) << m.nombre << ": " << datos.size() << " bytes";
  }
}

// A name is always taken below the target, so a letter and ":" at its
// start are a drive only when a separator or nothing follows; otherwise
// ":" asks Windows for an alternate data stream, and the message says so.
TEST(NombresWindows, DosPuntosSinUnidadTienenSuPropioMotivo) {
  struct Caso {
    std::string nombre, motivo;
  };
  const std::string unidad = "ruta con letra de unidad", flujo = "flujo de datos alternativo";
  const std::vector<Caso> casos = {
      {"C:/x.txt", unidad}, {"c:\\x.txt", unidad}, {"C:", unidad},    {"c:x.txt", flujo},
      {"a:b", flujo},       {"dir/a:b", flujo},     {"ab:c.h", flujo}, {"a.txt:oculto", flujo},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    try {
      zip::ComprobarNombreWindows(caso.nombre);
      ADD_FAILURE() << "accepted";
    } catch (const zip::Rechazo& r) {
      EXPECT_NE(r.motivo.find(caso.motivo), std::string::npos) << r.motivo;
    }
  }
}

}  // namespace
}  // namespace kova::prueba
