/*
 * Adds drawn content to standard push buttons and implements two small window classes, a clickable
 * text link and an etched frame. A button carries a pointer to its glyph as a window property;
 * when the parent forwards the button's custom draw notification, that pointer is read back and
 * picture, caption and focus mark are laid out and drawn. Links and frames share one window
 * procedure template, which owns a heap state per window, tracks pointer entry and passes other
 * messages to a handler for the class. Both report to the parent through WM_COMMAND. The creation
 * functions register the class on demand before creating a window.
 */
#include "controles.h"

#include <uxtheme.h>
#include <windowsx.h>

#include <algorithm>
#include <cstdlib>

namespace kova::win32 {

namespace {

constexpr wchar_t kPropiedadGlifo[] = L"kova.glifo";

// Start of a span of `tamano` centred between the two edges: 0, 100 and 30 give 35. When the span
// is too big the result falls before `desde`: 0, 20 and 30 give -5, so it sticks out on both
// sides.
int Centro(LONG desde, LONG hasta, int tamano) {
  return static_cast<int>(desde + (hasta - desde - tamano) / 2);
}

// Whether the keyboard cues (focus rectangles) are on for this window: the
// desktop hides them until the keyboard is used.
bool MarcaDeFoco(HWND ventana) {
  return (SendMessageW(ventana, WM_QUERYUISTATE, 0, 0) & UISF_HIDEFOCUS) == 0;
}

}  // namespace

void PonerGlifo(HWND boton, const Glifo* glifo) {
  // Only the address is kept, and the cast drops const just because properties hold plain handles.
  // A null `glifo` makes GlifoDe return null, which leaves the button to draw itself.
  SetPropW(boton, kPropiedadGlifo, const_cast<Glifo*>(glifo));
  InvalidateRect(boton, nullptr, TRUE);
}

const Glifo* GlifoDe(HWND boton) { return static_cast<const Glifo*>(GetPropW(boton, kPropiedadGlifo)); }

// Example: a 100x30 button at the origin, text 40x12, glyph 16x16, gap 4. The pair is 60 wide and
// starts at x 20: glyph 20 to 36, text 40 to 80. With `glifoDespues` the text takes 20 to 60 and
// the glyph 64 to 80. Their tops are 7 and 9.
Disposicion Disponer(const RECT& boton, SIZE texto, SIZE glifo, int espacio, bool glifoDespues) {
  const int ancho = glifo.cx + espacio + texto.cx;
  const int izquierda = Centro(boton.left, boton.right, ancho);
  const int xGlifo = glifoDespues ? izquierda + texto.cx + espacio : izquierda;
  const int xTexto = glifoDespues ? izquierda : izquierda + glifo.cx + espacio;
  const int yGlifo = Centro(boton.top, boton.bottom, glifo.cy);
  const int yTexto = Centro(boton.top, boton.bottom, texto.cy);
  return {{xGlifo, yGlifo, xGlifo + glifo.cx, yGlifo + glifo.cy},
          {xTexto, yTexto, xTexto + texto.cx, yTexto + texto.cy}};
}

// The button draws its own face (classic or themed, pressed, hot, default);
// the glyph, the caption and the focus mark are drawn here over it.
std::optional<LRESULT> DibujarBoton(const NMCUSTOMDRAW& dibujo) {
  const Glifo* glifo = GlifoDe(dibujo.hdr.hwndFrom);
  if (glifo == nullptr || glifo->imagen == nullptr) return std::nullopt;
  // At other stages the button carries on by itself; the content goes on only at the paint stage,
  // where CDRF_SKIPDEFAULT below keeps the button from drawing its own caption too.
  if (dibujo.dwDrawStage != CDDS_PREPAINT) return CDRF_DODEFAULT;

  HWND boton = dibujo.hdr.hwndFrom;
  HDC dc = dibujo.hdc;
  const std::wstring texto = Ancho(TextoDe(boton));
  HGDIOBJ fuenteAntes = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(boton, WM_GETFONT, 0, 0)));
  SIZE medida{};
  GetTextExtentPoint32W(dc, texto.c_str(), static_cast<int>(texto.size()), &medida);
  // Wine leaves CDIS_DISABLED out; the window itself says it.
  const bool inactivo = (dibujo.uItemState & CDIS_DISABLED) != 0 || !IsWindowEnabled(boton);
  // A copy, because only the content shifts with a press; the focus mark is placed from the
  // unshifted `dibujo.rc`.
  RECT cara = dibujo.rc;
  // A classic button's face moves down and right while it is pressed.
  if ((dibujo.uItemState & CDIS_SELECTED) != 0 && !IsAppThemed()) OffsetRect(&cara, 1, 1);
  // The picture's size is taken as it is, while the gap is in 96-DPI pixels and has to be scaled.
  const Disposicion lugar = Disponer(cara, medida, {glifo->imagen->ancho(), glifo->imagen->alto()},
                                     Escalar(glifo->espacio), glifo->despues);

  glifo->imagen->Dibujar(dc, lugar.glifo.left, lugar.glifo.top, inactivo ? 100 : 255);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(inactivo ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
  RECT cajaTexto = lugar.texto;
  // DT_NOPREFIX matches the measurement above, which counts "&" as an ordinary character;
  // otherwise the drawn width could differ from the centred one.
  DrawTextW(dc, texto.c_str(), static_cast<int>(texto.size()), &cajaTexto,
            DT_SINGLELINE | DT_LEFT | DT_TOP | DT_NOPREFIX | DT_NOCLIP);
  if ((dibujo.uItemState & CDIS_FOCUS) != 0 && MarcaDeFoco(boton)) {
    RECT foco = dibujo.rc;
    InflateRect(&foco, -Escalar(4), -Escalar(4));
    DrawFocusRect(dc, &foco);
  }
  SelectObject(dc, fuenteAntes);
  return CDRF_SKIPDEFAULT;
}

INT_PTR AtenderDibujoDeBoton(HWND dialogo, LPARAM l) {
  const auto* aviso = reinterpret_cast<const NMHDR*>(l);
  if (aviso->code != NM_CUSTOMDRAW) return FALSE;
  // The wider cast is valid only after the code check: NMCUSTOMDRAW begins with an NMHDR, but
  // other notifications carry other structures.
  const std::optional<LRESULT> respuesta = DibujarBoton(*reinterpret_cast<const NMCUSTOMDRAW*>(l));
  // A dialog procedure's return value says only whether the message was handled, so the drawing
  // answer goes through Responder.
  return respuesta ? Responder(dialogo, *respuesta) : FALSE;
}

namespace {

constexpr wchar_t kClaseEnlace[] = L"KovaEnlace";
constexpr wchar_t kClaseMarco[] = L"KovaMarco";

// What a link or a bevel keeps; made on WM_NCCREATE, freed on WM_NCDESTROY.
struct Estado {
  COLORREF color = RGB(0, 0, 0);
  // Borrowed: it is not deleted with the Estado, so the font must outlive the window. Null means
  // the system font when painting.
  HFONT fuente = nullptr;
  bool dentro = false;   // the pointer is over it
  bool pulsado = false;  // the left button went down on it
};

// Null before WM_NCCREATE and after WM_NCDESTROY. Only for windows of the two classes here, since
// any other window's user data would be misread as an Estado.
Estado* EstadoDe(HWND ventana) {
  return reinterpret_cast<Estado*>(GetWindowLongPtrW(ventana, GWLP_USERDATA));
}

// The parent's handler runs before this returns and might even destroy the control, so callers
// update the Estado first and do not touch it afterwards.
void Avisar(HWND ventana, WORD aviso) {
  SendMessageW(GetParent(ventana), WM_COMMAND,
               MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(ventana)), aviso),
               reinterpret_cast<LPARAM>(ventana));
}

// The first movement over the control after the pointer came from
// elsewhere counts as entering; Windows says when it leaves.
void SeguirPuntero(HWND ventana, Estado& estado) {
  if (estado.dentro) return;
  estado.dentro = true;
  // A leave request serves once, so each entry makes a new one; WM_MOUSELEAVE clears `dentro` to
  // allow the next.
  TRACKMOUSEEVENT seguir{sizeof seguir, TME_LEAVE, ventana, 0};
  TrackMouseEvent(&seguir);
  Avisar(ventana, kAvisoEntrada);
}

// The parent's background, as it paints its static controls.
HBRUSH FondoDelPadre(HWND ventana, HDC dc) {
  // The parent may also change the text colour and background mode of `dc` here, so PintarEnlace
  // sets its own after this call. The brush stays the parent's and must not be deleted.
  auto pincel = reinterpret_cast<HBRUSH>(SendMessageW(GetParent(ventana), WM_CTLCOLORSTATIC,
                                                      reinterpret_cast<WPARAM>(dc),
                                                      reinterpret_cast<LPARAM>(ventana)));
  return pincel != nullptr ? pincel : GetSysColorBrush(COLOR_BTNFACE);
}

void PintarEnlace(HWND enlace, const Estado& estado) {
  PAINTSTRUCT pintura;
  HDC dc = BeginPaint(enlace, &pintura);
  RECT todo{};
  GetClientRect(enlace, &todo);
  FillRect(dc, &todo, FondoDelPadre(enlace, dc));
  HGDIOBJ antes = SelectObject(dc, estado.fuente != nullptr ? estado.fuente : FuenteDelSistema());
  const std::wstring texto = Ancho(TextoDe(enlace));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, estado.color);
  RECT caja = todo;
  DrawTextW(dc, texto.c_str(), static_cast<int>(texto.size()), &caja,
            DT_SINGLELINE | DT_LEFT | DT_TOP | DT_NOPREFIX);
  if (GetFocus() == enlace && MarcaDeFoco(enlace)) {
    RECT medida = todo;
    DrawTextW(dc, texto.c_str(), static_cast<int>(texto.size()), &medida,
              DT_SINGLELINE | DT_LEFT | DT_TOP | DT_NOPREFIX | DT_CALCRECT);
    // One pixel of room after the text, but never past the client area: text 50 wide gets a mark
    // 51 wide in a 52 pixel link, and 50 in a 50 pixel one.
    medida.right = std::min(medida.right + 1, todo.right);
    DrawFocusRect(dc, &medida);
  }
  SelectObject(dc, antes);
  EndPaint(enlace, &pintura);
}

// Every link and bevel keeps an Estado from its creation to its end; the
// pointer's entry is told the same way by both.
template <LRESULT (*Atender)(HWND, Estado&, UINT, WPARAM, LPARAM)>
LRESULT CALLBACK ConEstado(HWND ventana, UINT mensaje, WPARAM w, LPARAM l) {
  // Stored before the lookup below, so WM_NCCREATE itself already reaches the handler with a state
  // and goes on to DefWindowProcW, whose answer lets creation continue.
  if (mensaje == WM_NCCREATE) SetWindowLongPtrW(ventana, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(new Estado));
  Estado* estado = EstadoDe(ventana);
  if (estado == nullptr) return DefWindowProcW(ventana, mensaje, w, l);
  switch (mensaje) {
    case WM_NCDESTROY:
      // Cleared before the delete, so that a later message finds null and takes the default path
      // instead of a freed state.
      SetWindowLongPtrW(ventana, GWLP_USERDATA, 0);
      delete estado;
      return DefWindowProcW(ventana, mensaje, w, l);
    case WM_MOUSEMOVE:
      SeguirPuntero(ventana, *estado);
      return 0;
    case WM_MOUSELEAVE:
      estado->dentro = false;
      return 0;
    default:
      return Atender(ventana, *estado, mensaje, w, l);
  }
}

LRESULT AtenderEnlace(HWND enlace, Estado& estado, UINT mensaje, WPARAM w, LPARAM l) {
  switch (mensaje) {
    case WM_PAINT:
      PintarEnlace(enlace, estado);
      return 0;
    case WM_SETFONT:
      // DefWindowProcW keeps no font for a window class of one's own, so it is stored here and
      // handed back on WM_GETFONT, which callers use to measure the link.
      estado.fuente = reinterpret_cast<HFONT>(w);
      if (LOWORD(l) != 0) InvalidateRect(enlace, nullptr, TRUE);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(estado.fuente);
    case WM_SETTEXT: {
      // The default procedure stores the new text first; the repaint then reads it back.
      const LRESULT hecho = DefWindowProcW(enlace, mensaje, w, l);
      InvalidateRect(enlace, nullptr, TRUE);
      return hecho;
    }
    case WM_SETCURSOR:
      SetCursor(LoadCursorW(nullptr, IDC_HAND));
      return TRUE;
    case WM_LBUTTONDOWN:
      estado.pulsado = true;
      // With the capture, the release arrives here even when the pointer has left the link, and
      // the press can be ended.
      SetCapture(enlace);
      return 0;
    case WM_LBUTTONUP: {
      // Copied first, because ReleaseCapture sends WM_CAPTURECHANGED at once and that clears the
      // field as well.
      const bool pulsado = estado.pulsado;
      estado.pulsado = false;
      if (GetCapture() == enlace) ReleaseCapture();
      RECT todo{};
      GetClientRect(enlace, &todo);
      // Signed coordinates: a release 5 pixels left of the link gives x = -5, which PtInRect
      // rejects, so dragging off the link cancels the click.
      const POINT punto{GET_X_LPARAM(l), GET_Y_LPARAM(l)};
      if (pulsado && PtInRect(&todo, punto)) Avisar(enlace, kAvisoClic);
      return 0;
    }
    case WM_CAPTURECHANGED:
      estado.pulsado = false;
      return 0;
    case WM_GETDLGCODE: {
      // Return and Space open the focused link; Tab still moves on.
      const auto* tecla = reinterpret_cast<const MSG*>(l);
      // `l` is null when the dialog manager asks in general, and a message when it asks about one
      // key. Unless Return is claimed here, it would press the dialog's default button.
      if (tecla != nullptr && tecla->message == WM_KEYDOWN && tecla->wParam == VK_RETURN) {
        return DLGC_WANTMESSAGE;
      }
      return DLGC_WANTCHARS;
    }
    case WM_KEYDOWN:
      if (w == VK_RETURN) Avisar(enlace, kAvisoClic);
      return 0;
    case WM_CHAR:
      // Space is taken as a character and Return as a key; the character that Return also produces
      // is ignored here, so it is not reported twice.
      if (w == L' ') Avisar(enlace, kAvisoClic);
      return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_UPDATEUISTATE:
      InvalidateRect(enlace, nullptr, TRUE);
      // Must go on to DefWindowProcW: for WM_UPDATEUISTATE it changes the very state that
      // MarcaDeFoco queries. The repaint is only queued, so it sees the new value.
      break;
    default:
      break;
  }
  return DefWindowProcW(enlace, mensaje, w, l);
}

LRESULT AtenderMarco(HWND marco, Estado&, UINT mensaje, WPARAM w, LPARAM l) {
  if (mensaje != WM_PAINT) return DefWindowProcW(marco, mensaje, w, l);
  PAINTSTRUCT pintura;
  HDC dc = BeginPaint(marco, &pintura);
  RECT todo{};
  GetClientRect(marco, &todo);
  // The class has no background brush, so nothing else erases the interior; DrawEdge with BF_RECT
  // draws just the border.
  FillRect(dc, &todo, FondoDelPadre(marco, dc));
  DrawEdge(dc, &todo, EDGE_ETCHED, BF_RECT);
  EndPaint(marco, &pintura);
  return 0;
}

void RegistrarClase(const wchar_t* nombre, WNDPROC procedimiento, LPCWSTR cursor) {
  WNDCLASSEXW clase{};
  // Already registered in this process: a second link or frame reuses the class.
  if (GetClassInfoExW(GetModuleHandleW(nullptr), nombre, &clase)) return;
  clase.cbSize = sizeof clase;
  clase.lpfnWndProc = procedimiento;
  clase.hInstance = GetModuleHandleW(nullptr);
  clase.hCursor = LoadCursorW(nullptr, cursor);
  clase.lpszClassName = nombre;
  RegisterClassExW(&clase);
}

}  // namespace

HWND CrearEnlace(HWND padre, const std::string& texto, int id, const Lugar& lugar, HFONT fuente,
                 COLORREF color, bool tabulable) {
  RegistrarClase(kClaseEnlace, ConEstado<AtenderEnlace>, IDC_HAND);
  HWND enlace = CrearControl(padre, kClaseEnlace, texto, WS_VISIBLE | (tabulable ? WS_TABSTOP : 0),
                             id, lugar, fuente);
  // The Estado already exists, as WM_NCCREATE was handled while the window was being created.
  if (enlace != nullptr) EstadoDe(enlace)->color = color;
  return enlace;
}

void PonerColorEnlace(HWND enlace, COLORREF color) {
  Estado* estado = EstadoDe(enlace);
  // The same colour again causes no repaint, so repeated pointer notices do not make the link
  // flicker.
  if (estado == nullptr || estado->color == color) return;
  estado->color = color;
  InvalidateRect(enlace, nullptr, TRUE);
}

COLORREF ColorEnlace(HWND enlace) {
  const Estado* estado = EstadoDe(enlace);
  return estado != nullptr ? estado->color : CLR_INVALID;
}

HWND CrearMarco(HWND padre, int id, const Lugar& lugar) {
  RegistrarClase(kClaseMarco, ConEstado<AtenderMarco>, IDC_ARROW);
  HWND marco = CrearControl(padre, kClaseMarco, "", WS_VISIBLE | WS_CLIPSIBLINGS, id, lugar, nullptr);
  // The last frame created lies lowest. WS_CLIPSIBLINGS keeps its background fill from painting
  // over the controls above it.
  SetWindowPos(marco, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  return marco;
}

Lugar LugarDe(const diseno::Control& control) {
  return {control.lugar.x, control.lugar.y, control.lugar.ancho, control.lugar.alto};
}

HFONT FuenteDe(const diseno::Control& control, diseno::Familia familia) {
  if (control.fuente == 0) return FuenteDelSistema();
  // The design's "Sans" is the desktop's own face.
  static const std::wstring ventana = FamiliaPreferida(L"DejaVu Sans");
  // Both names are looked up once, on the first call that gets this far, and kept for the rest of
  // the run.
  static const std::wstring sans = FamiliaDelSistema();
  return Fuente(familia == diseno::Familia::Ventana ? ventana : sans, control.fuente, control.cursiva);
}

// `hex` must not be null and its first character is skipped unread. "#1E90FF" parses to 0x1E90FF,
// split into red 0x1E, green 0x90 and blue 0xFF; COLORREF stores them in reverse, as 0xFF901E.
COLORREF ColorDe(const char* hex) {
  const unsigned long valor = std::strtoul(hex + 1, nullptr, 16);
  return RGB((valor >> 16) & 0xFF, (valor >> 8) & 0xFF, valor & 0xFF);
}

HWND CrearBoton(HWND padre, const diseno::Control& control, const std::string& texto, int id,
                diseno::Familia familia, const Imagen* imagen, Glifo& glifo) {
  HWND boton = CrearControl(padre, L"BUTTON", texto, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, id, LugarDe(control),
                            FuenteDe(control, familia));
  // Without a picture or a glyph in the table, `glifo` is left untouched and its address is not
  // kept, so a caller may then pass a short-lived one. Otherwise `imagen` too must outlive the
  // button.
  if (imagen != nullptr && control.glifo != diseno::Glifo::Ninguno) {
    glifo = {imagen, control.espacioGlifo, control.glifoDespues};
    PonerGlifo(boton, &glifo);
  }
  return boton;
}

}  // namespace kova::win32
