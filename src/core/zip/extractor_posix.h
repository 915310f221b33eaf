// The POSIX extractor's parts, one file for each step: reading the archive
// and making its members in staging (lectura_posix.cpp), inflating
// files on a helper thread (ayudante_posix.cpp), and the staging
// folder with the swap into the target (staging_posix.cpp).
#pragma once

#include <archive.h>
#include <fcntl.h>
#include <locale.h>
#include <sys/stat.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "plataforma/descriptor.h"
#include "liberador.h"
#include "zip.h"
#include "nombres.h"
#include "plan.h"
#include "recorrido.h"
#include "tramo.h"

namespace kova::zip {

// The extractor's steps are written in the platform layer's own terms:
// its descriptors or handles, its opens and its error texts.
using namespace kova::plataforma;

// Makes libarchive hand out names as the archive's own bytes: with a UTF-8
// locale its conversion from the archive's UTF-8 names is the identity, and
// names without the UTF-8 flag are copied untouched anyway (the extractor
// decides how to read those itself: Directorio::sinMarca).
class LocaleUtf8 {
public:
  LocaleUtf8();
  LocaleUtf8(const LocaleUtf8&) = delete;
  LocaleUtf8& operator=(const LocaleUtf8&) = delete;
  ~LocaleUtf8();

private:
  locale_t propia_;
  locale_t anterior_ = static_cast<locale_t>(0);
};

// The first refusal of a mode or a time, for one diagnostic line at the
// end: where the file system cannot keep them (FAT, some FUSE file
// systems), the files are still worth having. Both threads note theirs.
class Omisiones {
public:
  void Anotar(int error) {
    int ninguna = 0;
    if (error != 0) primera_.compare_exchange_strong(ninguna, error);
  }
  int primera() const { return primera_.load(); }

private:
  std::atomic<int> primera_{0};
};

// A member's data could not be written or did not match its header; the
// extractor turns it into an ErrorZip naming the member.
struct FalloDatos {
  std::string motivo;
  bool deLibarchive;
};

// A file member waiting for its data: the file is already made (by the
// main thread, with every check done); only its descriptor travels.
struct Relleno {
  int64_t indice;  // position of the member in the archive
  std::string crudo;  // its name as libarchive gives it, to find it again
  std::string miembro;
  int fd;
  std::optional<mode_t> modo;
  timespec tiempos[2];
  std::optional<int64_t> tamano;
  std::optional<Tramo> tramo;  // where its data lies, when the extractor reads it itself
};

// Where a file's data comes from: its tramo, read from the archive's
// descriptor through `volcador`, or else the reader `a` standing on it.
struct Origen {
  int archivo;
  Volcador& volcador;
  archive* a;
};

// Gives data, mode and times to a made file, then closes it; a refused
// mode or time goes to `omisiones`. Throws FalloDatos.
void Rellenar(const Origen& origen, const Relleno& r, Descriptor& fd, Omisiones& omisiones);

// Reads exactly `cuantos` bytes at `desde`; false when the file cannot give them.
bool LeerEn(int fd, unsigned char* destino, std::size_t cuantos, uint64_t desde);

// The helper's view of the archive: pread(2) on the main thread's
// descriptor with an offset of its own, so both readers share one opened
// file (never a second open by name) without sharing a file position.
struct FuentePread {
  int fd;
  int64_t posicion = 0;
  int64_t tamano;
  std::vector<unsigned char> bloque;  // kBloqueLectura, once a reader needs it

  static la_ssize_t Leer(archive* a, void* dato, const void** buf);
  static la_int64_t Buscar(archive*, void* dato, la_int64_t desde, int donde);
};

// The second thread: fills the files handed to it, oldest first, walking
// the archive with its own reader for those whose data libarchive must
// read. The main thread, which makes every file, hands each one over and
// fills files itself only when the queue is full, and again at the end:
// a single member can be a third of a whole package, and whichever thread
// takes it, the other keeps finding work. The first failure is kept and
// the rest of the work only closes descriptors.
class Ayudante {
public:
  Ayudante(int fd, int64_t tamano, Omisiones& omisiones);
  Ayudante(const Ayudante&) = delete;
  Ayudante& operator=(const Ayudante&) = delete;
  ~Ayudante();

  // Queues `r`. While the queue is full, returns instead the newest file
  // the main thread can fill itself (its data read by the extractor); with
  // none such, waits for room.
  [[nodiscard]] std::optional<Relleno> Encargar(Relleno r);
  // The newest queued file the main thread can fill itself, if any: the
  // main thread's share of what is left once every file is made.
  [[nodiscard]] std::optional<Relleno> Sobrante();
  bool Fallo() const { return fallo_.load(std::memory_order_relaxed); }

  // Waits for every file handed over; returns the failure, if any, as
  // (member, reason).
  std::optional<std::pair<std::string, FalloDatos>> Terminar();

private:
  void Trabajar();
  static void IrA(archive* a, bool listo, int64_t& indice, const Relleno& r);
  void Registrar(const std::string& miembro, FalloDatos f);
  std::optional<Relleno> Siguiente();
  std::optional<Relleno> TomarUltimoPropio();  // with mutex_ held

  FuentePread fuente_;
  Volcador volcador_;
  Omisiones& omisiones_;
  std::mutex mutex_;
  std::condition_variable hay_;    // work or the end for the helper
  std::condition_variable hueco_;  // room in the queue for the main thread
  std::deque<Relleno> cola_;
  bool fin_ = false;
  bool cancelado_ = false;
  std::atomic<bool> fallo_{false};
  std::string miembroFallido_;  // written by the helper before fallo_, read after join
  FalloDatos falloDatos_;
  std::thread hilo_;
};

// Access and modification times as futimens and utimensat take them.
void Tiempos(const Momentos& momentos, timespec tiempos[2]);

// Gives a folder made in staging its own mode and times; a refused one
// goes to `omisiones`.
void DarAtributos(int fd, const AtributosCarpeta& atributos, Omisiones& omisiones);

// The staging folder beside the target: private, locked against the
// clean-up of other extractions, with its record (restos.h), and removed
// with everything in it when the extraction ends, well or badly, once any
// earlier entry it holds aside is back in place. Making one first settles
// the leftovers of interrupted extractions in the same folder the same
// way: this installer's own staging folders that belong to this user and
// that no running extraction holds.
class Staging {
public:
  // `padre` is where it is made; `destino` the target's name there, "."
  // for `padre` itself. Throws Rechazo when the folder cannot be made.
  Staging(const std::string& padre, const std::string& destino);
  Staging(const Staging&) = delete;
  Staging& operator=(const Staging&) = delete;
  ~Staging();

  // Where the archive is extracted.
  const std::string& extraido() const { return extraido_; }

  // Puts each top-level entry of `superiores` into the folder `destino`
  // (`mostrado` is its name as the caller gave it), after checking every
  // one against what is there and carrying into the new copy what the
  // user keeps in a folder not in `enteras` (zip.h); then gives the
  // top-level folders of `atributos` their own mode and times (refusals to
  // `omisiones`) and removes the earlier entries. Throws Rechazo (the
  // member in `miembro`) with the target as it was.
  std::vector<Reemplazada> Cambiar(const std::vector<std::pair<std::string, Tipo>>& superiores,
                                   const Enteras& enteras, const std::string& destino, const std::string& mostrado,
                                   const std::vector<std::pair<std::string, AtributosCarpeta>>& atributos,
                                   std::string& miembro, Omisiones& omisiones);

private:
  bool CrearRegistro(const std::string& destino);

  Descriptor padre_;
  std::string nombre_;
  Descriptor propia_;  // holds the lock
  std::string extraido_;
};

}  // namespace kova::zip
