// The machine's root: where the installer's fixed paths lead, and that every
// file and process function of the platform layer takes them there.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "entorno_prueba.h"
#include "plataforma/archivos.h"
#include "ini.h"
#include "plataforma/raiz.h"
#include "plataforma/simulacion.h"
#include "zip/zip.h"
#include "ejecutor.h"
#include "zip_prueba.h"

namespace kova::prueba {
namespace {

TEST(Raiz, DondeLlevaCadaRuta) {
  struct Caso {
    std::string raiz, camino, ruta;
  };
  const Caso casos[] = {
      {"", "/usr/bin/id", "/usr/bin/id"},
      {"/", "/usr/bin/id", "/usr/bin/id"},
      {"/tmp/m", "/usr/bin/id", "/tmp/m/usr/bin/id"},
      {"/tmp/m/", "/home/maria/.arduino15", "/tmp/m/home/maria/.arduino15"},
      {"/tmp/m", "/", "/tmp/m/"},
      // Already inside the root: a path that a program printed back.
      {"/tmp/m", "/tmp/m/usr/bin/arduino", "/tmp/m/usr/bin/arduino"},
      {"/tmp/m", "/tmp/m", "/tmp/m"},
      // Only whole folder names count as inside.
      {"/tmp/m", "/tmp/mas/x", "/tmp/m/tmp/mas/x"},
      // Relative paths stay relative to the working folder.
      {"/tmp/m", "installer/cv/a.zip", "installer/cv/a.zip"},
      {"/tmp/m", "C:\\Users\\maria", "C:\\Users\\maria"},
      {"/tmp/m", "", ""},
  };
  for (const Caso& caso : casos) {
    plataforma::SimularRaiz(caso.raiz);
    EXPECT_EQ(plataforma::RutaEnRaiz(caso.camino), caso.ruta) << caso.raiz << " " << caso.camino;
  }
  plataforma::SimularRaiz("");
}

bool ExisteEnLaMaquina(const std::string& camino) {
  struct stat st {};
  return lstat(camino.c_str(), &st) == 0;
}

// A test's folder stands in for the machine: everything the installer names
// by a fixed path is made, read, run and removed there, never in the
// machine's own folders.
class RaizDePrueba : public PruebaKova {
protected:
  const std::string base = "/opt/kova-raiz-prueba";
};

TEST_F(RaizDePrueba, CadaFuncionLlegaPorLaRaiz) {
  ASSERT_FALSE(ExisteEnLaMaquina(base));

  EXPECT_TRUE(plataforma::CrearCarpetas(base + "/datos/sub"));
  EXPECT_TRUE(plataforma::ExisteCarpeta(base + "/datos/sub"));
  plataforma::EscribirArchivo(base + "/datos/a.ini", "[Desktop Entry]\nExec=arduino\n");
  EXPECT_TRUE(plataforma::ExisteArchivo(base + "/datos/a.ini"));
  EXPECT_EQ(plataforma::LeerArchivo(base + "/datos/a.ini"), "[Desktop Entry]\nExec=arduino\n");
  EXPECT_EQ(IniArchivo(base + "/datos/a.ini").LeerTexto("Desktop Entry", "Exec", ""),
            "arduino");
  EXPECT_EQ(Leer(Ruta("opt/kova-raiz-prueba/datos/a.ini")), "[Desktop Entry]\nExec=arduino\n");

  CrearZip(Escribir(base + "/paquete.zip", ""), {ArchivoZip("lib/version.txt", "1.8.19\n")});
  zip::ExtraerZip(base + "/paquete.zip", base + "/ide");
  EXPECT_EQ(Leer(Ruta("opt/kova-raiz-prueba/ide/lib/version.txt")), "1.8.19\n");

  // The program and its working folder are reached there; its arguments
  // pass as written.
  FalsoDelSistema(base + "/bin/muestra", "pwd > '" + Ruta("pwd") + "'; echo \"$1\"");
  EXPECT_EQ(sisop::EjecutarYLeer(base + "/bin/muestra " + base).salida, base + "\n");
  EXPECT_EQ(sisop::EjecutarProceso(base + "/bin/muestra", true, true).ultimoCodigo, 0);
  EXPECT_EQ(Leer(Ruta("pwd")), Ruta("opt/kova-raiz-prueba/bin") + "\n");

  EXPECT_TRUE(plataforma::BorrarArchivo(base + "/paquete.zip"));
  EXPECT_TRUE(plataforma::BorrarDebajo(base + "/ide", "lib"));
  EXPECT_TRUE(plataforma::BorrarCarpeta(base + "/datos"));
  EXPECT_FALSE(ExisteEnLaMaquina(Ruta("opt/kova-raiz-prueba/datos")));
  EXPECT_TRUE(ExisteEnLaMaquina(Ruta("opt/kova-raiz-prueba/ide")));
  EXPECT_FALSE(ExisteEnLaMaquina(base));
}

}  // namespace
}  // namespace kova::prueba
