// The command runner against its floor. Modes:
//   generar <file> <MiB>   writes text in mixed line ends (LF, CR LF, CR)
//   nuestro <file>         EjecutarYLeer("cat <file>")
//   cat <file>             cat <file> into a pipe, read by a plain loop
//   guardar <file>         the same loop keeping every byte in one string,
//                          the floor for a runner that must return the text
// The two timed modes print "<microseconds> <bytes>".
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "ejecutor.h"

extern char** environ;

namespace {

using Reloj = std::chrono::steady_clock;

long long Micros(Reloj::time_point desde) {
  return std::chrono::duration_cast<std::chrono::microseconds>(Reloj::now() - desde).count();
}

int Generar(const std::string& camino, long mib) {
  std::ofstream salida(camino, std::ios::binary | std::ios::trunc);
  const std::size_t total = static_cast<std::size_t>(mib) << 20;
  const char* fines[] = {"\n", "\r\n", "\r"};
  std::string bloque;
  std::size_t n = 0;
  unsigned semilla = 12345;
  while (bloque.size() < (1u << 20)) {
    semilla = semilla * 1103515245u + 12345u;
    std::size_t largo = 10 + (semilla >> 16) % 110;
    for (std::size_t i = 0; i < largo; ++i) bloque += static_cast<char>('a' + (i + n) % 26);
    bloque += fines[n++ % 3];
  }
  bloque.resize(1u << 20);
  bloque.back() = '\n';
  for (std::size_t hecho = 0; hecho < total; hecho += bloque.size()) salida << bloque;
  return salida ? 0 : 1;
}

int Nuestro(const std::string& camino) {
  auto inicio = Reloj::now();
  std::string texto = kova::sisop::EjecutarYLeer("cat " + camino).salida;
  long long us = Micros(inicio);
  std::printf("%lld %zu\n", us, texto.size());
  return texto.empty() ? 1 : 0;
}

int Cat(const std::string& camino, bool guardar) {
  auto inicio = Reloj::now();
  int tubo[2];
  if (pipe(tubo) != 0) return 1;
  posix_spawn_file_actions_t acciones;
  posix_spawn_file_actions_init(&acciones);
  posix_spawn_file_actions_adddup2(&acciones, tubo[1], 1);
  posix_spawn_file_actions_addclose(&acciones, tubo[0]);
  posix_spawn_file_actions_addclose(&acciones, tubo[1]);
  pid_t hijo = 0;
  char* argumentos[] = {const_cast<char*>("cat"), const_cast<char*>(camino.c_str()), nullptr};
  int r = posix_spawnp(&hijo, "cat", &acciones, nullptr, argumentos, environ);
  posix_spawn_file_actions_destroy(&acciones);
  close(tubo[1]);
  if (r != 0) return 1;
  static char bufer[1 << 16];
  std::size_t total = 0;
  std::string guardado;
  for (;;) {
    ssize_t n = read(tubo[0], bufer, sizeof bufer);
    if (n <= 0) break;
    total += static_cast<std::size_t>(n);
    if (guardar) guardado.append(bufer, static_cast<std::size_t>(n));
  }
  close(tubo[0]);
  int estado = 0;
  waitpid(hijo, &estado, 0);
  std::printf("%lld %zu\n", Micros(inicio), total);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "generar") == 0) return Generar(argv[2], std::atol(argv[3]));
  if (argc == 3 && std::strcmp(argv[1], "nuestro") == 0) return Nuestro(argv[2]);
  if (argc == 3 && std::strcmp(argv[1], "cat") == 0) return Cat(argv[2], false);
  if (argc == 3 && std::strcmp(argv[1], "guardar") == 0) return Cat(argv[2], true);
  std::fprintf(stderr, "usage: %s generar <file> <MiB> | nuestro <file> | cat <file> | guardar <file>\n", argv[0]);
  return 2;
}
