/*
 * Shared groundwork for the windows: text, scaling, fonts, placing controls, dialogs, message
 * loops and the file chooser. Controls and fonts are described in pixels at 96 dots per inch and
 * pass through Escalar on their way to Windows. The pauses and modal loops take their messages
 * through Despachar, which first offers them to the windows registered with AtenderTeclado. The
 * screen density, the fonts and that list of windows are kept in function statics for the life of
 * the program.
 */
#include "win32_util.h"

#include <commdlg.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <tuple>
#include <vector>

namespace kova::win32 {

std::string TextoDe(HWND ventana) {
  // The extra place is for the terminator GetWindowTextW writes. The reported length can exceed
  // the real one, so the text is then cut to the count actually copied.
  std::wstring texto(static_cast<std::size_t>(GetWindowTextLengthW(ventana)) + 1, L'\0');
  texto.resize(static_cast<std::size_t>(GetWindowTextW(ventana, texto.data(), static_cast<int>(texto.size()))));
  return Utf8(texto);
}

void PonerTexto(HWND ventana, const std::string& texto) { SetWindowTextW(ventana, Ancho(texto).c_str()); }

// Edit controls break lines only at CR LF, so CR, LF and CR LF all become that pair: "a\nb\r\n"
// turns into "a\r\nb\r\n".
std::wstring TextoConSaltos(const std::string& texto) {
  std::wstring ancho = Ancho(texto), resultado;
  for (std::size_t i = 0; i < ancho.size(); ++i) {
    if (ancho[i] == L'\r' || ancho[i] == L'\n') {
      if (ancho[i] == L'\r' && i + 1 < ancho.size() && ancho[i + 1] == L'\n') ++i;
      resultado += L"\r\n";
    } else {
      resultado += ancho[i];
    }
  }
  return resultado;
}

namespace {

int PuntosPorPulgada() {
  // Read once, on the first call; later calls reuse the value, so everything is scaled by the same
  // density.
  static const int ppp = [] {
    HDC pantalla = GetDC(nullptr);
    const int valor = pantalla != nullptr ? GetDeviceCaps(pantalla, LOGPIXELSY) : 96;
    if (pantalla != nullptr) ReleaseDC(nullptr, pantalla);
    return valor > 0 ? valor : 96;
  }();
  return ppp;
}

}  // namespace

// MulDiv rounds to the nearest: at 144 dots per inch 10 becomes 15, and 5 (7.5) becomes 8.
int Escalar(int pixeles) { return MulDiv(pixeles, PuntosPorPulgada(), 96); }

namespace {

int CALLBACK AlEncontrarFuente(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM hallada) {
  *reinterpret_cast<bool*>(hallada) = true;
  // Zero stops the enumeration, as one match is enough.
  return 0;
}

NONCLIENTMETRICSW MetricasDelSistema() {
  NONCLIENTMETRICSW metricas{};
  // Windows checks this size before filling the structure. If the call fails the rest stays zero,
  // which FamiliaDelSistema sees as an empty family name.
  metricas.cbSize = sizeof metricas;
  SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metricas, &metricas, 0);
  return metricas;
}

}  // namespace

bool FuenteInstalada(const std::wstring& familia) {
  // The face name field holds 31 characters and a terminator, so a longer name cannot match and
  // would overrun it. An empty name would enumerate every family and count as found.
  if (familia.empty() || familia.size() >= LF_FACESIZE) return false;
  LOGFONTW buscada{};
  buscada.lfCharSet = DEFAULT_CHARSET;
  familia.copy(buscada.lfFaceName, familia.size());
  bool hallada = false;
  HDC pantalla = GetDC(nullptr);
  EnumFontFamiliesExW(pantalla, &buscada, AlEncontrarFuente, reinterpret_cast<LPARAM>(&hallada), 0);
  ReleaseDC(nullptr, pantalla);
  return hallada;
}

std::wstring FamiliaDelSistema() {
  const std::wstring familia = MetricasDelSistema().lfMessageFont.lfFaceName;
  return familia.empty() ? L"MS Shell Dlg 2" : familia;
}

std::wstring FamiliaPreferida(const std::wstring& familia) {
  return FuenteInstalada(familia) ? familia : FamiliaDelSistema();
}

// Fonts are made once per family, size and slant and stay owned by this map, so callers must not
// delete them. The key holds the unscaled size.
HFONT Fuente(const std::wstring& familia, int pixeles, bool cursiva) {
  static std::map<std::tuple<std::wstring, int, bool>, ObjetoGdi<HFONT>> hechas;
  // A missing key gets an empty holder here. If creation fails it stays empty, and the next call
  // tries again.
  auto& fuente = hechas[{familia, pixeles, cursiva}];
  if (!fuente) {
    LOGFONTW datos{};
    datos.lfHeight = -Escalar(pixeles);  // negative: the characters' own height
    datos.lfWeight = FW_NORMAL;
    datos.lfItalic = cursiva ? TRUE : FALSE;
    datos.lfCharSet = DEFAULT_CHARSET;
    datos.lfQuality = DEFAULT_QUALITY;
    familia.substr(0, LF_FACESIZE - 1).copy(datos.lfFaceName, LF_FACESIZE - 1);
    fuente.reset(CreateFontIndirectW(&datos));
  }
  return fuente.get();
}

HFONT FuenteDelSistema() {
  static ObjetoGdi<HFONT> fuente([] {
    NONCLIENTMETRICSW metricas = MetricasDelSistema();
    return CreateFontIndirectW(&metricas.lfMessageFont);
  }());
  return fuente.get();
}

HWND CrearControl(HWND padre, const wchar_t* clase, const std::string& texto, DWORD estilo, int id,
                  const Lugar& lugar, HFONT fuente, DWORD estiloEx) {
  // For a child window the menu parameter carries the control's identifier, the one its
  // notifications bring back.
  HWND control = CreateWindowExW(estiloEx, clase, Ancho(texto).c_str(), WS_CHILD | estilo,
                                 Escalar(lugar.x), Escalar(lugar.y), Escalar(lugar.ancho),
                                 Escalar(lugar.alto), padre,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                 GetModuleHandleW(nullptr), nullptr);
  if (control != nullptr && fuente != nullptr) {
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(fuente), FALSE);
  }
  return control;
}

void Colocar(HWND control, const Lugar& lugar) {
  SetWindowPos(control, nullptr, Escalar(lugar.x), Escalar(lugar.y), Escalar(lugar.ancho),
               Escalar(lugar.alto), SWP_NOZORDER | SWP_NOACTIVATE);
}

// The result is in real screen pixels, while Colocar and CrearControl scale what they receive;
// handing it straight to them would scale it twice on a denser screen.
Lugar LugarEnPadre(HWND control) {
  RECT r{};
  GetWindowRect(control, &r);
  // The rectangle is converted as two points, its top-left and bottom-right corners.
  MapWindowPoints(HWND_DESKTOP, GetParent(control), reinterpret_cast<POINT*>(&r), 2);
  return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

// Takes a size already scaled, unlike Colocar. The frame is worked out from the window's current
// styles, so these must be set before; FALSE means no menu bar.
void PonerTamanoCliente(HWND ventana, int ancho, int alto) {
  RECT r{0, 0, ancho, alto};
  AdjustWindowRectEx(&r, static_cast<DWORD>(GetWindowLongPtrW(ventana, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongPtrW(ventana, GWL_EXSTYLE)));
  SetWindowPos(ventana, nullptr, 0, 0, r.right - r.left, r.bottom - r.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

namespace {

void CentrarEn(HWND ventana, const RECT& area) {
  RECT r{};
  GetWindowRect(ventana, &r);
  const int ancho = r.right - r.left, alto = r.bottom - r.top;
  const int x = area.left + (area.right - area.left - ancho) / 2;
  const int y = area.top + (area.bottom - area.top - alto) / 2;
  // A window larger than the area keeps its top-left corner inside: 1000 wide in an area from 0 to
  // 800 gives x = -100, raised to 0.
  SetWindowPos(ventana, nullptr, std::max<int>(x, area.left), std::max<int>(y, area.top), 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

RECT AreaDeTrabajo(HWND ventana) {
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoW(MonitorFromWindow(ventana, MONITOR_DEFAULTTOPRIMARY), &monitor);
  // The work area leaves out the task bar.
  return monitor.rcWork;
}

}  // namespace

void CentrarEnPantalla(HWND ventana) { CentrarEn(ventana, AreaDeTrabajo(ventana)); }

// Over `otra` where it is shown; a box of a hidden window goes mid-screen.
void CentrarSobre(HWND ventana, HWND otra) {
  if (otra == nullptr || !IsWindowVisible(otra) || IsIconic(otra)) {
    CentrarEnPantalla(ventana);
    return;
  }
  RECT r{};
  GetWindowRect(otra, &r);
  CentrarEn(ventana, r);
  // Never off the screen, even over a window that partly is.
  RECT propio{}, trabajo = AreaDeTrabajo(otra);
  GetWindowRect(ventana, &propio);
  // The inner max keeps the upper limit from falling below the lower one, which std::clamp does
  // not allow. A window 1000 wide on a work area from 0 to 800 gets 0 for both and sits at the
  // left edge.
  const int x = std::clamp<int>(propio.left, trabajo.left,
                                std::max<int>(trabajo.left, trabajo.right - (propio.right - propio.left)));
  const int y = std::clamp<int>(propio.top, trabajo.top,
                                std::max<int>(trabajo.top, trabajo.bottom - (propio.bottom - propio.top)));
  SetWindowPos(ventana, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

namespace {

constexpr wchar_t kPropiedadColor[] = L"kova.colorTexto";

}  // namespace

// The colour travels in the property's handle value, one above its
// COLORREF so that black is not mistaken for no colour.
void PonerColorTexto(HWND control, COLORREF color) {
  SetPropW(control, kPropiedadColor, reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(color) + 1));
  InvalidateRect(control, nullptr, TRUE);
}

std::optional<COLORREF> ColorTexto(HWND control) {
  const auto valor = reinterpret_cast<UINT_PTR>(GetPropW(control, kPropiedadColor));
  if (valor == 0) return std::nullopt;
  return static_cast<COLORREF>(valor - 1);
}

// The returned brush belongs to the system and must not be deleted. The transparent mode lets it
// show behind the letters.
HBRUSH ColorearEstatico(HDC dc, HWND control) {
  if (auto color = ColorTexto(control)) SetTextColor(dc, *color);
  SetBkMode(dc, TRANSPARENT);
  return GetSysColorBrush(COLOR_BTNFACE);
}

namespace {

// A dialog template with no controls, no menu, the dialog class and no
// title: the windows are sized, filled and titled once they exist.
struct alignas(4) PlantillaVacia {
  // The dialog manager reads the three words straight after the template, in this order, and a
  // zero in each means none or default. The template itself must start on a four-byte boundary.
  DLGTEMPLATE plantilla;
  WORD menu = 0;
  WORD clase = 0;
  WORD titulo = 0;
};

PlantillaVacia Plantilla(DWORD estilo, DWORD estiloEx) {
  PlantillaVacia vacia{};
  vacia.plantilla.style = estilo;
  vacia.plantilla.dwExtendedStyle = estiloEx;
  return vacia;
}

}  // namespace

HWND CrearDialogo(HWND duenio, DLGPROC procedimiento, LPARAM dato, DWORD estilo, DWORD estiloEx) {
  // Visibility is taken out so that the window does not appear while it is still being filled; the
  // caller shows it when ready.
  const PlantillaVacia vacia = Plantilla(estilo & ~WS_VISIBLE, estiloEx);
  return CreateDialogIndirectParamW(GetModuleHandleW(nullptr), &vacia.plantilla, duenio,
                                    procedimiento, dato);
}

INT_PTR CorrerDialogo(HWND duenio, DLGPROC procedimiento, LPARAM dato, DWORD estilo, DWORD estiloEx) {
  const PlantillaVacia vacia = Plantilla(estilo, estiloEx);
  return DialogBoxIndirectParamW(GetModuleHandleW(nullptr), &vacia.plantilla, duenio,
                                 procedimiento, dato);
}

// A dialog procedure returns only whether it handled the message; the message's real result goes
// in this slot. Return this function's value directly, since a nested message could overwrite the
// slot.
INT_PTR Responder(HWND dialogo, LRESULT valor) {
  SetWindowLongPtrW(dialogo, DWLP_MSGRESULT, valor);
  return TRUE;
}

namespace {

std::vector<HWND>& Atendidas() {
  static std::vector<HWND> ventanas;
  return ventanas;
}

}  // namespace

void AtenderTeclado(HWND ventana) { Atendidas().push_back(ventana); }

// Handles can be reused by Windows, so a destroyed window should not stay on the list; removing
// one that is not there does nothing.
void DejarDeAtender(HWND ventana) { std::erase(Atendidas(), ventana); }

void Despachar(const MSG& mensaje) {
  MSG copia = mensaje;
  for (HWND ventana : Atendidas()) {
    // A true result means the message has already been processed, Tab, Return and arrows included,
    // so dispatching it again would deliver it twice.
    if (IsWindow(ventana) && IsDialogMessageW(ventana, &copia)) return;
  }
  TranslateMessage(&copia);
  DispatchMessageW(&copia);
}

void ProcesarPendientes() {
  MSG mensaje;
  while (PeekMessageW(&mensaje, nullptr, 0, 0, PM_REMOVE)) {
    if (mensaje.message == WM_QUIT) {
      // The quit message has just been taken off the queue; it is posted again so that the outer
      // loop sees it and ends too.
      PostQuitMessage(static_cast<int>(mensaje.wParam));
      return;
    }
    Despachar(mensaje);
  }
}

// The clock is the C++ one: the system's tick count moves in steps of up to
// 16 ms, which would end a pause early.
void Pausa(int milisegundos) {
  using Reloj = std::chrono::steady_clock;
  // A negative pause counts as zero and still handles the pending messages once.
  const Reloj::time_point fin = Reloj::now() + std::chrono::milliseconds(std::max(milisegundos, 0));
  for (;;) {
    ProcesarPendientes();
    const Reloj::time_point ahora = Reloj::now();
    if (ahora >= fin) return;
    // Rounded up, because 0.4 ms cut to 0 would make the wait return at once and the loop spin
    // until the end.
    const auto resto = std::chrono::ceil<std::chrono::milliseconds>(fin - ahora).count();
    // Wakes on input or when the time is up. The flag also counts input already seen but still
    // queued, which would otherwise not end the wait.
    MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(resto), QS_ALLINPUT, MWMO_INPUTAVAILABLE);
  }
}

// The condition is tested only between messages, so whatever makes it true should happen while one
// is handled. The loop also ends on quit or on a failed read, so returning does not prove the
// condition holds.
void CicloModal(const std::function<bool()>& listo) {
  MSG mensaje;
  while (!listo()) {
    const BOOL hay = GetMessageW(&mensaje, nullptr, 0, 0);
    if (hay == 0) {
      PostQuitMessage(static_cast<int>(mensaje.wParam));
      return;
    }
    if (hay < 0) return;
    Despachar(mensaje);
  }
}

// Turns "Text|*.txt|All|*.*" into the form the file dialog reads: each description and pattern
// ends in a null, and one more null closes the list. A last description without a pattern is
// dropped.
std::wstring FiltroWin32(const std::string& filtro) {
  std::vector<std::wstring> partes;
  std::size_t desde = 0;
  // Reaching the size itself is allowed so that a trailing bar yields an empty last part: "A|"
  // gives "A" and "".
  while (desde <= filtro.size() && !filtro.empty()) {
    const std::size_t barra = std::min(filtro.find('|', desde), filtro.size());
    partes.push_back(Ancho(filtro.substr(desde, barra - desde)));
    desde = barra + 1;
  }
  std::wstring lista;
  for (std::size_t i = 0; i + 1 < partes.size(); i += 2) {
    lista += partes[i] + L'\0' + partes[i + 1] + L'\0';
  }
  if (!lista.empty()) lista += L'\0';
  return lista;
}

std::optional<std::string> ElegirArchivo(HWND padre, const std::string& filtro) {
  const std::wstring filtros = FiltroWin32(filtro);
  // The first null means no suggested name; the length leaves room for long paths.
  std::vector<wchar_t> nombre(32768, L'\0');
  OPENFILENAMEW datos{};
  datos.lStructSize = sizeof datos;
  datos.hwndOwner = padre;
  datos.lpstrFilter = filtros.empty() ? nullptr : filtros.c_str();
  datos.nFilterIndex = 1;
  datos.lpstrFile = nombre.data();
  datos.nMaxFile = static_cast<DWORD>(nombre.size());
  // OFN_NOCHANGEDIR keeps the program's current folder as it was, so relative paths still mean the
  // same after browsing.
  datos.Flags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY |
                OFN_NOCHANGEDIR | OFN_DONTADDTORECENT;
  // Cancelling and a dialog that fails both come back as no file.
  if (!GetOpenFileNameW(&datos)) return std::nullopt;
  return Utf8(nombre.data());
}

}  // namespace kova::win32
