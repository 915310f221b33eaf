// Runs part of a test in a child process: with a private mount table, so
// that the test can mount a small tmpfs or a read-only bind over its own
// folders without touching the machine's (root only); without root's power
// to ignore file permissions, so that a read-only folder is read-only as for
// any user; or just with a time limit, for code that might hang.
//
// A child cannot report through gtest: it returns how many of its checks
// failed (Fallas), which becomes its exit status.
#pragma once

#include <functional>
#include <string>

namespace kova::prueba {

// Exit status of the child that ran `prueba`; kSinMontaje when no private
// mount table could be had (not root, or not allowed here).
constexpr int kSinMontaje = 77;
int EnMontajePropio(const std::function<int()>& prueba);

// Inside EnMontajePropio: mounts an empty tmpfs of `tamano` ("1m") over
// `carpeta`, or binds `carpeta` over itself read-only. False on failure.
bool MontarTmpfs(const std::string& carpeta, const std::string& tamano);
bool MontarSoloLectura(const std::string& carpeta);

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

// How many of the checks failed: a child's exit status.
int Fallas(std::initializer_list<bool> comprobaciones);

}  // namespace kova::prueba
