// Runs part of a test in a child process: with a private mount table, so
// that the test can mount a small tmpfs or a read-only bind over its own
// folders without touching the machine's (root only); without root's power
// to ignore file permissions, so that a read-only folder is read-only as for
// any user; or just with a time limit, for code that might hang.
//
// A child cannot report through gtest: it returns how many of its checks
// failed (Fallas), which becomes its exit status.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <string>

namespace kova::prueba {

// The one rule for a test that needs root's powers (a private mount table,
// a file given to another user): run by an ordinary user it is skipped
// with this reason, which test.sh allows only then. Run by root, anything
// it cannot set up is a failure.
inline constexpr const char* kSoloRoot = "needs root";
#define KOVA_SOLO_ROOT() \
  if (geteuid() != 0) GTEST_SKIP() << ::kova::prueba::kSoloRoot

// Exit status of the child that ran `prueba`; kSinMontaje when no private
// mount table could be had (not root, or not allowed here). For root's
// tests (KOVA_SOLO_ROOT) that status is a failure like any other.
constexpr int kSinMontaje = 77;
int EnMontajePropio(const std::function<int()>& prueba);

// Inside EnMontajePropio: mounts an empty tmpfs of `tamano` ("1m") over
// `carpeta`, or binds `carpeta` over itself read-only. False on failure.
bool MontarTmpfs(const std::string& carpeta, const std::string& tamano);
bool MontarSoloLectura(const std::string& carpeta);

// Inside EnMontajePropio: makes a small exFAT file system in the file
// `imagen`, attaches it to a free loop device and mounts it over `carpeta`
// with the FUSE driver, as a desktop mounts a USB stick (mkfs.exfat and
// mount.exfat-fuse, scripts/dependencias.txt). False on failure, with the
// reason on standard error. DesmontarExfat unmounts it; the driver ends
// and the loop device is let go.
bool MontarExfat(const std::string& imagen, const std::string& carpeta);
bool DesmontarExfat(const std::string& carpeta);

// Status of a child that was killed or did not end within its time.
constexpr int kColgado = 200;

// Runs `prueba` in a child that is killed after `segundos`.
int EnHijo(const std::function<int()>& prueba, unsigned segundos = 60);

// Runs `prueba` in a child that, when the tests run as root, keeps user id
// 0 but drops the capabilities that override file permissions
// (CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER): files the test made
// are still its own, and their modes count as for an ordinary user.
int SinPrivilegios(const std::function<int()>& prueba, unsigned segundos = 60);

// Inside a child: from now on renameat2 with RENAME_EXCHANGE fails with
// EINVAL in this process, as on a file system that cannot exchange two
// names. False when the filter cannot be installed.
bool SinIntercambioDeNombres();

// Inside a child: from now on fchmod, fchmodat, utimensat and futimesat fail
// with ENOSYS in this process, as on a FAT file system reached through FUSE
// that implements neither. False when the filter cannot be installed.
bool SinModosNiHoras();

// How the traced step of ConPasos ends: the child is killed just before it
// makes the step, or the step fails with EIO.
enum class Corte { Matar, Fallar };

// Runs `prueba` in a child that cannot exchange two names (as
// SinIntercambioDeNombres) and whose renames and removals (renameat,
// renameat2, unlinkat) each stop at this process, which counts them as
// steps. At step `paso` (from 1; 0 for none) the child is cut as `corte`
// says. `pasos` gets the number of steps the child reached. Returns the
// child's exit status, kColgado when it was killed. Single-threaded code
// only: a second thread of the child is not traced.
int ConPasos(int paso, Corte corte, const std::function<int()>& prueba, int& pasos);

// How many of the checks failed: a child's exit status.
int Fallas(std::initializer_list<bool> comprobaciones);

// A child's exit status in a failure message: the checks that failed, or
// what kept it from running them.
std::string QuePaso(int estado);

}  // namespace kova::prueba
