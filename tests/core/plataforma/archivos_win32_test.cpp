// The file layer over the wide Win32 calls.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <functional>
#include <thread>

#include "enlaces_win32.h"
#include "entorno_prueba.h"
#include "entorno_prueba_plataforma.h"
#include "plataforma/archivos.h"
#include "plataforma/entorno.h"
#include "plataforma/proceso.h"
#include "plataforma/raiz.h"
#include "plataforma/comun_win32.h"
#include "plataforma/simulacion.h"

using namespace kova;
using kova::prueba::BorrarConUnix;
using kova::prueba::Leer;
using kova::prueba::PruebaKova;
using plataforma::Ancho;

namespace {

// Runs the plataforma file calls against real files and folders under Ruta() and checks both what
// they report and what is left on disk. The base fixture adds a directory listing, so a test can
// compare a folder's whole contents and notice leftovers. The derived fixture builds a tree
// holding links to an outside folder before each test, then checks that removals and writes leave
// that folder alone. Where Windows and Wine differ on links, the expected results branch on
// BajoWine().
class ArchivosWindows : public PruebaKova {
protected:
  // Names come back sorted, so they can be compared with a literal list whatever order the file
  // system uses. A folder that cannot be listed also gives an empty list, so an empty result does
  // not prove that the folder exists.
  std::vector<std::string> Contenido(const std::string& carpeta) {
    std::vector<std::string> nombres;
    WIN32_FIND_DATAW datos;
    // This call already delivers the first entry, hence the do-while: a plain while on
    // FindNextFileW would lose it.
    HANDLE h = FindFirstFileW(Ancho(carpeta + "\\*").c_str(), &datos);
    if (h == INVALID_HANDLE_VALUE) return nombres;
    do {
      std::string nombre = plataforma::Utf8(datos.cFileName);
      if (nombre != "." && nombre != "..") nombres.push_back(nombre);
    } while (FindNextFileW(h, &datos));
    FindClose(h);
    std::sort(nombres.begin(), nombres.end());
    return nombres;
  }
};

TEST_F(ArchivosWindows, NombresNoAsciiDeIdaYVuelta) {
  // The literal is split after \xB1 because the "a" that follows is a hex digit and would be taken
  // into the escape. The path also mixes both slash kinds.
  const std::string carpeta = Ruta("\xC3\xB1" "and\xC3\xBA/\xE5\xAD\x90/m\xC3\xADo");
  ASSERT_TRUE(plataforma::CrearCarpetas(carpeta));
  EXPECT_TRUE(plataforma::ExisteCarpeta(carpeta));
  // The last character lies outside the 16-bit range, so its four UTF-8 bytes become a surrogate
  // pair in the wide name.
  const std::string archivo = carpeta + "\\ca\xC3\xB1" "a \xF0\x9F\x98\x80.txt";
  plataforma::EscribirArchivo(archivo, "l\xC3\xADnea\r\n");
  EXPECT_TRUE(plataforma::ExisteArchivo(archivo));
  EXPECT_FALSE(plataforma::ExisteCarpeta(archivo));
  EXPECT_EQ(plataforma::LeerArchivo(archivo), "l\xC3\xADnea\r\n");
  EXPECT_EQ(Contenido(carpeta), std::vector<std::string>{"ca\xC3\xB1" "a \xF0\x9F\x98\x80.txt"});
  EXPECT_TRUE(plataforma::BorrarCarpeta(Ruta("\xC3\xB1" "and\xC3\xBA")));
  EXPECT_FALSE(plataforma::ExisteCarpeta(Ruta("\xC3\xB1" "and\xC3\xBA")));
}

TEST_F(ArchivosWindows, CaminosMasLargosQueElLimiteClasico) {
  // Each round adds 24 characters, so the path ends between 400 and 423, well past the classic
  // 260, while each added name stays far below the 255 allowed for one component. From 40
  // characters, 15 rounds give exactly 400.
  std::string carpeta = Ruta("largo");
  while (carpeta.size() < 400) carpeta += "\\carpeta-de-nombre-largo";
  ASSERT_TRUE(plataforma::CrearCarpetas(carpeta));
  plataforma::EscribirArchivo(carpeta + "/dato.txt", "x");
  EXPECT_TRUE(plataforma::ExisteArchivo(carpeta + "/dato.txt"));
  EXPECT_EQ(plataforma::LeerArchivo(carpeta + "/dato.txt"), "x");
  EXPECT_TRUE(plataforma::BorrarCarpeta(Ruta("largo")));
  EXPECT_FALSE(plataforma::ExisteCarpeta(Ruta("largo")));
}

// Read-only files and folders go too, as a user's own files do on Linux.
TEST_F(ArchivosWindows, BorraArbolesConArchivosYCarpetasDeSoloLectura) {
  // Windows refuses to delete a file while its read-only attribute is set, so the removals below
  // succeed only if that attribute is dealt with first.
  Escribir("copia/a.txt", "a");
  Escribir("copia/sub/b.txt", "b", 0444);
  prueba::sistema::FijarModo(Ruta("copia/sub"), 0555);
  Escribir("copia/otra/c.txt", "c", 0444);
  EXPECT_TRUE(plataforma::BorrarDebajo(Ruta("copia"), "otra/c.txt"));
  EXPECT_TRUE(Contenido(Ruta("copia/otra")).empty());
  // The same call now fails because the file is gone; an empty relative path fails too, rather
  // than standing for the root itself.
  EXPECT_FALSE(plataforma::BorrarDebajo(Ruta("copia"), "otra/c.txt"));
  EXPECT_FALSE(plataforma::BorrarDebajo(Ruta("copia"), ""));
  EXPECT_TRUE(plataforma::BorrarCarpeta(Ruta("copia")));
  EXPECT_FALSE(plataforma::ExisteCarpeta(Ruta("copia")));

  Escribir("solo.txt", "s", 0444);
  EXPECT_TRUE(plataforma::BorrarArchivo(Ruta("solo.txt")));
  EXPECT_FALSE(plataforma::ExisteArchivo(Ruta("solo.txt")));
  // A folder is not a file.
  plataforma::CrearCarpetas(Ruta("carpeta"));
  EXPECT_FALSE(plataforma::BorrarArchivo(Ruta("carpeta")));
  EXPECT_TRUE(plataforma::ExisteCarpeta(Ruta("carpeta")));
}

// Devices open like files under Windows, but are none: nothing may block
// reading one.
TEST_F(ArchivosWindows, LosDispositivosNoSonArchivos) {
  // With an extension, "nul.txt" still names the device under the classic Win32 rules, so
  // comparing only the bare name would miss it.
  for (const char* dispositivo : {"NUL", "CON", "nul.txt", "\\\\.\\NUL"}) {
    EXPECT_FALSE(plataforma::ExisteArchivo(dispositivo)) << dispositivo;
    EXPECT_FALSE(plataforma::ExisteCarpeta(dispositivo)) << dispositivo;
  }
  // Some cannot even be opened here (no console, no serial port): an
  // error either way, never a read.
  for (const char* dispositivo : {"CON", "com1", "\\\\.\\NUL"}) {
    EXPECT_THROW(plataforma::LeerArchivo(dispositivo), plataforma::ErrorES) << dispositivo;
  }
  try {
    plataforma::LeerArchivo("NUL");
    // Without this line, a read that throws nothing would let the test pass.
    ADD_FAILURE() << "NUL was read";
  } catch (const plataforma::ErrorES& e) {
    EXPECT_EQ(std::string(e.what()), plataforma::kNoRegular);
  }
}

// What is read is capped: the settings and the IDE's files are small.
TEST_F(ArchivosWindows, LeerTieneUnLimite) {
  // One byte over the limit is refused, and exactly the limit is still read in full, so the bound
  // is inclusive.
  std::string grande = Escribir("grande.ini", std::string(plataforma::kLimiteLectura + 1, 'x'));
  try {
    plataforma::LeerArchivo(grande);
    ADD_FAILURE() << "a file beyond the limit was read";
  } catch (const plataforma::ErrorES& e) {
    EXPECT_EQ(std::string(e.what()), plataforma::kDemasiadoGrande);
  }
  std::string justo = Escribir("justo.ini", std::string(plataforma::kLimiteLectura, 'x'));
  EXPECT_EQ(plataforma::LeerArchivo(justo).size(), plataforma::kLimiteLectura);
}

TEST_F(ArchivosWindows, ErroresConElTextoDelSistema) {
  try {
    plataforma::LeerArchivo(Ruta("no-existe.txt"));
    ADD_FAILURE() << "no error";
  } catch (const plataforma::ErrorES& e) {
    // The expected text comes from TextoError because system messages vary with the Windows
    // language.
    EXPECT_EQ(std::string(e.what()), plataforma::TextoError(ERROR_FILE_NOT_FOUND));
  }
  const std::string texto = plataforma::TextoError(ERROR_ACCESS_DENIED);
  EXPECT_FALSE(texto.empty());
  EXPECT_NE(texto.back(), '\n');
  EXPECT_TRUE(plataforma::NoExiste(Ruta("no-existe.txt")));
  // A missing parent folder gives ERROR_PATH_NOT_FOUND, not ERROR_FILE_NOT_FOUND; both must count
  // as absent.
  EXPECT_TRUE(plataforma::NoExiste(Ruta("no-existe/tampoco.txt")));
  EXPECT_FALSE(plataforma::NoExiste(Escribir("hay.txt", "")));
}

TEST_F(ArchivosWindows, EscribirSobreLoQueNoSePuedeNoDejaRestos) {
  Escribir("fijo/protegido.txt", "antes", 0444);
  EXPECT_THROW(plataforma::EscribirArchivo(Ruta("fijo/protegido.txt"), "despues"), plataforma::ErrorES);
  EXPECT_EQ(Leer(Ruta("fijo/protegido.txt")), "antes");
  plataforma::CrearCarpetas(Ruta("fijo/carpeta.txt"));
  EXPECT_THROW(plataforma::EscribirArchivo(Ruta("fijo/carpeta.txt"), "x"), plataforma::ErrorES);
  // The exact list matters: a temporary file left by either failed write would appear here.
  EXPECT_EQ(Contenido(Ruta("fijo")), (std::vector<std::string>{"carpeta.txt", "protegido.txt"}));
  plataforma::EscribirArchivo(Ruta("fijo/nuevo.txt"), "uno");
  plataforma::EscribirArchivo(Ruta("fijo/nuevo.txt"), "dos");
  EXPECT_EQ(Leer(Ruta("fijo/nuevo.txt")), "dos");
}


class EnlacesWindows : public ArchivosWindows {
protected:
  void SetUp() override {
    ArchivosWindows::SetUp();
    // Drops any simulated answer about Wine, since the expectations below depend on BajoWine().
    plataforma::SimularWine(std::nullopt);
    Escribir("fuera/f.txt", "del usuario");
    Escribir("fuera/sub/g.txt", "tambien");
    Escribir("copia/a.txt", "a");
    Escribir("copia/sub/b.txt", "b");
    // The targets are relative to the folder holding the link, so "../fuera" is the sibling of
    // "copia". Windows keeps folder links and file links apart, hence the last argument.
    KOVA_ENLACE("../fuera", Ruta("copia/enlace-carpeta"), true);
    KOVA_ENLACE("../fuera/f.txt", Ruta("copia/enlace-archivo"), false);
  }

  // What this test's links leave behind, Wine cannot remove safely; a Unix
  // program can.
  void TearDown() override {
    // Goes before the base TearDown, while the tree is still in place; after a failed test this
    // step is skipped.
    if (plataforma::BajoWine() && !HasFailure()) BorrarConUnix(Ruta("copia"));
    ArchivosWindows::TearDown();
  }

  // Looks at two depths, so it catches a removal that entered the linked folder as well as a write
  // that went through the file link.
  void EsperarFueraIntacta() {
    EXPECT_EQ(Leer(Ruta("fuera/f.txt")), "del usuario");
    EXPECT_EQ(Leer(Ruta("fuera/sub/g.txt")), "tambien");
  }
};

// On Windows a link is removed as a link. Wine cannot remove a Unix link
// without removing what it points to, so there links stay, and the
// removal says it failed.
TEST_F(EnlacesWindows, BorrarNuncaEntraPorUnEnlace) {
  const bool bajoWine = plataforma::BajoWine();
  EXPECT_EQ(plataforma::BorrarCarpeta(Ruta("copia")), !bajoWine);
  EsperarFueraIntacta();
  const std::vector<std::string> quedan = {"enlace-archivo", "enlace-carpeta"};
  // On Windows the folder itself is gone, which Contenido also reports as an empty list. Under
  // Wine just the two links remain: a link that cannot be removed does not stop the rest from
  // going.
  EXPECT_EQ(Contenido(Ruta("copia")), bajoWine ? quedan : std::vector<std::string>{});
  EXPECT_FALSE(plataforma::ExisteArchivo(Ruta("copia/a.txt")));
}

TEST_F(EnlacesWindows, UnEnlaceComoRaizNoSeSigue) {
  const bool bajoWine = plataforma::BajoWine();
  // Nothing below a link is reached, whatever the system.
  EXPECT_FALSE(plataforma::BorrarDebajo(Ruta("copia/enlace-carpeta"), "f.txt"));
  // Here the link is a middle component rather than the root, at one and two levels above the
  // file.
  EXPECT_FALSE(plataforma::BorrarDebajo(Ruta("copia"), "enlace-carpeta/f.txt"));
  EXPECT_FALSE(plataforma::BorrarDebajo(Ruta("copia"), "enlace-carpeta/sub/g.txt"));
  EXPECT_EQ(plataforma::BorrarArchivo(Ruta("copia/enlace-archivo")), !bajoWine);
  EsperarFueraIntacta();
  // Tried under Wine alone, where the refusal leaves the folder link in place for the
  // BorrarCarpeta call that follows.
  if (bajoWine) {
    EXPECT_FALSE(plataforma::BorrarArchivo(Ruta("copia/enlace-carpeta")));
    EsperarFueraIntacta();
  }
  EXPECT_EQ(plataforma::BorrarCarpeta(Ruta("copia/enlace-carpeta")), !bajoWine);
  EsperarFueraIntacta();
}

TEST_F(EnlacesWindows, EscribirReemplazaElEnlaceSinEscribirAtraves) {
  plataforma::EscribirArchivo(Ruta("copia/enlace-archivo"), "nuevo");
  // Reading would give "nuevo" even if the write had gone through the link; the check after it
  // tells the cases apart, as fuera/f.txt would then no longer hold "del usuario".
  EXPECT_EQ(Leer(Ruta("copia/enlace-archivo")), "nuevo");
  EsperarFueraIntacta();
}

}  // namespace
