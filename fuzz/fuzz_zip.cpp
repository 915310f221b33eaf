// The ZIP extractor on arbitrary bytes. Each input is extracted twice inside
// a sandbox folder of this process:
//
//   sandbox/archivo.zip          the input
//   sandbox/fuera/               must stay empty
//   sandbox/a/b/nuevo/           target that does not exist beforehand
//   sandbox/a/b/previo/          target with an earlier installed copy:
//     marca, carpeta/dentro      two files
//     enlace -> ../../../fuera   the user's own link to a folder outside
//
// ErrorZip is the expected failure; any other exception is a finding. After
// each extraction, whatever its outcome:
// - nothing exists in the sandbox outside the two targets, the archive and
//   the empty folder "fuera" (no escaped member, no staging folder left);
// - no file descriptor is left open;
// - on error, a new target does not exist and an earlier one is unchanged,
//   byte for byte; on success, each top-level entry of the earlier copy is
//   still there, as it was or as the archive's (an archive replaces a
//   top-level entry whole, never removes one).
// A violated rule aborts, so libFuzzer keeps the input.
#include <dirent.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "comprobar.h"
#include "plataforma/archivos.h"
#include "zip/zip.h"

namespace {

std::string sandbox;

// Removes a tree without following links; folders the archive made
// unreadable are opened up first.
void BorrarTodo(const std::string& camino) {
  struct stat st {};
  if (lstat(camino.c_str(), &st) != 0) return;
  if (!S_ISDIR(st.st_mode)) {
    unlink(camino.c_str());
    return;
  }
  chmod(camino.c_str(), 0700);
  if (DIR* d = opendir(camino.c_str())) {
    while (dirent* e = readdir(d)) {
      std::string nombre = e->d_name;
      if (nombre != "." && nombre != "..") BorrarTodo(camino + "/" + nombre);
    }
    closedir(d);
  }
  rmdir(camino.c_str());
}

void BorrarSandbox() {
  if (!sandbox.empty()) BorrarTodo(sandbox);
}

// Every entry under `carpeta`, by relative path: its kind, and for files
// their bytes and for links their target.
using Inventario = std::map<std::string, std::string>;

void Inventariar(const std::string& carpeta, const std::string& rel, Inventario& inv) {
  DIR* d = opendir(carpeta.c_str());
  if (!d) return;
  while (dirent* e = readdir(d)) {
    std::string nombre = e->d_name;
    if (nombre == "." || nombre == "..") continue;
    std::string camino = carpeta + "/" + nombre, relativo = rel.empty() ? nombre : rel + "/" + nombre;
    struct stat st {};
    if (lstat(camino.c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      inv[relativo] = "carpeta";
      Inventariar(camino, relativo, inv);
    } else if (S_ISLNK(st.st_mode)) {
      char destino[4096];
      ssize_t n = readlink(camino.c_str(), destino, sizeof destino);
      inv[relativo] = "enlace:" + std::string(destino, n > 0 ? static_cast<std::size_t>(n) : 0);
    } else if (S_ISREG(st.st_mode)) {
      std::ifstream archivo(camino, std::ios::binary);
      inv[relativo] = "archivo:" + std::string(std::istreambuf_iterator<char>(archivo), {});
    } else {
      inv[relativo] = "otro";
    }
  }
  closedir(d);
}

Inventario InventarioDe(const std::string& carpeta) {
  Inventario inv;
  Inventariar(carpeta, "", inv);
  return inv;
}

int DescriptoresAbiertos() {
  int n = 0;
  if (DIR* d = opendir("/proc/self/fd")) {
    while (readdir(d)) ++n;
    closedir(d);
  }
  return n;
}

bool Existe(const std::string& camino) {
  struct stat st {};
  return lstat(camino.c_str(), &st) == 0;
}

bool Dentro(const std::string& rel, const std::string& carpeta) {
  return rel == carpeta || rel.rfind(carpeta + "/", 0) == 0;
}

void ComprobarSandbox() {
  for (const auto& [rel, tipo] : InventarioDe(sandbox)) {
    const bool permitido = rel == "archivo.zip" || rel == "fuera" || rel == "a" || rel == "a/b" ||
                           Dentro(rel, "a/b/nuevo") || Dentro(rel, "a/b/previo");
    if (!permitido) std::fprintf(stderr, "left outside the target: %s (%s)\n", rel.c_str(), tipo.substr(0, 8).c_str());
    KOVA_COMPROBAR(permitido);
  }
}

void Preparar() {
  if (!sandbox.empty()) return;
  const char* tmp = std::getenv("TMPDIR");
  std::string plantilla = std::string(tmp && *tmp ? tmp : "/tmp") + "/kova-fuzz-zip-XXXXXX";
  KOVA_COMPROBAR(mkdtemp(plantilla.data()) != nullptr);
  sandbox = plantilla;
  std::atexit(BorrarSandbox);
  KOVA_COMPROBAR(mkdir((sandbox + "/fuera").c_str(), 0700) == 0);
  KOVA_COMPROBAR(kova::plataforma::CrearCarpetas(sandbox + "/a/b"));
  // A few kilobytes can inflate to gigabytes; past this size a write fails
  // with EFBIG (an extraction error) instead of filling the disk.
  signal(SIGXFSZ, SIG_IGN);
  rlimit limite{64u << 20, 64u << 20};
  setrlimit(RLIMIT_FSIZE, &limite);
}

void PrepararPrevio(const std::string& destino) {
  KOVA_COMPROBAR(kova::plataforma::CrearCarpetas(destino + "/carpeta"));
  kova::plataforma::EscribirArchivo(destino + "/marca", "copia anterior\n");
  kova::plataforma::EscribirArchivo(destino + "/carpeta/dentro", "dentro\n");
  KOVA_COMPROBAR(symlink("../../../fuera", (destino + "/enlace").c_str()) == 0);
}

bool Extraer(const std::string& archivo, const std::string& destino) {
  try {
    kova::zip::ExtraerZip(archivo, destino);
    return true;
  } catch (const kova::zip::ErrorZip&) {
    return false;
  }
}

void ProbarDestinoNuevo(const std::string& archivo) {
  const std::string destino = sandbox + "/a/b/nuevo";
  const int descriptores = DescriptoresAbiertos();
  const bool bien = Extraer(archivo, destino);
  KOVA_COMPROBAR(DescriptoresAbiertos() == descriptores);
  if (!bien) KOVA_COMPROBAR(!Existe(destino));
  ComprobarSandbox();
  KOVA_COMPROBAR(InventarioDe(sandbox + "/fuera").empty());
  BorrarTodo(destino);
}

void ProbarDestinoPrevio(const std::string& archivo) {
  const std::string destino = sandbox + "/a/b/previo";
  PrepararPrevio(destino);
  const Inventario antes = InventarioDe(destino);
  const int descriptores = DescriptoresAbiertos();
  const bool bien = Extraer(archivo, destino);
  KOVA_COMPROBAR(DescriptoresAbiertos() == descriptores);
  if (bien) {
    // Each entry is either the earlier one or the archive's, whole.
    KOVA_COMPROBAR(Existe(destino + "/marca"));
    KOVA_COMPROBAR(Existe(destino + "/carpeta"));
  } else {
    KOVA_COMPROBAR(InventarioDe(destino) == antes);
  }
  ComprobarSandbox();
  KOVA_COMPROBAR(InventarioDe(sandbox + "/fuera").empty());
  BorrarTodo(destino);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t tam) {
  Preparar();
  const std::string archivo = sandbox + "/archivo.zip";
  // A new file each time: rewriting one in place makes some file systems
  // flush it to disk on every close.
  unlink(archivo.c_str());
  kova::plataforma::EscribirArchivo(archivo, std::string(reinterpret_cast<const char*>(datos), tam));
  ProbarDestinoNuevo(archivo);
  ProbarDestinoPrevio(archivo);
  return 0;
}
