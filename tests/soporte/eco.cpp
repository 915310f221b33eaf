// Test helper started by the runner tests and, as a fake program, in place
// of the system's and the IDE's programs.
//
// As a fake: when a file named like the program plus ".guion" lies beside
// it (without the ".exe" on Windows), it does what that file says (see
// guion.h) and nothing else.
//
// Otherwise it prints its working folder and its arguments, each argument
// on its own line between brackets so that blanks and quotes can be checked
// exactly, and on request more:
//   KOVA_ECO_MODO=salida:N   print N bytes instead (lines of mixed line ends)
//   KOVA_ECO_MODO=intercalar print to stdout and stderr in turn
//   KOVA_ECO_MODO=puerta     wait until the file KOVA_ECO_PUERTA exists,
//                            then create the file KOVA_ECO_MARCA; after
//                            120 s without it, create KOVA_ECO_MARCA plus
//                            ".agotada" instead
//   KOVA_ECO_MODO=utf16      print a UTF-16LE text with its byte-order mark
//   KOVA_ECO_MODO=leer       read standard input to its end, print "leidos=N"
//   KOVA_ECO_MODO=variable:V print "V=value", or "V sin valor" when unset
//   KOVA_ECO_CODIGO=N        end with status N
// Texts are UTF-8; on Windows arguments and paths come in as UTF-16.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "guion.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <climits>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

#ifdef _WIN32
std::wstring Ancho(const std::string& s) {
  int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
  std::wstring w(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), w.data(), n);
  return w;
}

std::string Utf8(const std::wstring& w) {
  int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr, 0, nullptr, nullptr);
  std::string s(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), s.data(), n, nullptr, nullptr);
  return s;
}

FILE* Abrir(const std::string& camino, const char* modo) {
  return _wfopen(Ancho(camino).c_str(), Ancho(modo).c_str());
}

std::string CarpetaActual() {
  wchar_t cwd[32768];
  DWORD n = GetCurrentDirectoryW(32768, cwd);
  return n > 0 ? Utf8(std::wstring(cwd, n)) : "?";
}

// The file beside the program: its own path without ".exe".
std::string Guion() {
  wchar_t propio[32768];
  DWORD n = GetModuleFileNameW(nullptr, propio, 32768);
  std::string camino = Utf8(std::wstring(propio, n));
  if (camino.size() > 4 && _stricmp(camino.c_str() + camino.size() - 4, ".exe") == 0) camino.resize(camino.size() - 4);
  return camino + ".guion";
}

void CrearCarpetas(const std::string& camino) {
  for (std::size_t i = camino.find_first_of("/\\", 3); i != std::string::npos; i = camino.find_first_of("/\\", i + 1)) {
    CreateDirectoryW(Ancho(camino.substr(0, i)).c_str(), nullptr);
  }
}

void SalidaBinaria() { _setmode(_fileno(stdout), _O_BINARY); }
#else
FILE* Abrir(const std::string& camino, const char* modo) { return std::fopen(camino.c_str(), modo); }

std::string CarpetaActual() {
  char cwd[PATH_MAX];
  return getcwd(cwd, sizeof cwd) ? cwd : "?";
}

std::string Guion() {
  char propio[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", propio, sizeof propio - 1);
  return std::string(propio, n > 0 ? static_cast<std::size_t>(n) : 0) + ".guion";
}

void CrearCarpetas(const std::string& camino) {
  for (std::size_t i = camino.find('/', 1); i != std::string::npos; i = camino.find('/', i + 1)) {
    mkdir(camino.substr(0, i).c_str(), 0777);
  }
}

void SalidaBinaria() {}
#endif

std::string LeerTodo(const std::string& camino) {
  std::string texto;
  if (FILE* f = Abrir(camino, "rb")) {
    char bloque[4096];
    std::size_t n;
    while ((n = std::fread(bloque, 1, sizeof bloque, f)) > 0) texto.append(bloque, n);
    std::fclose(f);
  }
  return texto;
}

void Escribir(const std::string& camino, const std::string& texto, const char* modo) {
  CrearCarpetas(camino);
  if (FILE* f = Abrir(camino, modo)) {
    std::fwrite(texto.data(), 1, texto.size(), f);
    std::fclose(f);
  }
}

int ComoFalso(const kova::prueba::Guion& g, const std::vector<std::string>& args) {
  if (!g.registro.empty()) {
    std::string linea;
    for (std::size_t i = 1; i < args.size(); ++i) linea += "[" + args[i] + "]";
    Escribir(g.registro, linea + "\n", "ab");
  }
  if (!g.directorio.empty()) Escribir(g.directorio, CarpetaActual() + "\n", "wb");
  for (const auto& [camino, contenido] : g.escribe) Escribir(camino, contenido, "wb");
  for (const auto& [origen, destino] : g.copia) Escribir(destino, LeerTodo(origen), "wb");
  std::fwrite(g.salida.data(), 1, g.salida.size(), stdout);
  std::fflush(stdout);
  if (g.esperaMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(g.esperaMs));
  return g.codigo;
}

int ComoEco(const std::vector<std::string>& args) {
  const char* modo = std::getenv("KOVA_ECO_MODO");
  std::string m = modo ? modo : "";
  if (m == "puerta") {
    // A door the test opens, not a sleep: what the test sees before it
    // opens the door does not depend on how loaded the machine is.
    const char* puerta = std::getenv("KOVA_ECO_PUERTA");
    const char* marca = std::getenv("KOVA_ECO_MARCA");
    if (puerta == nullptr || marca == nullptr) return 2;
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (std::chrono::steady_clock::now() < limite) {
      if (FILE* f = Abrir(puerta, "rb")) {
        std::fclose(f);
        Escribir(marca, "", "wb");
        return 0;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    Escribir(std::string(marca) + ".agotada", "", "wb");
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
  if (m == "utf16") {
    static const char texto[] = "\xFF\xFE\xF1\0a\0n\0d\0\xFA\0\r\0\n\0l\0\xED\0n\0e\0a\0 \0" "2\0";
    std::fwrite(texto, 1, sizeof texto - 1, stdout);
    return 0;
  }
  if (m == "leer") {
    long total = 0;
    while (std::fgetc(stdin) != EOF) ++total;
    std::printf("leidos=%ld\n", total);
    return 0;
  }
  if (m.starts_with("variable:")) {
    const std::string nombre = m.substr(9);
    const char* valor = std::getenv(nombre.c_str());
    if (valor) {
      std::printf("%s=%s\n", nombre.c_str(), valor);
    } else {
      std::printf("%s sin valor\n", nombre.c_str());
    }
    return 0;
  }
  if (m.starts_with("salida:")) {
    long total = std::atol(m.c_str() + 7);
    static const char patron[] = "linea de prueba con fin LF\notra con CRLF\r\ny una con CR\r";
    const long largo = sizeof patron - 1;
    for (long escrito = 0; escrito < total; escrito += largo) {
      std::fwrite(patron, 1, static_cast<std::size_t>(std::min(largo, total - escrito)), stdout);
    }
    return 0;
  }
  std::printf("cwd=%s\n", CarpetaActual().c_str());
  for (const std::string& a : args) std::printf("[%s]\n", a.c_str());
  if (const char* codigo = std::getenv("KOVA_ECO_CODIGO")) return std::atoi(codigo);
  return 0;
}

int Principal(const std::vector<std::string>& args) {
  SalidaBinaria();
  std::string guion = LeerTodo(Guion());
  if (!guion.empty()) return ComoFalso(kova::prueba::LeerGuion(guion), args);
  return ComoEco(args);
}

}  // namespace

#ifdef _WIN32
int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> args;
  for (int i = 0; i < argc; ++i) args.push_back(Utf8(argv[i]));
  return Principal(args);
}
#else
int main(int argc, char** argv) { return Principal(std::vector<std::string>(argv, argv + argc)); }
#endif
