/*
 * Shows a modal message box made of plain Win32 controls and returns the id of the button pressed,
 * or kCajaCerrada. MostrarCaja puts its arguments in a Caja on the stack and passes its address
 * along; the dialog procedure receives it with WM_INITDIALOG and keeps it in DWLP_USER for later
 * messages. Construir measures the texts, creates the controls and records the strip height that
 * PintarFondo paints by. Button ids serve as dialog results, so each must be positive to be told
 * from a closed box.
 */
#include "cajas.h"

#include <algorithm>

#include "win32_util.h"

namespace kova::win32 {

namespace {

// Sizes in 96-DPI pixels.
constexpr int kMargen = 12;
constexpr int kAnchoTextoMaximo = 440;
constexpr int kAnchoBotonMinimo = 88;
constexpr int kAltoBoton = 26;
constexpr int kEntreBotones = 8;
// Added to the caption's width, both sides together: at 96 DPI a caption wider than 64 (88 - 24)
// makes its button grow past the minimum.
constexpr int kRellenoBoton = 24;

// The strings and the button list are references to MostrarCaja's arguments, valid because that
// call lasts as long as the box.
struct Caja {
  const std::string& titulo;
  const std::string& texto;
  IconoCaja icono;
  const std::vector<BotonCaja>& botones;
  int porDefecto;
  HWND padre;
  int altoFranja = 0;  // the strip that holds the buttons, in pixels
};

// A null result also tells Construir to leave out the icon's column.
LPCWSTR IconoDelSistema(IconoCaja icono) {
  switch (icono) {
    case IconoCaja::Informacion: return IDI_INFORMATION;
    case IconoCaja::Advertencia: return IDI_WARNING;
    case IconoCaja::Error: return IDI_ERROR;
    case IconoCaja::Pregunta: return IDI_QUESTION;
    case IconoCaja::Ninguno: break;
  }
  return nullptr;
}

UINT Sonido(IconoCaja icono) {
  switch (icono) {
    case IconoCaja::Informacion: return MB_ICONINFORMATION;
    case IconoCaja::Advertencia: return MB_ICONWARNING;
    case IconoCaja::Error: return MB_ICONERROR;
    case IconoCaja::Pregunta: return MB_ICONQUESTION;
    case IconoCaja::Ninguno: break;
  }
  return MB_OK;
}

// DT_CALCRECT draws nothing and only fits the rectangle to the text. Wrapped text is measured
// within `anchoMaximo`; a single line stretches the right edge as needed, so captions can pass 0.
SIZE MedirTexto(HDC dc, const std::wstring& texto, int anchoMaximo, UINT formato) {
  RECT caja{0, 0, anchoMaximo, 0};
  DrawTextW(dc, texto.c_str(), static_cast<int>(texto.size()), &caja, formato | DT_CALCRECT);
  return {caja.right, caja.bottom};
}

// Falls back to the first button when `porDefecto` is not among them, and to IDCANCEL when there
// are none.
int IdDefecto(const Caja& caja) {
  for (const BotonCaja& b : caja.botones) {
    if (b.id == caja.porDefecto) return b.id;
  }
  return caja.botones.empty() ? IDCANCEL : caja.botones.front().id;
}

// Lays the box out: the icon at the top left, the text beside it, the
// buttons right-aligned in the bottom strip, in the order given.
void Construir(HWND dialogo, Caja& caja) {
  SetWindowTextW(dialogo, Ancho(caja.titulo).c_str());
  HFONT fuente = FuenteDelSistema();
  const std::wstring texto = TextoConSaltos(caja.texto);
  HDC dc = GetDC(dialogo);
  // The measures hold only for the font selected here, the same one the controls are given below.
  HGDIOBJ antes = SelectObject(dc, fuente);
  const SIZE medida = MedirTexto(dc, texto, Escalar(kAnchoTextoMaximo),
                                 DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
  int anchoBotones = 0;
  std::vector<int> anchos;
  for (const BotonCaja& b : caja.botones) {
    // Without DT_NOPREFIX an ampersand counts as a mnemonic mark, as the button itself will draw
    // it.
    const SIZE rotulo = MedirTexto(dc, Ancho(b.texto), 0, DT_SINGLELINE);
    anchos.push_back(std::max<int>(Escalar(kAnchoBotonMinimo), rotulo.cx + Escalar(kRellenoBoton)));
    // The gap is added before every button but the first: three of 88 take 88 + 96 + 96 = 280 at
    // 96 DPI.
    anchoBotones += anchos.back() + (anchoBotones > 0 ? Escalar(kEntreBotones) : 0);
  }
  SelectObject(dc, antes);
  ReleaseDC(dialogo, dc);

  const int margen = Escalar(kMargen);
  const LPCWSTR icono = IconoDelSistema(caja.icono);
  const int ladoIcono = icono != nullptr ? GetSystemMetrics(SM_CXICON) : 0;
  const int xTexto = margen + (icono != nullptr ? ladoIcono + margen : 0);
  const int altoContenido = std::max<int>(ladoIcono, medida.cy);
  caja.altoFranja = Escalar(kAltoBoton) + 2 * margen;
  const int ancho = std::max<int>(xTexto + medida.cx + margen, anchoBotones + 2 * margen);
  // At 96 DPI, a 32-pixel icon, a 200 × 16 text and one 88-pixel button give xTexto 56, a strip of
  // 50, a width of 268 and a height of 106; the text then starts at y 20 and the button at (168,
  // 68).
  const int alto = margen + altoContenido + margen + caja.altoFranja;

  if (icono != nullptr) {
    HWND imagen = CreateWindowExW(0, L"STATIC", nullptr, WS_CHILD | WS_VISIBLE | SS_ICON, margen, margen,
                                  ladoIcono, ladoIcono, dialogo,
                                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(kIdIconoCaja)),
                                  GetModuleHandleW(nullptr), nullptr);
    SendMessageW(imagen, STM_SETICON, reinterpret_cast<WPARAM>(LoadIconW(nullptr, icono)), 0);
  }
  // The text sits centred against the icon when it is shorter.
  const int yTexto = margen + (altoContenido - medida.cy) / 2;
  // SS_NOPREFIX matches the DT_NOPREFIX of the measuring, so an ampersand in the message is shown
  // and takes its room.
  HWND estatico = CreateWindowExW(0, L"STATIC", texto.c_str(), WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX,
                                  xTexto, yTexto, medida.cx, medida.cy, dialogo,
                                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(kIdTextoCaja)),
                                  GetModuleHandleW(nullptr), nullptr);
  SendMessageW(estatico, WM_SETFONT, reinterpret_cast<WPARAM>(fuente), FALSE);

  const int idDefecto = IdDefecto(caja);
  int x = ancho - margen - anchoBotones;
  const int y = alto - caja.altoFranja + margen;
  for (std::size_t i = 0; i < caja.botones.size(); ++i) {
    const BotonCaja& b = caja.botones[i];
    // WS_GROUP on the first button alone puts them all in one group, through which the arrow keys
    // move.
    const DWORD estilo = WS_CHILD | WS_VISIBLE | WS_TABSTOP | (i == 0 ? WS_GROUP : 0) |
                         (b.id == idDefecto ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
    HWND boton = CreateWindowExW(0, L"BUTTON", Ancho(b.texto).c_str(), estilo, x, y, anchos[i],
                                 Escalar(kAltoBoton), dialogo,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(b.id)),
                                 GetModuleHandleW(nullptr), nullptr);
    SendMessageW(boton, WM_SETFONT, reinterpret_cast<WPARAM>(fuente), FALSE);
    x += anchos[i] + Escalar(kEntreBotones);
  }

  PonerTamanoCliente(dialogo, ancho, alto);
  CentrarSobre(dialogo, caja.padre);
  SendMessageW(dialogo, DM_SETDEFID, static_cast<WPARAM>(idDefecto), 0);
  // With no buttons there is nothing to find, and the focus is left alone.
  if (HWND boton = GetDlgItem(dialogo, idDefecto)) SetFocus(boton);
  MessageBeep(Sonido(caja.icono));
}

bool EsBotonDeLaCaja(const Caja& caja, int id) {
  return std::any_of(caja.botones.begin(), caja.botones.end(),
                     [id](const BotonCaja& b) { return b.id == id; });
}

// The text area is the window's own colour, the button strip the
// dialog colour, as on the desktop's own boxes.
void PintarFondo(HWND dialogo, HDC dc, const Caja& caja) {
  RECT todo{};
  GetClientRect(dialogo, &todo);
  RECT franja = todo;
  franja.top = todo.bottom - caja.altoFranja;
  RECT contenido = todo;
  contenido.bottom = franja.top;
  FillRect(dc, &contenido, GetSysColorBrush(COLOR_WINDOW));
  FillRect(dc, &franja, GetSysColorBrush(COLOR_BTNFACE));
}

INT_PTR CALLBACK Procedimiento(HWND dialogo, UINT mensaje, WPARAM w, LPARAM l) {
  if (mensaje == WM_INITDIALOG) {
    // Stored before Construir runs, so that messages caused by creating the controls already find
    // the box.
    SetWindowLongPtrW(dialogo, DWLP_USER, l);
    Construir(dialogo, *reinterpret_cast<Caja*>(l));
    return FALSE;  // the focus is set
  }
  auto* caja = reinterpret_cast<Caja*>(GetWindowLongPtrW(dialogo, DWLP_USER));
  // Some messages arrive before WM_INITDIALOG, while DWLP_USER is still zero.
  if (caja == nullptr) return FALSE;
  switch (mensaje) {
    case WM_ERASEBKGND:
      PintarFondo(dialogo, reinterpret_cast<HDC>(w), *caja);
      return Responder(dialogo, TRUE);
    case WM_CTLCOLORSTATIC:
      SetBkMode(reinterpret_cast<HDC>(w), TRANSPARENT);
      SetTextColor(reinterpret_cast<HDC>(w), GetSysColor(COLOR_WINDOWTEXT));
      // For this message a dialog procedure returns the brush directly. It is a system brush, so
      // nobody has to delete it.
      return reinterpret_cast<INT_PTR>(GetSysColorBrush(COLOR_WINDOW));
    case WM_COMMAND: {
      const int id = LOWORD(w);
      // Escape comes as IDCANCEL with a zero high word, which equals BN_CLICKED, so in a box with
      // an IDCANCEL button it counts as pressing that button; in other boxes it falls to the
      // branch below.
      if (HIWORD(w) == BN_CLICKED && EsBotonDeLaCaja(*caja, id)) {
        EndDialog(dialogo, id);
      } else if (id == IDCANCEL) {  // Escape
        EndDialog(dialogo, kCajaCerrada);
      }
      return TRUE;
    }
    // The close box gives kCajaCerrada even when there is an IDCANCEL button, unlike Escape.
    case WM_CLOSE:
      EndDialog(dialogo, kCajaCerrada);
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

int MostrarCaja(HWND padre, const std::string& titulo, const std::string& texto, IconoCaja icono,
                const std::vector<BotonCaja>& botones, int porDefecto) {
  Caja caja{titulo, texto, icono, botones, porDefecto, padre};
  const INT_PTR respuesta =
      CorrerDialogo(padre, Procedimiento, reinterpret_cast<LPARAM>(&caja),
                    WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, WS_EX_DLGMODALFRAME);
  // Zero and negative results, the values Win32 uses for a dialog that failed to run, are reported
  // as a closed box.
  return respuesta > 0 ? static_cast<int>(respuesta) : kCajaCerrada;
}

}  // namespace kova::win32
