// The IDE builds Linux users install from their software stores, laid out
// as Snap and Flatpak lay them out, and the IDE tarball's own install.sh:
// each found, its version, preferences, sketchbook and start command read
// from its own places.
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "arduinoide.h"
#include "entorno_prueba.h"
#include "interfaz_guion.h"
#include "plataforma/archivos.h"
#include "sisop.h"

namespace kova::prueba {

namespace {

using arduinoide::Empaquetado;

// The application id names the app's folder, its exported launcher and its desktop entry, so paths
// built from it in the helpers and in the expected values agree.
const char* const kApp = "cc.arduino.arduinoide";

// The helpers lay files out on disk through DelSistema, while most expected values are bare system
// paths such as "/snap/arduino/current/". A result that carries the test folder's prefix therefore
// fails, except for the tarball, whose real place is the test folder.
class IdesDeLinux : public PruebaKova {
protected:
  void SetUp() override {
    PruebaKova::SetUp();
    // Set after the base SetUp so that the searches take the Linux road whatever machine runs the
    // test.
    sisop::sisOpActual = sisop::soLinux;
    casa = DelSistema("/home/usuario");
  }

  // The target is stored as written: a relative one is resolved from the link's own folder.
  // symlink creates no parent folders and refuses a name already taken, so the folders are made
  // first and a second call for the same link fails the test.
  void Enlazar(const std::string& destino, const std::string& enlace) {
    plataforma::CrearCarpetas(plataforma::CarpetaDe(enlace));
    ASSERT_EQ(symlink(destino.c_str(), enlace.c_str()), 0) << enlace;
  }

  void Asociar(const std::string& entrada) { FalsoDelSistema("/usr/bin/xdg-mime", "echo '" + entrada + "'"); }

  // Exec is written as given: quotes and field codes such as %U are up to the caller, because
  // reading them is part of what the cases check.
  void Entrada(const std::string& camino, const std::string& exec) {
    Escribir(DelSistema(camino), "[Desktop Entry]\nName=Arduino IDE\nExec=" + exec + "\n");
  }

  // The folder is mapped into the test's system, but the sketchbook is written bare, as the IDE
  // itself would record it.
  void Preferencias(const std::string& carpeta, const std::string& sketchbook) {
    Escribir(DelSistema(carpeta) + "/preferences.txt", "editor.font=x\nsketchbook.path=" + sketchbook + "\n");
  }

  // Snap "arduino", revision 85: the command a link to the snap program,
  // the snap's tree and the user's snap folder each reached through a
  // "current" link.
  void Snap() {
    FalsoDelSistema("/usr/bin/snap", "exit 0");
    // Relative, so it stays inside the test's tree: from /snap/bin, "../.." is that tree's root.
    // An absolute /usr/bin/snap would lead to the real machine's.
    Enlazar("../../usr/bin/snap", DelSistema("/snap/bin/arduino"));
    Escribir(DelSistema("/snap/arduino/85/arduino"), "#!/bin/sh\n", 0755);
    Escribir(DelSistema("/snap/arduino/85/lib/version.txt"), "1.8.19\n");
    Escribir(DelSistema("/snap/arduino/85/meta/snap.yaml"), "name: arduino\nversion: 1.8.19\n");
    Enlazar("85", DelSistema("/snap/arduino/current"));
    // Written under revision 85 but expected under "current", since the search goes through the
    // link. The sketchbook inside names 85 and is expected unchanged.
    Preferencias("/home/usuario/snap/arduino/85/.arduino15", "/home/usuario/snap/arduino/85/Arduino");
    Enlazar("85", casa + "/snap/arduino/current");
    // The command is the third word: "env" and an assignment come before it, and the assignment's
    // value is itself a path, one that must not be taken for the program.
    Entrada("/var/lib/snapd/desktop/applications/arduino_arduino.desktop",
            "env BAMF_DESKTOP_FILE_HINT=/var/lib/snapd/desktop/applications/arduino_arduino.desktop "
            "/snap/bin/arduino");
  }

  // The app in a Flatpak installation: its files (the IDE under Arduino/)
  // through the "current/active" links, its exported launcher and entry.
  void Flatpak(const std::string& instalacion) {
    const std::string app = instalacion + "/app/" + kApp;
    Escribir(DelSistema(app + "/x86_64/stable/abc/files/Arduino/lib/version.txt"), "1.8.19\n");
    Escribir(DelSistema(app + "/x86_64/stable/abc/files/Arduino/arduino"), "#!/bin/sh\n", 0755);
    // Two links make the stable path: "current" leads to x86_64/stable and "active" there to abc,
    // so current/active/files is x86_64/stable/abc/files.
    Enlazar("x86_64/stable", DelSistema(app + "/current"));
    Enlazar("abc", DelSistema(app + "/x86_64/stable/active"));
    Escribir(DelSistema(instalacion + "/exports/bin/" + kApp), "#!/bin/sh\nexec /usr/bin/flatpak run cc.arduino.arduinoide \"$@\"\n", 0755);
    // Exec starts flatpak, not the IDE, so the IDE's folder cannot come from the program's path.
    // The tests expect the app's files folder and the exported launcher instead.
    Entrada(instalacion + "/exports/share/applications/" + kApp + ".desktop",
            "/usr/bin/flatpak run --branch=stable --arch=x86_64 --command=arduino --file-forwarding " +
                std::string(kApp) + " @@ %F @@");
    // The association is made here, unlike in Snap and Tarball, whose cases choose between PATH
    // and an entry.
    Asociar(std::string(kApp) + ".desktop");
  }

  // The IDE tarball unpacked in /opt and its install.sh run: a link in
  // /usr/local/bin, a desktop entry whose Exec names the program, quoted.
  std::string Tarball() {
    const std::string ide = Ruta("opt/arduino-1.8.19") + "/";
    Escribir(ide + "arduino", "#!/bin/sh\n", 0755);
    Escribir(ide + "lib/version.txt", "1.8.19\n");
    // Writing the entry associates nothing: the case that wants it calls Asociar, and the PATH
    // case leaves it unused.
    Entrada("/home/usuario/.local/share/applications/arduino-arduinoide.desktop", "\"" + ide + "arduino\"");
    return ide;
  }

  std::string casa;
};

TEST_F(IdesDeLinux, CadaEmpaquetadoSeEncuentraYSeLeeEnSusPropiosLugares) {
  struct Caso {
    const char* nombre;
    // A function, so the files are laid out after the case's own SetUp and not while the table is
    // being built.
    std::function<void()> preparar;
    Empaquetado empaquetado;
    std::string carpeta, comando, preferencias, sketchbook;
  };
  const std::string sistema = "/var/lib/flatpak", usuario = "/home/usuario/.local/share/flatpak";
  const std::string flatpakSistema = sistema + "/app/" + kApp + "/current/active/files/Arduino/";
  // The tarball's folder lies in each case's own test folder.
  const std::string tarball = "{tmp}/opt/arduino-1.8.19/";
  // Replaces the five characters of "{tmp}" with the test folder at the moment of the call. The
  // table is built once, before the cases renew their folders, so a path fixed there could be out
  // of date. Texts without the mark come back unchanged.
  auto enTmp = [&](const std::string& texto) {
    std::string resultado = texto;
    if (resultado.starts_with("{tmp}")) resultado.replace(0, 5, tmp);
    return resultado;
  };
  // A link on PATH is treated in two ways: install.sh's is followed to the tarball's folder, while
  // the snap's, which ends at the snap program, must stay /snap/bin/arduino as the start command.
  const Caso casos[] = {
      {"snap on PATH",
       [&] {
         Snap();
         Variable("PATH", Path({binFalso, DelSistema("/snap/bin"), DelSistema("/usr/bin")}));
       },
       Empaquetado::Snap, "/snap/arduino/current/", "/snap/bin/arduino",
       "/home/usuario/snap/arduino/current/.arduino15/preferences.txt", "/home/usuario/snap/arduino/85/Arduino"},
      {"snap through its desktop entry",
       [&] {
         Snap();
         Asociar("arduino_arduino.desktop");
       },
       Empaquetado::Snap, "/snap/arduino/current/", "/snap/bin/arduino",
       "/home/usuario/snap/arduino/current/.arduino15/preferences.txt", "/home/usuario/snap/arduino/85/Arduino"},
      {"system flatpak",
       [&] {
         Flatpak(sistema);
         Preferencias("/home/usuario/.arduino15", "/home/usuario/Arduino");
       },
       Empaquetado::Flatpak, flatpakSistema, sistema + "/exports/bin/" + kApp,
       "/home/usuario/.arduino15/preferences.txt", "/home/usuario/Arduino"},
      {"user flatpak",
       [&] {
         Flatpak(usuario);
         Preferencias("/home/usuario/.arduino15", "/home/usuario/Arduino");
       },
       Empaquetado::Flatpak, usuario + "/app/" + kApp + "/current/active/files/Arduino/",
       usuario + "/exports/bin/" + kApp, "/home/usuario/.arduino15/preferences.txt", "/home/usuario/Arduino"},
      {"flatpak without home access",
       [&] {
         Flatpak(sistema);
         // No preferences are written in ~/.arduino15 here, so the file must be found in the app's
         // own folder under .var/app.
         Preferencias("/home/usuario/.var/app/cc.arduino.arduinoide/.arduino15", "/home/usuario/.var/Arduino");
       },
       Empaquetado::Flatpak, flatpakSistema, sistema + "/exports/bin/" + kApp,
       "/home/usuario/.var/app/cc.arduino.arduinoide/.arduino15/preferences.txt", "/home/usuario/.var/Arduino"},
      {"install.sh's link on PATH",
       [&] {
         Tarball();
         Enlazar(enTmp(tarball) + "arduino", DelSistema("/usr/local/bin/arduino"));
         Variable("PATH", Path({binFalso, DelSistema("/usr/local/bin"), DelSistema("/usr/bin")}));
         Preferencias("/home/usuario/.arduino15", "/home/usuario/Arduino");
       },
       Empaquetado::Propio, tarball, tarball + "arduino", "/home/usuario/.arduino15/preferences.txt",
       "/home/usuario/Arduino"},
      {"install.sh's desktop entry, quoted",
       [&] {
         Tarball();
         Asociar("arduino-arduinoide.desktop");
         Preferencias("/home/usuario/.arduino15", "/home/usuario/Arduino");
       },
       Empaquetado::Propio, tarball, tarball + "arduino", "/home/usuario/.arduino15/preferences.txt",
       "/home/usuario/Arduino"},
      {"entry in a folder of XDG_DATA_DIRS",
       [&] {
         Tarball();
         // Outside the home and unquoted, with a trailing %U that must not reach the start
         // command. Tarball's own entry is also there, but the association names this one.
         Entrada("/opt/datos/applications/otro-arduino.desktop", enTmp(tarball) + "arduino %U");
         Variable("XDG_DATA_DIRS", "/opt/datos:/usr/share");
         Asociar("otro-arduino.desktop");
         Preferencias("/home/usuario/.arduino15", "/home/usuario/Arduino");
       },
       Empaquetado::Propio, tarball, tarball + "arduino", "/home/usuario/.arduino15/preferences.txt",
       "/home/usuario/Arduino"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    // Each case gets a fresh system; otherwise files from earlier cases could be found first, and
    // Enlazar would fail on links that already exist. The calls stay paired: gtest's SetUp
    // precedes the first TearDown here, and its TearDown follows the last SetUp.
    TearDown();
    SetUp();
    caso.preparar();

    // The three searches fill the same arduinoide::ide in turn: the packaging found decides where
    // the preferences lie, and the sketchbook is read from them.
    arduinoide::BuscarArduino();
    arduinoide::BuscarPreferencias("");
    arduinoide::BuscarSketchbook();

    const arduinoide::IdeArduino& ide = arduinoide::ide;
    EXPECT_TRUE(ide.arduinoEncontrado);
    EXPECT_EQ(ide.empaquetado, caso.empaquetado);
    EXPECT_EQ(ide.arduinoDir, enTmp(caso.carpeta));
    EXPECT_EQ(ide.arduinoVersion, "1.8.19");
    EXPECT_EQ(arduinoide::ComandoDelIde(), enTmp(caso.comando));
    EXPECT_EQ(ide.preferencesFile, caso.preferencias);
    EXPECT_EQ(ide.sketchbookDir, caso.sketchbook);
  }
}

// A Flatpak entry whose app has no files in either installation (removed,
// its entry left behind) is no IDE, and its launcher is never taken for
// the IDE's folder.
TEST_F(IdesDeLinux, FlatpakSinArchivosNoEsUnIde) {
  Flatpak("/var/lib/flatpak");
  // Only the app's files go; the launcher, the entry and the association under "exports" remain
  // and still point to it.
  plataforma::BorrarCarpeta(DelSistema("/var/lib/flatpak/app"));
  arduinoide::BuscarArduino();
  EXPECT_FALSE(arduinoide::ide.arduinoEncontrado);
  EXPECT_EQ(arduinoide::ide.arduinoDir, "");
}

TEST_F(IdesDeLinux, ElPermisoUsbDelSnapSegunSusConexiones) {
  struct Caso {
    const char* nombre;
    std::optional<std::string> conexiones;  // what "snap connections arduino" prints; nullopt: no snap program
    std::string snap;
    std::string orden;
  };
  const std::string cabecera = "Interface    Plug              Slot        Notes\n";
  // A "-" in the Slot column means unconnected and gives the command; ":raw-usb" there gives "".
  // Without a snap program the state is unknown and the command is still given. The last row's
  // plug is unconnected like the first's, so its empty result is due to the name "x;y" alone.
  const Caso casos[] = {
      {"not connected", cabecera + "raw-usb      arduino:raw-usb   -           -\n", "arduino",
       "snap connect arduino:raw-usb"},
      {"connected", cabecera + "raw-usb      arduino:raw-usb   :raw-usb    manual\n", "arduino", ""},
      {"no such plug", cabecera + "home         arduino:home      :home       -\n", "arduino", ""},
      {"no snap program", std::nullopt, "arduino", "snap connect arduino:raw-usb"},
      {"a name that is no snap's", cabecera + "raw-usb      x;y:raw-usb   -   -\n", "x;y", ""},
  };
  for (const Caso& caso : casos) {
    if (caso.conexiones) {
      Escribir("conexiones", *caso.conexiones);
      // Answers just "connections" with this snap's name; for other arguments it prints nothing
      // and exits with failure.
      FalsoDelSistema("/usr/bin/snap", "[ \"$1 $2\" = \"connections " + caso.snap + "\" ] && cat '" +
                                           Ruta("conexiones") + "'");
    } else {
      // The cases share one test folder, so the program left by the previous one has to be
      // removed.
      QuitarDelSistema("/usr/bin/snap");
    }
    EXPECT_EQ(sisop::OrdenPendienteRawUsb(caso.snap), caso.orden) << caso.nombre;
  }
}

// Asked with a window: a box says why, then the privilege tool connects
// the interface; without any tool, a box names the command.
TEST_F(IdesDeLinux, ConectarRawUsbPideElPasswordOIndicaLaOrden) {
  Escribir("conexiones", "raw-usb  arduino:raw-usb  -  -\n");
  FalsoDelSistema("/usr/bin/snap", "[ \"$1\" = connections ] && cat '" + Ruta("conexiones") + "'");
  const std::string porque =
      "Arduino IDE está instalado como Snap: necesita permiso para usar los puertos USB.\r"
      "A continuación se pedirá el password para darle ese permiso.\r";
  // Starts with no privilege tool at all, so each step below offers exactly the one it installs.
  for (const char* herramienta : {"/usr/bin/gksudo", "/usr/bin/gksu", "/usr/bin/pkexec"}) QuitarDelSistema(herramienta);

  // Records one argument per line. Three lines show that pkexec gets the program's full path and
  // its arguments separately.
  FalsoDelSistema("/usr/bin/pkexec", "printf '%s\\n' \"$@\" > '" + Ruta("pkexec") + "'");
  sisop::ConectarRawUsb("arduino");
  EXPECT_EQ(Leer(Ruta("pkexec")), "/usr/bin/snap\nconnect\narduino:raw-usb\n");

  QuitarDelSistema("/usr/bin/pkexec");
  // gksu gets the whole command as a single argument, hence one line in its record. The earlier
  // pkexec connected nothing, so the listing still shows the plug unconnected and the permission
  // is asked for again.
  FalsoDelSistema("/usr/bin/gksu", "printf '%s\\n' \"$@\" > '" + Ruta("gksu") + "'");
  sisop::ConectarRawUsb("arduino");
  EXPECT_EQ(Leer(Ruta("gksu")), "snap connect arduino:raw-usb\n");

  QuitarDelSistema("/usr/bin/gksu");
  sisop::ConectarRawUsb("arduino");
  // Three calls give four boxes: the reason comes each time, before a tool is tried, and the last
  // call, with no tool left, adds the command to run by hand.
  EXPECT_EQ(guion.Cajas(), (std::vector<Caja>{{"", porque, {Boton::Ok}},
                                               {"", porque, {Boton::Ok}},
                                               {"", porque, {Boton::Ok}},
                                               {"", "Debe ejecutar como administrador:\rsnap connect arduino:raw-usb", {Boton::Ok}}}));
}

}  // namespace

}  // namespace kova::prueba
