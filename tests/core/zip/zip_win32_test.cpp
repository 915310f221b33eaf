// The extractor over the wide Win32 calls: the same staged, verified swap as
// on Linux, with Windows' own refusals of names, the read-only attribute in
// place of modes, and the earlier copy renamed aside (Windows cannot
// exchange two names) and never lost.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "arbol.h"
#include "enlaces_win32.h"
#include "entorno_prueba.h"
#include "entorno_prueba_plataforma.h"
#include "plataforma/archivos.h"
#include "plataforma/comun_win32.h"
#include "plataforma/entorno.h"
#include "plataforma/simulacion.h"
#include "zip/restos.h"
#include "zip/zip.h"
#include "zip_hostiles.h"
#include "zip_prueba.h"

namespace kova::prueba {
namespace {

using plataforma::Ancho;
using zip::ErrorZip;
using zip::ExtraerZip;

DWORD Atributos(const std::string& camino) { return GetFileAttributesW(Ancho(camino).c_str()); }
bool SoloLectura(const std::string& camino) { return Atributos(camino) & FILE_ATTRIBUTE_READONLY; }
bool EsCarpeta(const std::string& camino) {
  const DWORD a = Atributos(camino);
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

// Modification time in seconds since 1970, as the archive keeps it.
time_t Hora(const std::string& camino) {
  WIN32_FILE_ATTRIBUTE_DATA datos;
  if (!GetFileAttributesExW(Ancho(camino).c_str(), GetFileExInfoStandard, &datos)) return -1;
  const ULONGLONG t = (static_cast<ULONGLONG>(datos.ftLastWriteTime.dwHighDateTime) << 32) |
                      datos.ftLastWriteTime.dwLowDateTime;
  return static_cast<time_t>(t / 10000000 - 11644473600ULL);
}

std::vector<std::string> Nombres(const std::string& carpeta) {
  std::vector<std::string> nombres;
  for (const auto& [rel, desc] : Instantanea(carpeta)) nombres.push_back(rel);
  return nombres;
}

// Holds a file or folder open the way a program that uses it does: it can
// be neither removed nor renamed, nor can anything above it.
class EnUso {
public:
  explicit EnUso(const std::string& camino)
      : h_(CreateFileW(Ancho(camino).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                       OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr)) {}
  EnUso(const EnUso&) = delete;
  EnUso& operator=(const EnUso&) = delete;
  ~EnUso() { Soltar(); }
  bool abierto() const { return h_ != INVALID_HANDLE_VALUE; }
  void Soltar() {
    if (h_ != INVALID_HANDLE_VALUE) CloseHandle(h_);
    h_ = INVALID_HANDLE_VALUE;
  }

private:
  HANDLE h_;
};

// The extractor behaves the same under Wine; the tests ask the real
// answer only to know what Wine cannot do.
class ZipWindows : public PruebaKova {
protected:
  void SetUp() override {
    PruebaKova::SetUp();
    plataforma::SimularWine(std::nullopt);
  }
};

TEST_F(ZipWindows, ExtraeCadaMiembroConContenidoHoraYSoloLectura) {
  const time_t vieja = 700000000;  // 1992
  const std::string grande(3u << 20, 'g');
  const std::string nino = "ni\xC3\xB1o \xE5\xAD\x90";
  std::string zip = Ruta("paquete.zip");
  CrearZip(zip, {CarpetaZip("Corvane/", 0755, vieja), ArchivoZip("Corvane/src/Corvane.h", "#pragma once\n", 0644, vieja),
                 ArchivoZip("Corvane/solo.txt", "s", 0444), CarpetaZip("Corvane/ro/", 0555, vieja),
                 ArchivoZip("Corvane/ro/dato", "d", 0444), ArchivoZip("Corvane/" + nino + ".txt", nino),
                 [&] {
                   MiembroZip m = ArchivoZip("Corvane/grande.bin", grande);
                   m.comprimir = false;
                   return m;
                 }()});
  std::string dos = Ruta("dos.zip");
  CrearZip(dos, {ArchivoZip("Dos/escribible.txt", "e", 0644), ArchivoZip("Dos/fijo.txt", "f", 0444)},
           {std::nullopt, true});
  std::string destino = Ruta("Mis Sketches/nuevo/libraries");  // neither it nor its parent exist
  EXPECT_TRUE(ExtraerZip(zip, destino).empty()) << "nothing to replace in a new target";
  EXPECT_TRUE(ExtraerZip(dos, destino).empty());

  const std::string raiz = destino + "/Corvane";
  EXPECT_EQ(Leer(raiz + "/src/Corvane.h"), "#pragma once\n");
  EXPECT_EQ(Hora(raiz + "/src/Corvane.h"), vieja);
  EXPECT_FALSE(SoloLectura(raiz + "/src/Corvane.h"));
  EXPECT_TRUE(SoloLectura(raiz + "/solo.txt"));
  EXPECT_EQ(Hora(raiz + "/solo.txt"), kFechaZip);
  EXPECT_TRUE(SoloLectura(raiz + "/ro/dato"));
  EXPECT_FALSE(SoloLectura(raiz + "/ro")) << "folders keep no mode";
  EXPECT_EQ(Hora(raiz + "/ro"), vieja);
  EXPECT_EQ(Hora(raiz), vieja) << "set after its contents arrived and after the swap";
  EXPECT_EQ(Leer(raiz + "/" + nino + ".txt"), nino);
  EXPECT_TRUE(Leer(raiz + "/grande.bin") == grande);
  EXPECT_FALSE(SoloLectura(destino + "/Dos/escribible.txt"));
  EXPECT_TRUE(SoloLectura(destino + "/Dos/fijo.txt")) << "the DOS read-only attribute";
  EXPECT_EQ(Instantanea(destino).size(), 11u);
  EXPECT_TRUE(Temporales(Ruta()).empty());
}

// Each top-level entry of the archive replaces the one of the same name
// whole, read-only files and folders included, whatever the letter case
// of the earlier one; entries the archive does not name stay as they are.
TEST_F(ZipWindows, CadaEntradaSuperiorSeReemplazaEnteraYLasDemasQuedan) {
  Escribir("dest/corvane/viejo.h", "del usuario");
  Escribir("dest/corvane/ro/viejo.txt", "viejo", 0444);
  sistema::FijarModo(Ruta("dest/corvane/ro"), 0555);
  Escribir("dest/corvane/src/Corvane.h", "versión vieja", 0444);
  Escribir("dest/otro/archivo", "ajeno");
  Escribir("dest/suelto.txt", "viejo", 0444);
  const Arbol otro = Instantanea(Ruta("dest/otro"));
  std::string zip = Ruta("lib.zip");
  CrearZip(zip, {ArchivoZip("Corvane/src/Corvane.h", "versión nueva"), ArchivoZip("Corvane/src/nuevo.cpp", "nuevo"),
                 ArchivoZip("suelto.txt", "nuevo")});

  for (int vez = 0; vez < 2; ++vez) {
    SCOPED_TRACE(vez);
    auto reemplazadas = ExtraerZip(zip, Ruta("dest"));
    EXPECT_EQ(Nombres(Ruta("dest/Corvane")), (std::vector<std::string>{"/src", "/src/Corvane.h", "/src/nuevo.cpp"}));
    EXPECT_EQ(Leer(Ruta("dest/Corvane/src/Corvane.h")), "versión nueva");
    EXPECT_EQ(Leer(Ruta("dest/suelto.txt")), "nuevo");
    EXPECT_EQ(Instantanea(Ruta("dest/otro")), otro);
    ASSERT_EQ(reemplazadas.size(), 2u);
    EXPECT_EQ(reemplazadas[0].camino, Ruta("dest") + "/Corvane");
    EXPECT_EQ(reemplazadas[1].camino, Ruta("dest") + "/suelto.txt");
    EXPECT_TRUE(reemplazadas[0].borrada && reemplazadas[1].borrada);
    EXPECT_TRUE(Temporales(Ruta()).empty());
  }
  EXPECT_EQ(Nombres(Ruta("dest")).front(), "/Corvane") << "the archive's letter case";
}

// Only the entries named whole are replaced whole: another top-level
// folder of the archive keeps what the user has in it and the archive does
// not hold, read-only files and nested folders included; the archive's
// files replace the user's of the same name. Where the two disagree on
// folder versus file the archive is refused with the target as it was.
TEST_F(ZipWindows, OtraCarpetaDelArchivoConservaLoDelUsuario) {
  const time_t vieja = 700000000;
  Escribir("dest/Corvane/viejo.h", "del usuario");
  Escribir("dest/Otra/otra.h", "vieja");
  Escribir("dest/Otra/sub/mio.h", "mío");
  Escribir("dest/Otra/ejemplos/Mio/Mio.ino", "mi sketch", 0444);
  const std::string zip = Ruta("lib.zip");
  CrearZip(zip, {ArchivoZip("Corvane/src/Corvane.h", "nueva"), ArchivoZip("Otra/otra.h", "nueva"),
                 ArchivoZip("Otra/sub/suyo.h", "del archivo", 0644, vieja)});
  const zip::Enteras enteras{{"Corvane"}};

  ExtraerZip(zip, Ruta("dest"), {}, enteras);

  EXPECT_EQ(Nombres(Ruta("dest/Corvane")), (std::vector<std::string>{"/src", "/src/Corvane.h"}));
  EXPECT_EQ(Leer(Ruta("dest/Otra/otra.h")), "nueva");
  EXPECT_EQ(Leer(Ruta("dest/Otra/sub/suyo.h")), "del archivo");
  EXPECT_EQ(Leer(Ruta("dest/Otra/sub/mio.h")), "mío");
  EXPECT_EQ(Leer(Ruta("dest/Otra/ejemplos/Mio/Mio.ino")), "mi sketch");
  EXPECT_TRUE(SoloLectura(Ruta("dest/Otra/ejemplos/Mio/Mio.ino")));
  EXPECT_TRUE(Temporales(Ruta()).empty());

  for (const char* choque : {"Otra/sub/suyo.h/mio", "Otra/otra.h/mio"}) {
    SCOPED_TRACE(choque);
    plataforma::BorrarCarpeta(Ruta("dest/Otra"));
    Escribir("dest/Otra/mio.txt", "mío");
    Escribir(std::string("dest/") + choque, "mío");
    const Arbol antes = Instantanea(Ruta("dest"));
    EXPECT_THROW(ExtraerZip(zip, Ruta("dest"), {}, enteras), ErrorZip);
    EXPECT_EQ(Instantanea(Ruta("dest")), antes);
    EXPECT_TRUE(Temporales(Ruta()).empty());
  }
  plataforma::BorrarCarpeta(Ruta("dest/Otra"));
  Escribir("dest/Otra/sub", "un archivo donde el archivo trae una carpeta");
  EXPECT_THROW(ExtraerZip(zip, Ruta("dest"), {}, enteras), ErrorZip);
  EXPECT_EQ(Leer(Ruta("dest/Otra/sub")), "un archivo donde el archivo trae una carpeta");
}

// Every platform's hostile and damaged archives, Windows' own names, names
// that differ only in letter case, and (under Wine, which makes no links
// for Windows programs) an archive with a link.
TEST_F(ZipWindows, ArchivosHostilesODanadosNoCambianNada) {
  std::vector<CasoHostil> casos = CasosHostiles(32767);
  for (const NombreHostil& n : NombresHostilesWindows()) {
    casos.push_back({"nombre " + n.nombre, {ArchivoZip("bueno.txt", "x"), ArchivoZip(n.nombre, "malo")}, n.enMensaje});
  }
  casos.push_back({"solo difieren en mayúsculas", {ArchivoZip("Leeme.txt", "a"), ArchivoZip("LEEME.txt", "b")},
                   "LEEME.txt"});
  casos.push_back({"carpetas que solo difieren en mayúsculas",
                   {ArchivoZip("Docs/a.txt", "a"), ArchivoZip("docs/b.txt", "b")}, "docs/b.txt"});
  casos.push_back({"no ASCII que solo difiere en mayúsculas",
                   {ArchivoZip("\xC3\x91" "and\xC3\xBA/a", "a"), ArchivoZip("\xC3\xB1" "and\xC3\xBA/b", "b")},
                   "\xC3\xB1" "and\xC3\xBA/b"});
  if (plataforma::BajoWine()) {
    casos.push_back({"enlace simbólico", {ArchivoZip("a.txt", "a"), EnlaceZip("l", "a.txt")}, "l"});
  }
  ComprobarHostiles(*this, casos);
}

// An archive whose names use backslashes alone, as some Windows archivers
// write them, is read with them as separators.
TEST_F(ZipWindows, BarrasInvertidasComoUnicoSeparador) {
  CrearZip(Ruta("a.zip"), {ArchivoZip("Corvane\\src\\Corvane.h", "h")});
  ExtraerZip(Ruta("a.zip"), Ruta("dest"));
  EXPECT_EQ(Leer(Ruta("dest/Corvane/src/Corvane.h")), "h");
}

// A folder of the earlier copy that a program holds open cannot be moved
// aside: the error names it and the target is as it was, the entries
// already replaced put back. Once it is free, all are replaced.
TEST_F(ZipWindows, UnaCopiaEnUsoNoSeTocaYLasYaCambiadasVuelven) {
  Escribir("dest/A/viejo", "viejo A");
  Escribir("dest/B/viejo", "viejo B");
  std::string zip = Ruta("a.zip");
  CrearZip(zip, {ArchivoZip("A/nuevo", "nuevo"), ArchivoZip("B/nuevo", "nuevo"), ArchivoZip("C/nuevo", "nuevo")});
  const Arbol antes = Instantanea(Ruta("dest"));
  EnUso enUso(Ruta("dest/B"));
  ASSERT_TRUE(enUso.abierto());
  try {
    ExtraerZip(zip, Ruta("dest"));
    ADD_FAILURE() << "extracted over a folder in use";
  } catch (const ErrorZip& e) {
    EXPECT_NE(std::string(e.what()).find("miembro \"B\""), std::string::npos) << e.what();
  }
  EXPECT_EQ(Instantanea(Ruta("dest")), antes);
  EXPECT_TRUE(Temporales(Ruta()).empty());

  enUso.Soltar();
  ExtraerZip(zip, Ruta("dest"));
  EXPECT_EQ(Nombres(Ruta("dest")), (std::vector<std::string>{"/A", "/A/nuevo", "/B", "/B/nuevo", "/C", "/C/nuevo"}));
  EXPECT_TRUE(Temporales(Ruta()).empty());
}

// What a run that died between putting an earlier copy aside and putting
// the new one in leaves behind: its hidden staging folder, whose record
// names its target and the entries put aside, with the earlier copy inside.
void DejarResto(PruebaKova& p, const std::string& nombre, const std::string& destino) {
  if (!destino.empty()) {
    p.Escribir(nombre + "/" + zip::kRegistro,
               zip::TextoInicial(destino) + zip::TextoAparte({"Corvane", "suelto.txt"}));
  }
  p.Escribir(nombre + "/nuevo/Corvane/src/Corvane.h", "nuevo a medias");
  p.Escribir(nombre + "/anterior/Corvane/src/Corvane.h", "la copia anterior del usuario");
  p.Escribir(nombre + "/anterior/Corvane/ro.txt", "solo lectura", 0444);
  p.Escribir(nombre + "/anterior/suelto.txt", "suelto anterior");
}

// The next extraction beside the same target puts each earlier entry back
// where nothing took its place, then removes the leftover. Left alone: one
// that another run holds, one without a record that says where its
// entries belong, and folders named otherwise.
TEST_F(ZipWindows, LosRestosDeUnaExtraccionInterrumpidaDevuelvenLaCopiaAnterior) {
  const std::string destino = Ruta("sketchbook/libraries");
  Escribir("sketchbook/libraries/suelto.txt", "suelto nuevo");
  DejarResto(*this, "sketchbook/.kova-temporal-Ab12Cd", "libraries");
  DejarResto(*this, "sketchbook/.kova-temporal-EnUso9", "libraries");
  DejarResto(*this, "sketchbook/.kova-temporal-SinDst", "");
  Escribir("sketchbook/.kova-notas/archivo", "del usuario");
  EnUso enUso(Ruta("sketchbook/.kova-temporal-EnUso9"));
  ASSERT_TRUE(enUso.abierto());

  std::string zip = Ruta("a.zip");
  CrearZip(zip, {ArchivoZip("Otra/otra.h", "otra")});
  ExtraerZip(zip, destino);

  EXPECT_EQ(Leer(destino + "/Corvane/src/Corvane.h"), "la copia anterior del usuario");
  EXPECT_TRUE(SoloLectura(destino + "/Corvane/ro.txt"));
  EXPECT_EQ(Leer(destino + "/suelto.txt"), "suelto nuevo") << "what took its place stays";
  EXPECT_EQ(Leer(destino + "/Otra/otra.h"), "otra");
  EXPECT_FALSE(EsCarpeta(Ruta("sketchbook/.kova-temporal-Ab12Cd")));
  EXPECT_EQ(Leer(Ruta("sketchbook/.kova-temporal-EnUso9/anterior/suelto.txt")), "suelto anterior");
  EXPECT_EQ(Leer(Ruta("sketchbook/.kova-temporal-SinDst/anterior/Corvane/src/Corvane.h")),
            "la copia anterior del usuario");
  EXPECT_EQ(Leer(Ruta("sketchbook/.kova-notas/archivo")), "del usuario");
}

// A link of the user's where the archive has a top-level entry is
// replaced as a link: what it points to is never entered or changed.
// Wine shows a Unix link as what it points to, and renaming it there moves
// the user's folder: under Wine such an archive is refused, with nothing
// changed.
TEST_F(ZipWindows, UnEnlaceDelDestinoSeReemplazaSinSeguirlo) {
  Escribir("fuera/secreto", "intacto");
  Escribir("fuera/x", "del usuario");
  Escribir("dest/otro.txt", "queda");
  KOVA_ENLACE("../fuera", Ruta("dest/ajeno"), true);
  const Arbol fuera = Instantanea(Ruta("fuera"));
  const Arbol antes = Instantanea(Ruta("dest"));
  std::string zip = Ruta("a.zip");
  CrearZip(zip, {ArchivoZip("ajeno/x", "nuevo")});
  if (plataforma::BajoWine()) {
    try {
      ExtraerZip(zip, Ruta("dest"));
      ADD_FAILURE() << "a Unix link was replaced";
    } catch (const ErrorZip& e) {
      EXPECT_NE(std::string(e.what()).find("miembro \"ajeno\""), std::string::npos) << e.what();
    }
    EXPECT_EQ(Instantanea(Ruta("dest")), antes);
  } else {
    auto reemplazadas = ExtraerZip(zip, Ruta("dest"));
    EXPECT_EQ(Leer(Ruta("dest/ajeno/x")), "nuevo");
    EXPECT_EQ(Leer(Ruta("dest/otro.txt")), "queda");
    ASSERT_EQ(reemplazadas.size(), 1u);
    EXPECT_TRUE(reemplazadas[0].borrada);
  }
  EXPECT_EQ(Instantanea(Ruta("fuera")), fuera);
  EXPECT_TRUE(Temporales(Ruta()).empty());
  if (plataforma::BajoWine()) BorrarConUnix(Ruta("dest"));
}

}  // namespace
}  // namespace kova::prueba
