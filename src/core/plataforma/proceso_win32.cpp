// Process creation with CreateProcessW. Texts are UTF-8 inside the
// installer and UTF-16 towards Windows.
#include <windows.h>

#include <algorithm>
#include <vector>

#include "manija_win32.h"
#include "plazo.h"
#include "proceso.h"
#include "proceso_win32.h"
#include "raiz.h"
#include "comun_win32.h"

namespace kova::plataforma {

namespace {

// The handles a new program inherits, and only those: a handle list in the
// start-up attributes keeps every other inheritable handle of the installer
// out of the child.
class ListaHerencia {
public:
  explicit ListaHerencia(std::vector<HANDLE> manijas) : manijas_(std::move(manijas)) {
    if (manijas_.empty()) return;
    SIZE_T tam = 0;
    InitializeProcThreadAttributeList(nullptr, 1, 0, &tam);
    memoria_.resize(tam);
    auto* lista = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(memoria_.data());
    if (!InitializeProcThreadAttributeList(lista, 1, 0, &tam)) return;
    lista_ = lista;
    if (!UpdateProcThreadAttribute(lista_, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, manijas_.data(),
                                   manijas_.size() * sizeof(HANDLE), nullptr, nullptr)) {
      DeleteProcThreadAttributeList(lista_);
      lista_ = nullptr;
    }
  }
  ListaHerencia(const ListaHerencia&) = delete;
  ListaHerencia& operator=(const ListaHerencia&) = delete;
  ~ListaHerencia() {
    if (lista_ != nullptr) DeleteProcThreadAttributeList(lista_);
  }
  bool Hereda() const { return !manijas_.empty(); }
  LPPROC_THREAD_ATTRIBUTE_LIST lista() const { return lista_; }

private:
  std::vector<HANDLE> manijas_;
  std::vector<unsigned char> memoria_;
  LPPROC_THREAD_ATTRIBUTE_LIST lista_ = nullptr;
};

// One argument as the C runtime's (and CommandLineToArgvW's) splitting
// gives it back whole: quoted when it is empty or holds blanks or quotes;
// inside the quotes a quote is escaped with a backslash, and backslashes
// are doubled only where they come before a quote, the closing one
// included. "c:\dir\" thus travels as "c:\dir\\".
void AgregarArgumento(std::wstring& linea, const std::wstring& argumento) {
  if (!argumento.empty() && argumento.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
    linea += argumento;
    return;
  }
  linea += L'"';
  std::size_t barras = 0;
  for (wchar_t c : argumento) {
    if (c == L'\\') {
      ++barras;
      continue;
    }
    if (c == L'"') {
      linea.append(barras * 2 + 1, L'\\');
    } else {
      linea.append(barras, L'\\');
    }
    barras = 0;
    linea += c;
  }
  linea.append(barras * 2, L'\\');
  linea += L'"';
}

// The program's own name is split by a simpler rule (up to the next blank,
// or between quotes, with no escapes), so it always goes between quotes; a
// Windows path cannot hold a quote.
std::wstring LineaDeOrdenes(const std::vector<std::string>& argumentos) {
  std::wstring linea;
  for (std::size_t i = 0; i < argumentos.size(); ++i) {
    if (i == 0) {
      linea += L'"' + Ancho(argumentos[0]) + L'"';
    } else {
      linea += L' ';
      AgregarArgumento(linea, Ancho(argumentos[i]));
    }
  }
  return linea;
}

// A copy of one of the installer's standard handles that the child can
// inherit; none when the installer has no such stream (a window program).
Manija Heredable(DWORD cual) {
  HANDLE propia = GetStdHandle(cual);
  Manija copia;
  if (propia == nullptr || propia == INVALID_HANDLE_VALUE) return copia;
  HANDLE proceso = GetCurrentProcess();
  if (!DuplicateHandle(proceso, propia, proceso, copia.Recibir(), 0, TRUE, DUPLICATE_SAME_ACCESS)) {
    copia.Cerrar();
  }
  return copia;
}

// A started program that the caller waits for. Its captured output is read
// to the end and then its end is waited for, in stretches of bounded
// length, so that the caller can handle its window's events in between.
class HijoEnEspera {
public:
  // `lectura` is the reading end of the capture pipe, null when nothing is
  // captured.
  HijoEnEspera(HANDLE proceso, HANDLE lectura, std::string& destino)
      : proceso_(proceso), lectura_(lectura), destino_(destino) {}

  bool Esperar(int milisegundos) {
    Plazo plazo(milisegundos);
    while (lectura_ != nullptr) {
      DWORD disponibles = 0;
      if (milisegundos >= 0 && !PeekNamedPipe(lectura_, nullptr, 0, nullptr, &disponibles, nullptr)) {
        lectura_ = nullptr;  // every writer is gone: the output is complete
        break;
      }
      if (milisegundos < 0 || disponibles > 0) {
        if (!LeerUnBloque()) lectura_ = nullptr;
        continue;
      }
      // An anonymous pipe cannot be waited on with a limit; it is looked
      // at every few milliseconds instead.
      int resto = plazo.Restante();
      if (resto == 0) return false;
      Sleep(static_cast<DWORD>(std::min(resto, 5)));
    }
    int resto = plazo.Restante();
    // Under Wine a Unix program cannot be waited for (WAIT_FAILED): it
    // counts as ended.
    return WaitForSingleObject(proceso_, resto < 0 ? INFINITE : static_cast<DWORD>(resto)) != WAIT_TIMEOUT;
  }

private:
  // False at the end of the output (or when it cannot be read any further).
  bool LeerUnBloque() {
    char bloque[1 << 16];
    DWORD leidos = 0;
    if (!ReadFile(lectura_, bloque, sizeof bloque, &leidos, nullptr) || leidos == 0) return false;
    destino_.append(bloque, leidos);
    return true;
  }

  HANDLE proceso_;
  HANDLE lectura_;
  std::string& destino_;
};

}  // namespace

FalloCreacion ClasificarFalloCreacion(unsigned long error) {
  switch (error) {
    case ERROR_DIRECTORY:                   // 267: the working folder cannot be entered
    case ERROR_BAD_EXE_FORMAT:              // 193: the file is not a program
    case ERROR_EXE_MACHINE_TYPE_MISMATCH:   // 216: a program for another processor
      return {true, 0};
    default:
      // ERROR_ELEVATION_REQUIRED (740) among them: the caller tells the
      // user to start the installer as administrator.
      return {false, static_cast<int>(error)};
  }
}

// A bare name is looked for first in the working folder, then along PATH:
// the working folder first is Windows' own convention (it is how
// CreateProcess and the command prompt find a program), kept here only.
// A name without extension means its ".exe", as Windows itself reads it;
// the bare file comes next (under Wine, a Unix program by its path).
std::string UbicarPrograma(const std::string& item) {
  ReglaBusqueda windows;
  windows.carpetaDeTrabajoPrimero = true;
  windows.separadorPath = ';';
  windows.separadoresCarpeta = "\\/:";
  windows.extensionPorDefecto = ".exe";
  windows.entradasEntreComillas = true;
  return BuscarPrograma(item, windows);
}

std::string CaminoAbsoluto(const std::string& camino) { return Utf8(CaminoCompleto(Ancho(camino))); }

ResultadoProceso Lanzar(const Arranque& arranque) {
  ResultadoProceso resultado;
  SECURITY_ATTRIBUTES heredable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  STARTUPINFOEXW inicio{};
  inicio.StartupInfo.cb = sizeof inicio;
  DWORD opciones = EXTENDED_STARTUPINFO_PRESENT;

  Manija lectura, escritura, entrada, salida, errores;
  if (arranque.capturar) {
    // One pipe for standard output and standard error, so that the lines
    // keep the order in which the program wrote them; no input at all.
    if (!CreatePipe(lectura.Recibir(), escritura.Recibir(), &heredable, 0) ||
        !SetHandleInformation(lectura.get(), HANDLE_FLAG_INHERIT, 0)) {
      resultado.errorArranque = static_cast<int>(GetLastError());
      return resultado;
    }
    entrada = Manija(CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &heredable,
                                 OPEN_EXISTING, 0, nullptr));
    inicio.StartupInfo.hStdInput = entrada.get();
    inicio.StartupInfo.hStdOutput = escritura.get();
    inicio.StartupInfo.hStdError = escritura.get();
    // A program whose output is read needs no console window of its own.
    opciones |= CREATE_NO_WINDOW;
  } else {
    // The program shares the installer's standard streams.
    entrada = Heredable(STD_INPUT_HANDLE);
    salida = Heredable(STD_OUTPUT_HANDLE);
    errores = Heredable(STD_ERROR_HANDLE);
    inicio.StartupInfo.hStdInput = entrada.get();
    inicio.StartupInfo.hStdOutput = salida.get();
    inicio.StartupInfo.hStdError = errores.get();
  }
  std::vector<HANDLE> heredadas;
  for (HANDLE h : {inicio.StartupInfo.hStdInput, inicio.StartupInfo.hStdOutput, inicio.StartupInfo.hStdError}) {
    if (h != nullptr && (heredadas.empty() || heredadas.back() != h)) heredadas.push_back(h);
  }
  if (!heredadas.empty()) inicio.StartupInfo.dwFlags |= STARTF_USESTDHANDLES;
  ListaHerencia lista(heredadas);
  inicio.lpAttributeList = lista.lista();

  const std::wstring programa = Ancho(RutaEnRaiz(arranque.programa));
  std::wstring linea = LineaDeOrdenes(arranque.argumentos);
  const std::wstring carpeta = Ancho(RutaEnRaiz(arranque.directorio));
  PROCESS_INFORMATION proceso{};
  if (!CreateProcessW(programa.c_str(), linea.data(), nullptr, nullptr, lista.Hereda() ? TRUE : FALSE,
                      opciones, nullptr, carpeta.empty() ? nullptr : carpeta.c_str(),
                      &inicio.StartupInfo, &proceso)) {
    FalloCreacion fallo = ClasificarFalloCreacion(GetLastError());
    resultado.errorArranque = fallo.comoArrancado ? 0 : fallo.codigo;
    return resultado;
  }
  Manija hilo(proceso.hThread), hijo(proceso.hProcess);
  if (!arranque.esperar && !arranque.capturar) return resultado;
  // Our copy of the writing end goes, so that reading ends when the
  // program (and whatever it left running with the pipe) is done.
  escritura.Cerrar();
  HijoEnEspera espera(hijo.get(), arranque.capturar ? lectura.get() : nullptr, resultado.salida);
  TramoDeEspera tramo = [&espera](int milisegundos) { return espera.Esperar(milisegundos); };
  if (arranque.esperador) {
    arranque.esperador(tramo);
  } else {
    while (!tramo(-1)) {
    }
  }
  return resultado;
}

}  // namespace kova::plataforma
