// The machine's root on Windows: drives are folders of the root.
#include <gtest/gtest.h>

#include "entorno_prueba.h"
#include "plataforma/archivos.h"
#include "plataforma/proceso.h"
#include "plataforma/raiz.h"
#include "plataforma/simulacion.h"
#include "ejecutor.h"

namespace kova::prueba {
namespace {

// Checks how Windows paths map into a simulated root, first as text over a table of cases, then
// through real calls that write, run and delete under a fixed C: path. The table test sets the
// root itself, while the second test relies on the one its fixture has in place and confirms
// results through Ruta.
TEST(RaizWindows, DondeLlevaCadaRuta) {
  struct Caso {
    std::string raiz, camino, ruta;
  };
  // The drive's colon is dropped and its letter becomes a folder, with case and separators kept:
  // "d:/datos/x.ini" gives "C:\t\m\d/datos/x.ini".
  const Caso casos[] = {
      {"", "C:\\Users\\maria", "C:\\Users\\maria"},
      {"C:\\t\\m", "C:\\Users\\maria", "C:\\t\\m\\C\\Users\\maria"},
      {"C:\\t\\m", "d:/datos/x.ini", "C:\\t\\m\\d/datos/x.ini"},
      {"C:\\t\\m", "C:", "C:\\t\\m\\C"},
      // On the working folder's drive.
      {"C:\\t\\m", "/bin/bash", "C:\\t\\m/bin/bash"},
      {"C:\\t\\m", "\\bin\\chmod", "C:\\t\\m\\bin\\chmod"},
      // Already inside the root, whatever the letter case or separator.
      {"C:\\t\\m", "C:\\t\\m\\C\\x", "C:\\t\\m\\C\\x"},
      {"C:\\t\\m", "c:/T/M/C/x", "c:/T/M/C/x"},
      {"C:\\t\\m", "C:\\t\\mas\\x", "C:\\t\\m\\C\\t\\mas\\x"},
      // Relative, network and device paths stay as they are.
      {"C:\\t\\m", "installer\\windows\\x.exe", "installer\\windows\\x.exe"},
      {"C:\\t\\m", "\\\\servidor\\compartida\\x", "\\\\servidor\\compartida\\x"},
      {"C:\\t\\m", "\\\\.\\NUL", "\\\\.\\NUL"},
      {"C:\\t\\m", "", ""},
  };
  for (const Caso& caso : casos) {
    plataforma::SimularRaiz(caso.raiz);
    EXPECT_EQ(plataforma::RutaEnRaiz(caso.camino), caso.ruta) << caso.raiz << " " << caso.camino;
  }
  // The root is shared state, so it is emptied here; an empty root leaves paths unchanged.
  plataforma::SimularRaiz("");
}

// Every file and process function reaches a fixed path through the root.
TEST_F(PruebaKova, CadaFuncionLlegaPorLaRaiz) {
  const std::string base = "C:\\kova-raiz-prueba";
  EXPECT_TRUE(plataforma::CrearCarpetas(base + "\\datos\\sub"));
  EXPECT_TRUE(plataforma::ExisteCarpeta(base + "\\datos\\sub"));
  plataforma::EscribirArchivo(base + "\\datos\\a.txt", "uno");
  EXPECT_TRUE(plataforma::ExisteArchivo(base + "\\datos\\a.txt"));
  EXPECT_EQ(plataforma::LeerArchivo(base + "\\datos\\a.txt"), "uno");
  // Reads the same file by its mapped place, which shows that the write did not go to the real C:
  // folder.
  EXPECT_EQ(Leer(Ruta("C/kova-raiz-prueba/datos/a.txt")), "uno");

  ProgramaEn(base + "\\bin\\muestra.exe", Guion().AnotaCarpeta(Ruta("cwd.txt")).Imprime("hecho\n"));
  EXPECT_EQ(sisop::EjecutarYLeer(base + "\\bin\\muestra.exe " + base).salida, "hecho\n");
  // Both runs note their folder in cwd.txt, so the check below must follow this one, which starts
  // in the program's folder.
  sisop::EjecutarProceso(base + "\\bin\\muestra.exe", true, true);
  EXPECT_EQ(Leer(Ruta("cwd.txt")), plataforma::CaminoAbsoluto(Ruta("C/kova-raiz-prueba/bin")) + "\n");

  EXPECT_TRUE(plataforma::BorrarArchivo(base + "\\datos\\a.txt"));
  EXPECT_TRUE(plataforma::BorrarDebajo(base, "datos\\sub"));
  EXPECT_TRUE(plataforma::BorrarCarpeta(base + "\\bin"));
  // BorrarDebajo took only "sub"; its parent stays, though now empty.
  EXPECT_FALSE(plataforma::NoExiste(base + "\\datos"));
  EXPECT_TRUE(plataforma::NoExiste(base + "\\datos\\sub"));
  EXPECT_TRUE(plataforma::NoExiste(base + "\\bin"));
  EXPECT_FALSE(plataforma::ExisteCarpeta(Ruta("C/kova-raiz-prueba/bin")));
}

}  // namespace
}  // namespace kova::prueba
