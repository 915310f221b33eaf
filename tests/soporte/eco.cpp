// Test helper started by the runner tests. It prints its arguments, its
// working folder and, on request, more: each argument on its own line
// between brackets so that blanks and quotes can be checked exactly.
//   KOVA_ECO_MODO=salida:N   also print N bytes (lines of mixed line ends)
//   KOVA_ECO_MODO=intercalar print to stdout and stderr in turn
//   KOVA_ECO_MODO=dormir     sleep 1 s before printing, then touch KOVA_ECO_MARCA
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
  const char* modo = std::getenv("KOVA_ECO_MODO");
  std::string m = modo ? modo : "";
  if (m == "dormir") {
    sleep(1);
    if (const char* marca = std::getenv("KOVA_ECO_MARCA")) {
      if (FILE* f = std::fopen(marca, "w")) std::fclose(f);
    }
    return 0;
  }
  if (m == "intercalar") {
    for (int i = 0; i < 5; ++i) {
      std::fprintf(stdout, "out%d\n", i);
      std::fflush(stdout);
      std::fprintf(stderr, "err%d\n", i);
      std::fflush(stderr);
    }
    return 0;
  }
  if (m.rfind("salida:", 0) == 0) {
    long total = std::atol(m.c_str() + 7);
    static const char patron[] = "linea de prueba con fin LF\notra con CRLF\r\ny una con CR\r";
    const long largo = sizeof patron - 1;
    for (long escrito = 0; escrito < total; escrito += largo) {
      std::fwrite(patron, 1, static_cast<std::size_t>(std::min(largo, total - escrito)), stdout);
    }
    return 0;
  }
  char cwd[4096];
  std::printf("cwd=%s\n", getcwd(cwd, sizeof cwd) ? cwd : "?");
  for (int i = 0; i < argc; ++i) std::printf("[%s]\n", argv[i]);
  if (const char* codigo = std::getenv("KOVA_ECO_CODIGO")) return std::atoi(codigo);
  return 0;
}
