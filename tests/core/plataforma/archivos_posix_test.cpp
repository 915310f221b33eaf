// The file layer: removal that never follows a link, not even one swapped
// in while it walks; reading only regular files of a sane size; writing
// that replaces a link instead of writing through it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/fanotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>

#include "arbol.h"
#include "entorno_prueba.h"
#include "montaje.h"
#include "plataforma/archivos.h"

namespace kova::prueba {
namespace {

using plataforma::BorrarCarpeta;

bool Existe(const std::string& camino) {
  struct stat st {};
  return lstat(camino.c_str(), &st) == 0;
}

unsigned Modo(const std::string& camino) {
  struct stat st {};
  return lstat(camino.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

using Archivos = PruebaKova;

// What an attacker who can write in the parent of `carpeta` does: the
// moment someone opens `carpeta`, a link to `victima` takes its place. The
// opening is held until the swap is done (a fanotify permission event,
// which needs root), so the swap lands right after it every time, however
// loaded the machine is.
class Cambiazo {
public:
  // The link is made beforehand at `preparado`, outside the tree being
  // removed, so that the exchange is one step.
  Cambiazo(const std::string& carpeta, const std::string& victima, const std::string& preparado)
      : carpeta_(carpeta), preparado_(preparado) {
    EXPECT_EQ(symlink(victima.c_str(), preparado_.c_str()), 0);
    avisos_ = fanotify_init(FAN_CLASS_CONTENT | FAN_CLOEXEC, O_RDONLY);
    EXPECT_GE(avisos_, 0) << "fanotify_init";
    if (avisos_ < 0) return;
    EXPECT_EQ(fanotify_mark(avisos_, FAN_MARK_ADD, FAN_OPEN_PERM | FAN_ONDIR, AT_FDCWD, carpeta.c_str()), 0);
    hilo_ = std::thread([this] { Esperar(); });
  }
  ~Cambiazo() {
    parar_ = true;
    if (hilo_.joinable()) hilo_.join();
    if (avisos_ >= 0) close(avisos_);
  }
  bool hecho() const { return hecho_; }

private:
  // Every opening is let through once answered; the first one after the
  // swap. The poll's time-out only lets the thread see that it must stop.
  void Esperar() {
    pollfd p{avisos_, POLLIN, 0};
    while (!parar_) {
      if (poll(&p, 1, 100) <= 0) continue;
      fanotify_event_metadata aviso{};
      if (read(avisos_, &aviso, sizeof aviso) != static_cast<ssize_t>(sizeof aviso)) continue;
      if (!hecho_) {
        hecho_ = renameat2(AT_FDCWD, carpeta_.c_str(), AT_FDCWD, preparado_.c_str(), RENAME_EXCHANGE) == 0;
      }
      const fanotify_response respuesta{aviso.fd, FAN_ALLOW};
      EXPECT_EQ(write(avisos_, &respuesta, sizeof respuesta), static_cast<ssize_t>(sizeof respuesta));
      if (aviso.fd >= 0) close(aviso.fd);
    }
  }

  std::string carpeta_, preparado_;
  int avisos_ = -1;
  std::atomic<bool> parar_{false}, hecho_{false};
  std::thread hilo_;
};

// Another local user who may write inside an earlier copy swaps one of its
// folders for a link to the installing user's documents right after the
// removal entered it. Every name in the folder also exists among the
// documents, so any look-up by path after the swap would hit them.
TEST_F(Archivos, BorrarCarpetaNoSigueUnEnlaceCambiadoDuranteElRecorrido) {
  KOVA_SOLO_ROOT();  // fanotify's permission events
  for (int i = 0; i < 3000; ++i) {
    std::string nombre = "f" + std::to_string(i);
    Escribir("documentos/" + nombre, "valioso");
    Escribir("copia/sub/" + nombre, "viejo");
  }
  Escribir("copia/otro.txt", "viejo");
  const Arbol antes = Instantanea(Ruta("documentos"));
  bool hecho = false;
  {
    Cambiazo cambiazo(Ruta("copia/sub"), Ruta("documentos"), Ruta("cambio"));
    BorrarCarpeta(Ruta("copia"));
    hecho = cambiazo.hecho();
  }
  ASSERT_TRUE(hecho) << "the link was never swapped in";
  EXPECT_EQ(Instantanea(Ruta("documentos")), antes);
  EXPECT_FALSE(Existe(Ruta("copia/otro.txt")));
}

// Links present from the start are removed as links; the user's own
// read-only folders are made writable and emptied; another user's
// read-only folder is left as it was, and the result says so. Run without
// root's overrides, as an ordinary user would.
TEST_F(Archivos, BorrarCarpetaQuitaEnlacesYCarpetasPropiasDeSoloLectura) {
  KOVA_SOLO_ROOT();  // a folder given to another user
  Escribir("fuera/valioso.txt", "no tocar");
  Escribir("copia/a.txt", "a");
  ASSERT_EQ(symlink(Ruta("fuera").c_str(), Ruta("copia/enlace-carpeta").c_str()), 0);
  ASSERT_EQ(symlink(Ruta("fuera/valioso.txt").c_str(), Ruta("copia/enlace-archivo").c_str()), 0);
  ASSERT_EQ(symlink("/nonexistent/kova", Ruta("copia/roto").c_str()), 0);
  Escribir("copia/ro/dato", "d", 0444);
  Escribir("copia/ro/cerrada/dentro", "x");
  ASSERT_EQ(chmod(Ruta("copia/ro/cerrada").c_str(), 0), 0);
  ASSERT_EQ(chmod(Ruta("copia/ro").c_str(), 0555), 0);
  Escribir("ajena/ro/dato", "de otro");
  ASSERT_EQ(chown(Ruta("ajena/ro").c_str(), 65534, 65534), 0);
  ASSERT_EQ(chmod(Ruta("ajena/ro").c_str(), 0555), 0);
  ASSERT_EQ(symlink(Ruta("fuera").c_str(), Ruta("enlace-inicial").c_str()), 0);
  const Arbol fuera = Instantanea(Ruta("fuera"));

  int fallas = SinPrivilegios([&] {
    return Fallas({BorrarCarpeta(Ruta("copia")), !Existe(Ruta("copia")),
                   !BorrarCarpeta(Ruta("ajena")), Modo(Ruta("ajena/ro")) == 0555,
                   Leer(Ruta("ajena/ro/dato")) == "de otro",
                   BorrarCarpeta(Ruta("enlace-inicial")), !Existe(Ruta("enlace-inicial"))});
  });
  EXPECT_EQ(fallas, 0);
  EXPECT_EQ(Instantanea(Ruta("fuera")), fuera);
}

// Only regular files are read, and only up to a sane size: a FIFO would
// block for ever and a device without end would fill memory. The reading
// runs in a child with a time limit, so that a hang fails the test.
TEST_F(Archivos, LeerArchivoSoloLeeArchivosRegularesDeTamanoSensato) {
  Escribir("normal.txt", "contenido");
  ASSERT_EQ(mkfifo(Ruta("fifo").c_str(), 0600), 0);
  ASSERT_EQ(symlink("/dev/zero", Ruta("ceros").c_str()), 0);
  ASSERT_EQ(truncate(Escribir("grande.txt", "").c_str(), (4 << 20) + 1), 0);
  Escribir("justo.txt", "");
  ASSERT_EQ(truncate(Ruta("justo.txt").c_str(), 4 << 20), 0);
  plataforma::CrearCarpetas(Ruta("carpeta"));
  struct Caso {
    std::string archivo, esperado;
  };
  const std::vector<Caso> casos = {
      {"normal.txt", "contenido"},
      {"justo.txt", std::string(4 << 20, '\0')},
      {"fifo", "error: Not a regular file"},
      {"ceros", "error: Not a regular file"},
      {"grande.txt", "error: File too large (more than 4 MiB)"},
      {"carpeta", "error: Is a directory"},
      {"falta", "error: No such file or directory"},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.archivo);
    int fallas = EnHijo(
        [&] {
          std::string leido;
          try {
            leido = plataforma::LeerArchivo(Ruta(caso.archivo));
          } catch (const plataforma::ErrorES& e) {
            leido = std::string("error: ") + e.what();
          }
          if (leido.size() < 200 && leido != caso.esperado) std::fprintf(stderr, "%s\n", leido.c_str());
          return Fallas({leido == caso.esperado});
        },
        10);
    EXPECT_EQ(fallas, 0);
  }
}

// A link where a file is to be written is replaced by the file; its target
// keeps what it held. A FIFO is refused without waiting for a reader.
TEST_F(Archivos, EscribirArchivoReemplazaUnEnlaceSinEscribirAtraves) {
  Escribir("fuera/valioso.txt", "no tocar");
  ASSERT_EQ(symlink(Ruta("fuera/valioso.txt").c_str(), Ruta("enlace.txt").c_str()), 0);
  ASSERT_EQ(symlink(Ruta("fuera/nuevo.txt").c_str(), Ruta("roto.txt").c_str()), 0);
  ASSERT_EQ(mkfifo(Ruta("fifo").c_str(), 0600), 0);
  const Arbol fuera = Instantanea(Ruta("fuera"));
  int fallas = EnHijo(
      [&] {
        plataforma::EscribirArchivo(Ruta("enlace.txt"), "nuevo");
        plataforma::EscribirArchivo(Ruta("roto.txt"), "nuevo");
        bool fifoRechazado = false;
        try {
          plataforma::EscribirArchivo(Ruta("fifo"), "nuevo");
        } catch (const plataforma::ErrorES&) {
          fifoRechazado = true;
        }
        struct stat st {};
        return Fallas({lstat(Ruta("enlace.txt").c_str(), &st) == 0 && S_ISREG(st.st_mode),
                       Leer(Ruta("enlace.txt")) == "nuevo", lstat(Ruta("roto.txt").c_str(), &st) == 0 &&
                       S_ISREG(st.st_mode), fifoRechazado});
      },
      10);
  EXPECT_EQ(fallas, 0);
  EXPECT_EQ(Instantanea(Ruta("fuera")), fuera);
}

}  // namespace
}  // namespace kova::prueba
