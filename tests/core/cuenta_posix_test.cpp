// The account the installer works for: the process's own user, never the
// one USER or HOME may name, and nothing run from where someone else can
// write.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>

#include "arbol.h"
#include "bitacora.h"
#include "entorno_prueba.h"
#include "instalacion.h"
#include "montaje.h"
#include "plataforma/archivos.h"
#include "plataforma/carpetas.h"
#include "plataforma/cerrojo.h"
#include "plataforma/proceso.h"
#include "plataforma/simulacion.h"
#include "plataforma/usuario.h"
#include "secuencia.h"

namespace kova::prueba {

namespace {

// An id no account of the test machine has.
constexpr uid_t kOtroUsuario = 61999;

class CasaDelProceso : public PruebaKova {
protected:
  void SetUp() override {
    PruebaKova::SetUp();
    // The platform's own answer, read against the real machine.
    plataforma::SimularUsuario(std::nullopt);
    plataforma::SimularRaiz("");
  }
  std::string BaseDeDatos() { return plataforma::UsuarioDeLaPlataforma().casa; }
};

TEST_F(CasaDelProceso, HomeSoloCuandoEsUnaCarpetaPropia) {
  Variable("HOME", std::nullopt);
  const std::string propia = plataforma::UsuarioDeLaPlataforma().casa;
  ASSERT_FALSE(propia.empty());
  const std::string mia = Ruta("mia");
  plataforma::CrearCarpetas(mia);
  struct Caso {
    const char* nombre;
    std::optional<std::string> home;
    std::string casa;
  };
  const Caso casos[] = {
      {"own folder", mia, mia},
      {"own folder with a slash at the end", mia + "/", mia},
      {"unset", std::nullopt, propia},
      {"relative", "mia", propia},
      {"missing", Ruta("no-existe"), propia},
      {"a file", Escribir("archivo", ""), propia},
  };
  for (const Caso& caso : casos) {
    Variable("HOME", caso.home);
    EXPECT_EQ(plataforma::UsuarioDeLaPlataforma().casa, caso.casa) << caso.nombre;
  }
}

// su keeps the calling user's HOME: a root process must not take it.
TEST_F(CasaDelProceso, HomeDeOtroUsuarioNoCuenta) {
  KOVA_SOLO_ROOT();
  const std::string ajena = Ruta("ajena");
  plataforma::CrearCarpetas(ajena);
  ASSERT_EQ(chown(ajena.c_str(), kOtroUsuario, kOtroUsuario), 0);
  Variable("HOME", std::nullopt);
  const std::string propia = BaseDeDatos();
  Variable("HOME", ajena);
  EXPECT_EQ(BaseDeDatos(), propia);
}

class ProgramaDeConfianza : public PruebaKova {
protected:
  // Starts `programa` and tells how the start went: 0 when it ran.
  int Arrancar(const std::string& programa) {
    plataforma::Arranque arranque;
    arranque.programa = programa;
    arranque.argumentos = {programa};
    arranque.capturar = true;
    return plataforma::Lanzar(arranque).errorArranque;
  }
  std::string Script(const std::string& carpeta, unsigned modoCarpeta) {
    const std::string programa = Escribir(carpeta + "/programa", "#!/bin/sh\n: > '" + Ruta("corrio") + "'\n", 0755);
    EXPECT_EQ(chmod(Ruta(carpeta).c_str(), modoCarpeta), 0);
    return programa;
  }
};

TEST_F(ProgramaDeConfianza, SoloDeCarpetasQueNadieMasPuedeCambiar) {
  struct Caso {
    const char* nombre;
    unsigned modoCarpeta;
    int error;
  };
  const Caso casos[] = {
      {"own folder", 0755, 0},
      {"sticky folder everyone writes (as /tmp)", 01777, 0},
      {"folder everyone writes", 0777, EACCES},
      {"folder the group writes", 0775, EACCES},
  };
  for (const Caso& caso : casos) {
    plataforma::BorrarArchivo(Ruta("corrio"));
    const std::string programa = Script(std::string("c-") + std::to_string(caso.modoCarpeta), caso.modoCarpeta);
    EXPECT_EQ(Arrancar(programa), caso.error) << caso.nombre;
    EXPECT_EQ(plataforma::ExisteArchivo(Ruta("corrio")), caso.error == 0) << caso.nombre;
  }
  // A program that everyone may rewrite, in a folder of the user's own.
  const std::string abierto = Escribir("propia/abierto", "#!/bin/sh\n: > '" + Ruta("corrio") + "'\n", 0777);
  ASSERT_EQ(chmod(abierto.c_str(), 0777), 0);
  plataforma::BorrarArchivo(Ruta("corrio"));
  EXPECT_EQ(Arrancar(abierto), EACCES);
  EXPECT_FALSE(plataforma::ExisteArchivo(Ruta("corrio")));
}

// A link in an open folder is resolved once and its target started: the
// link can be swapped afterwards, the target's folders cannot.
TEST_F(ProgramaDeConfianza, UnEnlaceEnUnaCarpetaAbiertaLlevaAlProgramaQueSeComprobo) {
  const std::string programa = Script("propia", 0755);
  plataforma::CrearCarpetas(Ruta("abierta"));
  ASSERT_EQ(chmod(Ruta("abierta").c_str(), 0777), 0);
  ASSERT_EQ(symlink(programa.c_str(), Ruta("abierta/enlace").c_str()), 0);
  EXPECT_EQ(Arrancar(Ruta("abierta/enlace")), 0);
  EXPECT_TRUE(plataforma::ExisteArchivo(Ruta("corrio")));
}

TEST_F(ProgramaDeConfianza, UnProgramaDeOtroUsuarioNoCorre) {
  KOVA_SOLO_ROOT();
  const std::string programa = Script("ajena", 0755);
  ASSERT_EQ(chown(programa.c_str(), kOtroUsuario, kOtroUsuario), 0);
  EXPECT_EQ(Arrancar(programa), EACCES);
  EXPECT_FALSE(plataforma::ExisteArchivo(Ruta("corrio")));
}

// A login script runs the installer as root with a student's USER and
// HOME, the way su passes them; the student's preferences name a third
// user's sketchbook. Root works in its own home only.
class RootConUsuarioAjeno : public Secuencia {
protected:
  void SetUp() override {
    Secuencia::SetUp();
    // The student's preferences (the test's home) lead to another user's
    // sketchbook, which holds a library of theirs.
    otro = Ruta("home/otro/Arduino");
    Escribir(otro + "/libraries/Corvane/propio.h", "// de otro\n");
    EscribirPreferencias(otro);
    plataforma::SimularUsuario(plataforma::Usuario{"0", "root", "/root"});
    maquina.Preferencias(Ruta("root"), Ruta("root/Arduino"));
  }
  std::string otro;
};

TEST_F(RootConUsuarioAjeno, InstalaEnLaCuentaDeRootSinTocarLaDelAlumnoNiLaDeOtro) {
  const Arbol alumno = Instantanea(casa), ajeno = Instantanea(Ruta("home/otro"));
  EXPECT_EQ(instalacion::EjecutarInstalacion(ajustes), instalacion::Resultado::Continuar);
  EXPECT_EQ(guion.log.back(), "Instalación terminada OK.");
  const std::vector<std::string> esperadas = {
      "-- Ejecutando como root: se instala solo en la cuenta de root (/root). Para otro usuario, "
      "ejecute el instalador como ese usuario.",
      "-- OK preferencias ubicado en /root/.arduino15/preferences.txt",
      "-- OK sketchbook ubicado en " + Ruta("root/Arduino")};
  for (const std::string& linea : esperadas) {
    EXPECT_NE(std::find(guion.log.begin(), guion.log.end(), linea), guion.log.end()) << linea;
  }
  EXPECT_TRUE(plataforma::ExisteArchivo(Ruta("root/Arduino/libraries/Corvane/src/Corvane.h")));
  EXPECT_TRUE(plataforma::ExisteArchivo(Ruta("root/.local/state/kova-installer/instalacion.log")));
  EXPECT_EQ(Instantanea(casa), alumno);
  EXPECT_EQ(Instantanea(Ruta("home/otro")), ajeno);
}

// Root's own preferences may name someone else's sketchbook too: it is
// left alone, and the run says why it failed.
TEST_F(RootConUsuarioAjeno, UnSketchbookDeOtroUsuarioNoSeToca) {
  KOVA_SOLO_ROOT();
  ASSERT_EQ(chown(Ruta("home/otro").c_str(), kOtroUsuario, kOtroUsuario), 0);
  ASSERT_EQ(chown(otro.c_str(), kOtroUsuario, kOtroUsuario), 0);
  maquina.Preferencias(Ruta("root"), otro);
  const Arbol ajeno = Instantanea(Ruta("home/otro"));
  EXPECT_EQ(instalacion::EjecutarInstalacion(ajustes), instalacion::Resultado::Fallar);
  const std::vector<std::string> fin(guion.log.end() - 3, guion.log.end());
  EXPECT_EQ(fin, (std::vector<std::string>{"-- OK sketchbook ubicado en " + otro,
                                           "-- El sketchbook pertenece a otro usuario: no se modificará.",
                                           "ERROR : La instalación ha fallado."}));
  EXPECT_EQ(Instantanea(Ruta("home/otro")), ajeno);
}

class UnaInstalacionALaVez : public Secuencia {};

// A second run while one holds the user's turn (a double click, a login
// script and the user) changes nothing, ends postponed and leaves the
// saved log to the run that is working.
TEST_F(UnaInstalacionALaVez, LaSegundaSePostergaSinTocarNada) {
  const std::string estado = plataforma::CarpetaEstadoInstalador();
  ASSERT_TRUE(bitacora::MotivoParaNoUsar(estado).empty());
  bool ocupado = false;
  const auto turno = plataforma::Cerrojo::Tomar(estado + "instalacion.lock", ocupado);
  ASSERT_TRUE(turno);
  const Arbol antes = Instantanea(Ruta());
  EXPECT_EQ(instalacion::EjecutarInstalacion(ajustes), instalacion::Resultado::Postergar);
  EXPECT_EQ(guion.log, (std::vector<std::string>{"-- Ya hay otra instalación de KOVA Installer en curso para este usuario.",
                                                 "Deberá hacer esta instalación en otro momento."}));
  EXPECT_EQ(Instantanea(Ruta()), antes);
}

TEST_F(UnaInstalacionALaVez, ElTurnoSeDevuelveAlTerminar) {
  EXPECT_EQ(instalacion::EjecutarInstalacion(ajustes), instalacion::Resultado::Continuar);
  bool ocupado = true;
  EXPECT_TRUE(plataforma::Cerrojo::Tomar(plataforma::CarpetaEstadoInstalador() + "instalacion.lock", ocupado));
  EXPECT_FALSE(ocupado);
}

// The state folder must be the user's own and closed to others, or nothing
// is kept there: another user could read the log, or put a link in its
// place.
TEST(CarpetaDeEstado, SoloUnaCarpetaPropiaYCerradaAOtros) {
  struct Caso {
    const char* nombre;
    unsigned modoPadre;
    unsigned modoCarpeta;
    bool sirve;
  };
  const Caso casos[] = {
      {"own, closed", 0755, 0700, true},
      {"in a sticky folder everyone writes", 01777, 0700, true},
      {"in a folder everyone writes", 0777, 0700, false},
      {"open to everyone", 0755, 0777, false},
      {"open to its group", 0755, 0770, false},
  };
  char plantilla[] = "/tmp/kova-estado-XXXXXX";
  ASSERT_NE(mkdtemp(plantilla), nullptr);
  const std::string base = plantilla;
  for (const Caso& caso : casos) {
    const std::string padre = base + "/" + std::to_string(&caso - casos);
    const std::string carpeta = padre + "/kova-installer/";
    plataforma::CrearCarpetas(carpeta);
    ASSERT_EQ(chmod(carpeta.c_str(), caso.modoCarpeta), 0);
    ASSERT_EQ(chmod(padre.c_str(), caso.modoPadre), 0);
    EXPECT_EQ(bitacora::MotivoParaNoUsar(carpeta).empty(), caso.sirve) << caso.nombre;
    EXPECT_EQ(bitacora::Guardar(carpeta, "log\n"), caso.sirve) << caso.nombre;
    EXPECT_EQ(plataforma::ExisteArchivo(carpeta + "instalacion.log"), caso.sirve) << caso.nombre;
  }
  plataforma::BorrarCarpeta(base);
}

TEST(CarpetaDeEstado, UnaCarpetaDeOtroUsuarioNoSirve) {
  KOVA_SOLO_ROOT();
  char plantilla[] = "/tmp/kova-estado-XXXXXX";
  ASSERT_NE(mkdtemp(plantilla), nullptr);
  const std::string carpeta = std::string(plantilla) + "/kova-installer/";
  plataforma::CrearCarpetas(carpeta);
  ASSERT_EQ(chown(carpeta.c_str(), kOtroUsuario, kOtroUsuario), 0);
  EXPECT_FALSE(bitacora::Guardar(carpeta, "log\n"));
  EXPECT_FALSE(plataforma::ExisteArchivo(carpeta + "instalacion.log"));
  plataforma::BorrarCarpeta(plantilla);
}

}  // namespace

}  // namespace kova::prueba
