/*
 * Runs a test body in a forked child, so that private mounts, dropped capabilities and system call
 * filters end with that child and never reach the test process. The body's result comes back as
 * the exit status, with kSinMontaje and kColgado set apart for runs that gave none. ConPasos goes
 * further and traces the child, to cut it at a chosen rename or removal. The mount functions act
 * on the mount table of whichever process calls them, so inside EnMontajePropio their mounts stay
 * private.
 */
#include "montaje.h"

#include <cerrno>
#include <linux/audit.h>
#include <linux/capability.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/ptrace.h>
#include <sys/user.h>
#include <csignal>
#include <vector>
#include <sched.h>
#include <fcntl.h>
#include <linux/loop.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>

namespace kova::prueba {

namespace {

// Forks, runs `preparar` then `prueba` in the child, and waits for it at
// most `segundos`. `preparar` returns false when the child cannot be set
// up; its status is then `sinPreparar`.
int Hijo(const std::function<bool()>& preparar, int sinPreparar,
         const std::function<int()>& prueba, unsigned segundos) {
  pid_t hijo = fork();
  if (hijo < 0) return kColgado;
  if (hijo == 0) {
    // Set before `preparar`, so the limit covers the setup too. SIGALRM's default action kills the
    // child, which the parent reports as kColgado.
    alarm(segundos);
    if (!preparar()) _exit(sinPreparar);
    // _exit skips the exit handlers and buffered output copied from the parent. An exit status
    // keeps only eight bits, so `prueba` must return 0 to 255 and stay clear of the reserved
    // values.
    _exit(prueba());
  }
  int estado = 0;
  while (waitpid(hijo, &estado, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(estado) ? WEXITSTATUS(estado) : kColgado;
}

bool SinCapacidadesDeArchivos() {
  // Root with these capabilities passes over permission bits, so a test of a denied access would
  // see it succeed. Other users are left as they are.
  if (geteuid() != 0) return true;
  __user_cap_header_struct cabecera{_LINUX_CAPABILITY_VERSION_3, 0};
  // Version 3 of the interface takes two 32-bit halves. The three capabilities dropped have
  // numbers below 32, so only the first half changes.
  __user_cap_data_struct datos[2]{};
  if (syscall(SYS_capget, &cabecera, datos) != 0) return false;
  const unsigned quitar =
      (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER);
  datos[0].effective &= ~quitar;
  // Cleared here as well, since a capability still permitted could be made effective again.
  datos[0].permitted &= ~quitar;
  datos[0].inheritable &= ~quitar;
  return syscall(SYS_capset, &cabecera, datos) == 0;
}

}  // namespace

int EnMontajePropio(const std::function<int()>& prueba) {
  if (geteuid() != 0) return kSinMontaje;
  auto preparar = [] {
    // A new mount namespace still shares propagation with the old one where "/" is shared; making
    // the whole tree private keeps the child's mounts from showing up outside.
    return unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
  };
  return Hijo(preparar, kSinMontaje, prueba, 300);
}

int EnHijo(const std::function<int()>& prueba, unsigned segundos) {
  return Hijo([] { return true; }, kColgado, prueba, segundos);
}

int SinPrivilegios(const std::function<int()>& prueba, unsigned segundos) {
  return Hijo(SinCapacidadesDeArchivos, kColgado, prueba, segundos);
}

namespace {

// The start of every filter here: calls of another architecture pass, and
// the call's number is loaded for the rules that follow.
std::vector<sock_filter> Filtro(std::initializer_list<sock_filter> reglas) {
  // Jump offsets count the instructions to skip: on x86-64 the match skips one, the ALLOW, and
  // goes on to load the call number. Rules added later only need offsets that are right among
  // themselves.
  std::vector<sock_filter> programa = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
  };
  programa.insert(programa.end(), reglas);
  return programa;
}

bool Instalar(std::vector<sock_filter> programa) {
  sock_fprog filtro{static_cast<unsigned short>(programa.size()), programa.data()};
  // No-new-privileges lets a process without CAP_SYS_ADMIN install a filter. A filter cannot be
  // removed and passes to child processes, so install it in a child made for the test.
  return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filtro) == 0;
}

// renameat2's fifth argument holds the flags: calls that ask for an
// exchange get EINVAL; the other renames and the removals stop at the
// tracer.
bool PasosSinIntercambio() {
  // Offsets are relative to the next rule: renameat skips 5 and unlinkat skips 4, both landing on
  // TRACE. In renameat2 the exchange flag skips 2 to ERRNO, and its absence skips 1 to TRACE.
  return Instalar(Filtro({
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_renameat, 5, 0),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_unlinkat, 4, 0),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_renameat2, 0, 2),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[4])),
      BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, RENAME_EXCHANGE, 2, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_TRACE),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EINVAL),
  }));
}

// Makes the stopped call fail with `error` without making it.
void HacerFallar(pid_t hijo, int error) {
  user_regs_struct registros{};
  ptrace(PTRACE_GETREGS, hijo, nullptr, &registros);
  // Call number -1 makes the kernel skip the call, and a negative rax is how it reports an error:
  // with EIO the caller sees -1 and errno EIO.
  registros.orig_rax = static_cast<unsigned long long>(-1);
  registros.rax = static_cast<unsigned long long>(-error);
  ptrace(PTRACE_SETREGS, hijo, nullptr, &registros);
}

}  // namespace

bool SinIntercambioDeNombres() {
  // renameat2's fifth argument holds the flags; only calls that ask for an
  // exchange are refused.
  return Instalar(Filtro({
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_renameat2, 0, 3),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[4])),
      BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, RENAME_EXCHANGE, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EINVAL),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  }));
}

bool SinModosNiHoras() {
  // The offsets drop from 4 to 1 so that all four calls land on the last rule, ENOSYS; anything
  // else reaches ALLOW.
  return Instalar(Filtro({
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_fchmod, 4, 0),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_fchmodat, 3, 0),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_utimensat, 2, 0),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_futimesat, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOSYS),
  }));
}

// Counts the traced calls in `pasos` and cuts at number `paso`, counted from 1. With `paso` 0
// nothing is cut and `pasos` ends as the total, which gives a caller the range to try.
int ConPasos(int paso, Corte corte, const std::function<int()>& prueba, int& pasos) {
  pasos = 0;
  pid_t hijo = fork();
  if (hijo < 0) return kColgado;
  if (hijo == 0) {
    alarm(60);
    if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) _exit(kColgado);
    // Stops so that the parent can set its options before the filter exists; without a tracer
    // listening for seccomp events, a traced call would fail with ENOSYS.
    raise(SIGSTOP);
    if (!PasosSinIntercambio()) _exit(kColgado);
    _exit(prueba());
  }
  int estado = 0;
  if (waitpid(hijo, &estado, 0) != hijo || !WIFSTOPPED(estado)) return kColgado;
  ptrace(PTRACE_SETOPTIONS, hijo, nullptr, PTRACE_O_TRACESECCOMP | PTRACE_O_EXITKILL);
  int senal = 0;
  for (;;) {
    ptrace(PTRACE_CONT, hijo, nullptr, senal);
    senal = 0;
    if (waitpid(hijo, &estado, 0) != hijo) return kColgado;
    if (WIFEXITED(estado)) return WEXITSTATUS(estado);
    if (WIFSIGNALED(estado)) return kColgado;
    // A seccomp stop carries its event number above SIGTRAP. Any other stop is a signal on its way
    // to the child, handed over at the next PTRACE_CONT; otherwise the alarm, for one, would be
    // lost.
    if ((estado >> 8) != (SIGTRAP | (PTRACE_EVENT_SECCOMP << 8))) {
      senal = WSTOPSIG(estado);
      continue;
    }
    if (++pasos != paso) continue;
    if (corte == Corte::Matar) {
      // The child is stopped before the call runs, so steps 1 to paso-1 have happened and this one
      // has not.
      kill(hijo, SIGKILL);
      waitpid(hijo, &estado, 0);
      return kColgado;
    }
    // The child goes on after the error, and later steps pass untouched: with `paso` 2, the third
    // call counts 3 and no longer matches.
    HacerFallar(hijo, EIO);
  }
}

bool MontarTmpfs(const std::string& carpeta, const std::string& tamano) {
  return mount("tmpfs", carpeta.c_str(), "tmpfs", 0, ("size=" + tamano).c_str()) == 0;
}

bool MontarSoloLectura(const std::string& carpeta) {
  // A first bind mount ignores the read-only flag, so it takes a remount. Binding the folder onto
  // itself limits the effect to that folder, not its whole file system.
  return mount(carpeta.c_str(), carpeta.c_str(), nullptr, MS_BIND, nullptr) == 0 &&
         mount(nullptr, carpeta.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
}

namespace {

// A system program by its name: the tests' own PATH holds fake programs.
std::string DelSistema(const std::string& nombre) {
  for (const char* carpeta : {"/usr/sbin/", "/sbin/", "/usr/bin/", "/bin/"}) {
    const std::string camino = carpeta + nombre;
    if (access(camino.c_str(), X_OK) == 0) return camino;
  }
  return nombre;
}

// Runs a program of the machine's, waited for; true when it ends with 0.
bool Correr(const std::vector<std::string>& argumentos) {
  pid_t hijo = fork();
  if (hijo < 0) return false;
  if (hijo == 0) {
    std::vector<char*> argv;
    // The pointers borrow from `argumentos`, which outlives the execv call.
    for (const std::string& a : argumentos) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const int nulo = open("/dev/null", O_WRONLY);
    dup2(nulo, STDOUT_FILENO);
    execv(DelSistema(argv[0]).c_str(), argv.data());
    std::fprintf(stderr, "cannot start %s\n", argv[0]);
    _exit(127);
  }
  int estado = 0;
  while (waitpid(hijo, &estado, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(estado) && WEXITSTATUS(estado) == 0) return true;
  std::fprintf(stderr, "%s failed\n", argumentos[0].c_str());
  return false;
}

// A free loop device holding `imagen`, let go once nothing uses it; "" on
// failure.
std::string Enlazar(const std::string& imagen, int& loop) {
  const int control = open("/dev/loop-control", O_RDWR | O_CLOEXEC);
  // The number is not reserved: if another process takes the device first, LOOP_SET_FD fails and
  // the result is "".
  const int n = control < 0 ? -1 : ioctl(control, LOOP_CTL_GET_FREE);
  if (control >= 0) close(control);
  if (n < 0) return "";
  const std::string dispositivo = "/dev/loop" + std::to_string(n);
  // A /dev without devtmpfs lacks the node of a device made just now.
  mknod(dispositivo.c_str(), S_IFBLK | 0660, makedev(7, static_cast<unsigned>(n)));
  loop = open(dispositivo.c_str(), O_RDWR | O_CLOEXEC);
  const int archivo = open(imagen.c_str(), O_RDWR | O_CLOEXEC);
  loop_info64 info{};
  // With autoclear the device lets go of the image at its last close, so the caller must keep
  // `loop` open until the file system is mounted.
  info.lo_flags = LO_FLAGS_AUTOCLEAR;
  const bool bien = loop >= 0 && archivo >= 0 && ioctl(loop, LOOP_SET_FD, archivo) == 0 &&
                    ioctl(loop, LOOP_SET_STATUS64, &info) == 0;
  if (archivo >= 0) close(archivo);
  return bien ? dispositivo : "";
}

}  // namespace

bool MontarExfat(const std::string& imagen, const std::string& carpeta) {
  const int fd = open(imagen.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  // 32 << 20 is 33554432 bytes, 32 MiB, set as a length without writing the data.
  const bool hecha = fd >= 0 && ftruncate(fd, 32 << 20) == 0;
  if (fd >= 0) close(fd);
  if (!hecha || !Correr({"mkfs.exfat", imagen})) return false;
  int loop = -1;
  const std::string dispositivo = Enlazar(imagen, loop);
  const bool montada = !dispositivo.empty() && Correr({"mount.exfat-fuse", dispositivo, carpeta});
  if (dispositivo.empty()) std::fprintf(stderr, "no loop device for %s\n", imagen.c_str());
  // Closed once the driver holds it, so that it goes with the driver.
  if (loop >= 0) close(loop);
  return montada;
}

// Without flags, umount2 refuses while something in the folder is still in use.
bool DesmontarExfat(const std::string& carpeta) { return umount2(carpeta.c_str(), 0) == 0; }

std::string QuePaso(int estado) {
  if (estado == kSinMontaje) return "no private mount table, or the mount inside it failed";
  if (estado == kColgado) return "the child was killed or did not end in time";
  return std::to_string(estado) + " check(s) failed in the child";
}

// The whole list is evaluated before the call, so a failed check does not stop the ones after it:
// {true, false, false} gives 2.
int Fallas(std::initializer_list<bool> comprobaciones) {
  int fallas = 0;
  for (bool bien : comprobaciones) fallas += !bien;
  return fallas;
}

}  // namespace kova::prueba
