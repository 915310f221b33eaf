// The serial-port check on Linux, on machines laid out as the real ones
// are: brltty's own rules files (tests/datos/brltty), the package database,
// /sys and /dev of a connected CH340 or CP2102, sessions with and without
// "dialout". The check only ever adds lines and an offer.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "bitacora.h"
#include "entorno_prueba.h"
#include "instalacion.h"
#include "plataforma/archivos.h"
#include "plataforma/carpetas.h"
#include "sisop.h"

namespace kova::prueba {
namespace {

std::string ReglasReales(const std::string& nombre) { return Leer(std::string(KOVA_DATOS) + "/brltty/" + nombre); }

const char* const kReglas64 = "85-brltty-6.4.rules";
const char* const kGenericas65 = "90-brltty-usb-generic-6.5.rules";
const char* const kPropias65 = "90-brltty-usb-customized-6.5.rules";

TEST(ReglasDeBrltty, LosChipsDelKitQueCadaVersionReclama) {
  struct Caso {
    const char* archivo;
    std::vector<std::string> chips;
  };
  // 6.5 narrowed the generic entries: a CP210x with the maker string
  // "Silicon Labs" is still taken; a CH340 only behind a display's own hub.
  const Caso casos[] = {{kReglas64, {"CP2102", "CH340"}}, {kGenericas65, {"CP2102"}}, {kPropias65, {}}};
  for (const Caso& caso : casos) {
    const std::string reglas = ReglasReales(caso.archivo);
    ASSERT_FALSE(reglas.empty()) << caso.archivo;
    EXPECT_EQ(sisop::ChipsReclamados(reglas), caso.chips) << caso.archivo;
  }
  EXPECT_TRUE(sisop::ChipsReclamados("# ENV{PRODUCT}==\"1a86/7523/*\", GOTO=\"brltty_usb_run\"\n").empty());
  EXPECT_TRUE(sisop::ChipsReclamados("ENV{PRODUCT}==\"1a86/7523/*\", GOTO=\"otra_etiqueta\"\n").empty());
  EXPECT_EQ(sisop::ChipsReclamados("  ENV{PRODUCT}==\"67b/2303/*\", GOTO=\"brltty_usb_run\"\n"),
            std::vector<std::string>{"PL2303"});
}

// Every rule stays as brltty wrote it but the kit's chips' entries, which
// are commented out; real displays keep theirs.
TEST(ReglasDeBrltty, ElSustitutoSoloComentaLasEntradasDeLosChips) {
  const std::string original = ReglasReales(kReglas64);
  const std::string sustituto = sisop::ReglasSinLosChips(original, "/usr/lib/udev/rules.d/85-brltty.rules");
  EXPECT_TRUE(sisop::ChipsReclamados(sustituto).empty());
  const std::vector<std::string> antes = Lineas(original);
  std::vector<std::string> despues = Lineas(sustituto);
  ASSERT_GT(despues.size(), antes.size());
  const std::vector<std::string> cabecera(despues.begin(), despues.end() - static_cast<long>(antes.size()));
  for (const std::string& linea : cabecera) EXPECT_TRUE(linea.starts_with("# ")) << linea;
  EXPECT_NE(sustituto.find("/usr/lib/udev/rules.d/85-brltty.rules"), std::string::npos);
  despues.erase(despues.begin(), despues.begin() + static_cast<long>(cabecera.size()));
  std::vector<std::string> comentadas;
  for (std::size_t i = 0; i < antes.size(); ++i) {
    if (despues[i] == antes[i]) continue;
    EXPECT_EQ(despues[i], "# KOVA Installer: " + antes[i]);
    comentadas.push_back(antes[i]);
  }
  EXPECT_EQ(comentadas,
            (std::vector<std::string>{
                "ENV{PRODUCT}==\"10c4/ea60/*\", ENV{BRLTTY_BRAILLE_DRIVER}=\"mm,sk\", GOTO=\"brltty_usb_run\"",
                "ENV{PRODUCT}==\"1a86/7523/*\", ENV{BRLTTY_BRAILLE_DRIVER}=\"bm\", GOTO=\"brltty_usb_run\""}));
}

// A machine of the test's own (entorno_prueba.h) that the check reads.
class PuertoSerie : public PruebaKova {
protected:
  void SetUp() override {
    PruebaKova::SetUp();
    CasaFalsa();
    sisop::sisOpActual = sisop::soLinux;
    Sesion({20}, {20});
  }

  // What "id" says of this session and "id usuario" of the account.
  void Sesion(const std::vector<unsigned long>& sesion, const std::vector<unsigned long>& cuenta) {
    auto grupos = [](const std::vector<unsigned long>& ids) {
      std::string texto = "uid=1000(usuario) gid=1000(usuario) grupos=1000(usuario)";
      for (unsigned long id : ids) texto += "," + std::to_string(id) + (id == 20 ? "(dialout)" : "(otro)");
      return texto;
    };
    FalsoDelSistema("/usr/bin/id", "if [ $# -eq 0 ]; then echo '" + grupos(sesion) + "'; else echo '" +
                                       grupos(cuenta) + "'; fi");
  }

  void Brltty(const std::string& version, const std::map<std::string, std::string>& reglas) {
    Escribir("/var/lib/dpkg/status", "Package: adduser\nStatus: install ok installed\nVersion: 3.118\n\n"
                                     "Package: brltty\nStatus: install ok installed\nPriority: optional\n"
                                     "Version: " + version + "\nDescription: Access software for a blind person\n"
                                     " using a braille display\n\nPackage: zlib1g\nStatus: install ok installed\n"
                                     "Version: 1:1.2.13\n");
    for (const auto& [destino, fuente] : reglas) Escribir(destino, ReglasReales(fuente));
  }

  // A USB device at bus port `puerto` with these ids, and, when `tty` is
  // not empty, its serial node with that group and mode, as a connected
  // adapter appears in /sys and /dev.
  void Adaptador(const std::string& puerto, const std::string& vid, const std::string& pid,
                 const std::string& tty = "", gid_t grupo = 20, unsigned modo = 0660) {
    const std::string dispositivo = "/sys/devices/pci0000:00/0000:00:14.0/usb1/" + puerto;
    Escribir(dispositivo + "/idVendor", vid + "\n");
    Escribir(dispositivo + "/idProduct", pid + "\n");
    Enlace("../../../devices/pci0000:00/0000:00:14.0/usb1/" + puerto, "/sys/bus/usb/devices/" + puerto);
    Enlace("../../../devices/pci0000:00/0000:00:14.0/usb1/" + puerto + "/" + puerto + ":1.0",
           "/sys/bus/usb/devices/" + puerto + ":1.0");
    if (tty.empty()) return;
    Escribir(dispositivo + "/" + puerto + ":1.0/" + tty + "/port_number", "0\n");
    Enlace("../../../devices/pci0000:00/0000:00:14.0/usb1/" + puerto + "/" + puerto + ":1.0/" + tty,
           "/sys/class/tty/" + tty + "/device");
    const std::string nodo = Escribir("/dev/" + tty, "", modo);
    // Only root may give a file away; elsewhere the node keeps the test
    // user's group, which the session then names.
    if (chown(nodo.c_str(), static_cast<uid_t>(-1), grupo) != 0) grupoDelNodo_ = getgid();
  }

  void Enlace(const std::string& destino, const std::string& camino) {
    const std::string lugar = DelSistema(camino);
    std::filesystem::create_directories(std::filesystem::path(lugar).parent_path());
    std::filesystem::create_directory_symlink(destino, lugar);
  }

  std::vector<std::string> Verificar() {
    guion.log.clear();
    instalacion::VerificarPuertoSerie();
    return guion.log;
  }

  std::string Copia() const { return plataforma::CarpetaEstadoInstalador() + "85-brltty.rules"; }

  // The fake privilege tool notes its arguments, one a line, and does what
  // the script it is given would do, under the test's root.
  void Pkexec(bool copia) {
    Variable("KOVA_ARGUMENTOS", Ruta("pkexec-argumentos"));
    Variable("KOVA_RAIZ", tmp);
    FalsoDelSistema("/usr/bin/pkexec", std::string("printf '%s\\n' \"$@\" > \"$KOVA_ARGUMENTOS\"\n") +
                                           (copia ? "fuente=$5\n"
                                                    "case $fuente in \"$KOVA_RAIZ\"/*) ;; *) fuente=$KOVA_RAIZ$fuente ;; esac\n"
                                                    "mkdir -p \"$KOVA_RAIZ/etc/udev/rules.d\"\n"
                                                    "cp \"$fuente\" \"$KOVA_RAIZ$6\"\n"
                                                  : "exit 126\n"));
    ProgramaReal("/usr/bin/mkdir");
  }

  gid_t grupoDelNodo_ = 20;
};

const std::string kTitulo = "Verificando el puerto serie de la placa ...";
const std::string kSinPlaca =
    "-- No hay ninguna placa conectada: al conectarla aparecerá en el menú Herramientas > Puerto de Arduino IDE.";
const std::string kToma64 =
    "-- brltty 6.4-4ubuntu3 toma los adaptadores CP2102 y CH340 por líneas braille: con ellos la placa no "
    "tendrá puerto serie.";

std::string Orden(const std::string& copia) {
  return "-- Para que brltty no tome la placa, un administrador debe ejecutar: install -m 0644 '" + copia +
         "' '/etc/udev/rules.d/85-brltty.rules' && udevadm control --reload-rules";
}

// Ubuntu 22.04 with brltty 6.4 and a CH340 plugged in: brltty took it, so
// it has no tty. Unattended nobody is asked; the log says why and names
// the command, and the substitute waits in the state folder.
TEST_F(PuertoSerie, Brltty64DesatendidoDejaLaOrdenYElSustituto) {
  Brltty("6.4-4ubuntu3", {{"/usr/lib/udev/rules.d/85-brltty.rules", kReglas64}});
  Adaptador("1-2", "1a86", "7523");
  guion.desatendida = true;
  Pkexec(true);
  EXPECT_EQ(Verificar(), (std::vector<std::string>{kTitulo, kToma64, Orden(Copia()),
                                                   "-- Hay un adaptador CH340 conectado sin puerto serie: brltty "
                                                   "lo tomó."}));
  EXPECT_EQ(Leer(DelSistema(Copia())),
            sisop::ReglasSinLosChips(ReglasReales(kReglas64), "/usr/lib/udev/rules.d/85-brltty.rules"));
  EXPECT_TRUE(guion.Cajas().empty());
  EXPECT_FALSE(plataforma::ExisteArchivo(Ruta("pkexec-argumentos")));
}

// Asked and accepted: the privilege tool gets exactly the substitute and
// the reload, each path an argument of its own; the check then reads the
// file in place.
TEST_F(PuertoSerie, Brltty64AceptadoPoneElSustitutoConLaHerramienta) {
  Brltty("6.4-4ubuntu3", {{"/usr/lib/udev/rules.d/85-brltty.rules", kReglas64}});
  Adaptador("1-2", "1a86", "7523");
  Pkexec(true);
  guion.respuestasCajas.push_back(Boton::Ok);
  EXPECT_EQ(Verificar(), (std::vector<std::string>{kTitulo, kToma64,
                                                   "-- OK brltty ya no toma los adaptadores de la placa. "
                                                   "Desconecte y vuelva a conectar la placa.",
                                                   "-- Hay un adaptador CH340 conectado sin puerto serie: brltty "
                                                   "lo tomó."}));
  EXPECT_EQ(Lineas(Leer(Ruta("pkexec-argumentos"))),
            (std::vector<std::string>{"/bin/sh", "-c",
                                      "install -m 0644 \"$1\" \"$2\" && udevadm control --reload-rules", "sh",
                                      Copia(), "/etc/udev/rules.d/85-brltty.rules"}));
  ASSERT_EQ(guion.Cajas().size(), 1u);
  EXPECT_EQ(guion.Cajas()[0].titulo, "Puerto serie");
  // Read again, the machine's rules claim nothing any more.
  EXPECT_TRUE(sisop::ReglasDeBrlttyQueReclaman().empty());
}

TEST_F(PuertoSerie, Brltty64RechazadoOSinHerramientaDejaLaOrden) {
  Brltty("6.4-4ubuntu3", {{"/usr/lib/udev/rules.d/85-brltty.rules", kReglas64}});
  for (const Boton respuesta : {Boton::Cancel, Boton::Ok}) {
    Pkexec(false);
    guion.respuestasCajas.push_back(respuesta);
    EXPECT_EQ(Verificar(), (std::vector<std::string>{kTitulo, kToma64, Orden(Copia()), kSinPlaca}));
  }
  EXPECT_EQ(guion.Cajas().size(), 2u);
  EXPECT_FALSE(plataforma::ExisteArchivo(DelSistema("/etc/udev/rules.d/85-brltty.rules")));
}

// Rules that claim nothing: Debian 12's brltty 6.5 installs none, 6.5's
// own narrowed ones leave a CH340 alone, and an /etc file of the same name
// (the substitute, or a link to /dev/null) hides the packaged one.
TEST_F(PuertoSerie, ReglasQueNoReclamanNoDicenNada) {
  struct Caso {
    std::string nombre;
    std::function<void()> preparar;
  };
  const Caso casos[] = {
      {"Debian 12", [&] { Brltty("6.5-7+deb12u1", {}); }},
      {"6.5 propias", [&] {
         Brltty("6.5-1", {{"/usr/lib/udev/rules.d/90-brltty-usb-customized.rules", kPropias65}});
       }},
      {"sustituto en /etc", [&] {
         Brltty("6.4-4ubuntu3", {{"/usr/lib/udev/rules.d/85-brltty.rules", kReglas64}});
         Escribir("/etc/udev/rules.d/85-brltty.rules",
                  sisop::ReglasSinLosChips(ReglasReales(kReglas64), "/usr/lib/udev/rules.d/85-brltty.rules"));
       }},
      {"enmascarado", [&] {
         Brltty("6.4-4ubuntu3", {{"/lib/udev/rules.d/85-brltty.rules", kReglas64}});
         Enlace("/dev/null", "/etc/udev/rules.d/85-brltty.rules");
       }},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    std::filesystem::remove_all(DelSistema("/etc"));
    std::filesystem::remove_all(DelSistema("/usr/lib/udev"));
    std::filesystem::remove_all(DelSistema("/lib/udev"));
    caso.preparar();
    EXPECT_TRUE(sisop::ReglasDeBrlttyQueReclaman().empty());
    EXPECT_EQ(Verificar(), (std::vector<std::string>{kTitulo, kSinPlaca}));
  }
  EXPECT_TRUE(guion.Cajas().empty());
}

TEST_F(PuertoSerie, LaVersionDeBrlttySaleDeLaBaseDePaquetes) {
  EXPECT_EQ(sisop::VersionDeBrltty(), "");
  Brltty("6.4-4ubuntu3", {});
  EXPECT_EQ(sisop::VersionDeBrltty(), "6.4-4ubuntu3");
  Escribir("/var/lib/dpkg/status", "Package: brltty\nStatus: deinstall ok config-files\nVersion: 6.4-4\n");
  EXPECT_EQ(sisop::VersionDeBrltty(), "");
  // Without a brltty in the database the rules still speak for themselves.
  Escribir("/usr/lib/udev/rules.d/85-brltty.rules", ReglasReales(kReglas64));
  guion.desatendida = true;
  EXPECT_EQ(Verificar()[1], "-- brltty toma los adaptadores CP2102 y CH340 por líneas braille: con ellos la "
                            "placa no tendrá puerto serie.");
}

// A connected board by its node: usable with the session's groups; with
// "dialout" only in the account, a new login is what is missing.
TEST_F(PuertoSerie, LaPlacaConectadaSeNombraConSuPuerto) {
  Adaptador("1-2", "1a86", "7523", "ttyUSB0");
  Adaptador("1-3", "2341", "0043", "ttyACM0");  // a board with its own USB chip
  Sesion({grupoDelNodo_}, {grupoDelNodo_});
  EXPECT_EQ(Verificar(), (std::vector<std::string>{kTitulo, "-- OK placa conectada en /dev/ttyACM0",
                                                   "-- OK placa conectada en /dev/ttyUSB0"}));
  const std::vector<sisop::PuertoDeLaPlaca> puertos = sisop::BuscarPlacas().puertos;
  ASSERT_EQ(puertos.size(), 2u);
  EXPECT_EQ(puertos[1].chip, "CH340");
  EXPECT_EQ(puertos[0].chip, "");

  // The installer takes itself for user 1000 (CasaFalsa), who does not own
  // the nodes unless the test itself runs as 1000.
  if (getuid() == 1000) GTEST_SKIP() << "the nodes belong to the installer's own user id";
  Sesion({}, {grupoDelNodo_});
  EXPECT_EQ(Verificar(), (std::vector<std::string>{
                     kTitulo,
                     "-- El grupo dialout vale desde el próximo inicio de sesión: cierre la sesión y vuelva a "
                     "entrar para usar la placa.",
                     "-- Placa conectada en /dev/ttyACM0, pero este usuario todavía no puede usarla: cierre la "
                     "sesión y vuelva a entrar.",
                     "-- Placa conectada en /dev/ttyUSB0, pero este usuario todavía no puede usarla: cierre la "
                     "sesión y vuelva a entrar."}));
}

TEST_F(PuertoSerie, UnAdaptadorSinTtyNiBrlttySeNombra) {
  Adaptador("1-4", "10c4", "ea60");
  EXPECT_EQ(Verificar(), (std::vector<std::string>{kTitulo, "-- Hay un adaptador CP2102 conectado sin puerto "
                                                            "serie: desconéctelo y vuelva a conectarlo."}));
}

}  // namespace
}  // namespace kova::prueba
