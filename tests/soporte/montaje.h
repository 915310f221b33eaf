// Runs part of a test in a child process with a private mount table, so
// that the test can mount a small tmpfs or a read-only bind over its own
// folders without touching the machine's. Only root may do this.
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

// How many of the checks failed: a child's exit status.
int Fallas(std::initializer_list<bool> comprobaciones);

}  // namespace kova::prueba
