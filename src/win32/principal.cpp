// Start-up on Windows: module globals, the command line, then either the
// unattended run or the toolkit, the two windows, the screen seam and the
// message loop.
#include <windows.h>
#include <commctrl.h>
#include <objbase.h>
#include <shellapi.h>

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "arranque.h"
#include "desatendido.h"
#include "farduide.h"
#include "fmain.h"
#include "informe_error.h"
#include "interfaz.h"
#include "interfaz_win32.h"
#include "modulos.h"
#include "plataforma/consola.h"
#include "plataforma/comun_win32.h"
#include "depuracion.h"

namespace {

// The command line as UTF-8, read by the rules every front end shares.
kova::arranque::Opciones LeerOpciones() {
  int cuantos = 0;
  LPWSTR* argumentos = CommandLineToArgvW(GetCommandLineW(), &cuantos);
  if (argumentos == nullptr) return {};
  std::vector<std::string> textos;
  for (int i = 0; i < cuantos; ++i) textos.push_back(kova::plataforma::Utf8(argumentos[i]));
  LocalFree(argumentos);
  std::vector<const char*> argv;
  for (const std::string& t : textos) argv.push_back(t.c_str());
  return kova::arranque::LeerOpciones(static_cast<int>(argv.size()), argv.data());
}

bool SalidaUtil(DWORD cual) {
  HANDLE salida = GetStdHandle(cual);
  return salida != nullptr && salida != INVALID_HANDLE_VALUE && GetFileType(salida) != FILE_TYPE_UNKNOWN;
}

// A window program has no console of its own. Its lines go where its
// output was sent (a file, a pipe); otherwise to the console it was
// started from, or, when `crear` and there is none, to a new one where
// they can be read.
void AbrirSalidaDeConsola(bool crear) {
  const bool salida = SalidaUtil(STD_OUTPUT_HANDLE), errores = SalidaUtil(STD_ERROR_HANDLE);
  if (salida && errores) return;
  if (!AttachConsole(ATTACH_PARENT_PROCESS) && !(crear && AllocConsole())) return;
  SetConsoleOutputCP(CP_UTF8);
  FILE* flujo = nullptr;
  if (!salida) _wfreopen_s(&flujo, L"CONOUT$", L"w", stdout);
  if (!errores) _wfreopen_s(&flujo, L"CONOUT$", L"w", stderr);
}

// The windows and the message loop. Returns the program's exit status.
// The one way out of a program with windows: the main window goes (its
// buttons, its close box, "Terminar" in any error report, the dialog's
// included), the loop ends, and the status is returned once both windows
// are gone and the seam is uninstalled.
int Ejecutar() {
  kova::win32::TFormMain formMain;
  kova::win32::TFormArduIde formArduIde(formMain.Ventana());
  kova::win32::InterfazWin32 interfaz(formMain, formArduIde);
  kova::InstalarInterfaz(&interfaz);
  struct Desinstalar {
    ~Desinstalar() { kova::InstalarInterfaz(nullptr); }
  } desinstalar;

  formMain.Mostrar();
  MSG mensaje;
  while (!formMain.Destruida() && GetMessageW(&mensaje, nullptr, 0, 0) > 0) {
    kova::win32::Despachar(mensaje);
  }
  return formMain.CodigoSalida();
}

// The last resort: errors inside event handlers are reported where they
// happen, so this only sees one that stops the windows from being built.
int Informar(const char* mensaje) noexcept {
  std::fprintf(stderr, "KOVA Installer: %s\n", mensaje);
  try {
    kova::win32::MostrarInformeError(nullptr, mensaje);
  } catch (...) {
    // Already said on standard error.
  }
  return 1;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  kova::plataforma::AbrirFlujosEstandarCerrados();
  try {
    kova::ReiniciarModulos();
    const kova::arranque::Opciones opciones = LeerOpciones();
    kova::sisop::modoDepuracion = opciones.depuracion;
    // An unattended run reports on the console it was started from (or
    // where its output goes) and opens no window; one started by a tool
    // with neither still leaves its saved log.
    if (opciones.desatendido) {
      AbrirSalidaDeConsola(false);
      kova::arranque::IrALaCarpetaDelPaquete();
      return kova::consola::EjecutarDesatendido(opciones.unaVez);
    }
    if (opciones.depuracion) AbrirSalidaDeConsola(true);
    kova::arranque::IrALaCarpetaDelPaquete();
    INITCOMMONCONTROLSEX controles{sizeof controles, ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controles);
    // The pictures are decoded through COM; opening addresses wants it too.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    const int estado = Ejecutar();
    CoUninitialize();
    return estado;
  } catch (const std::exception& e) {
    return Informar(e.what());
  } catch (...) {
    return Informar("Error desconocido.");
  }
}
