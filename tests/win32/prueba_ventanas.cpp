/*
 * Lets the window tests look at real windows and work them: run queued messages, read fonts,
 * children and tab order, post keys, answer modal boxes, and read or save pixels. Asentar is the
 * common step, called before a box is answered and before pixels are copied, so that windows have
 * finished drawing. Focus, window lists and timers belong to the calling thread, so these helpers
 * must run on the thread that made the windows.
 */
#include "prueba_ventanas.h"

#include <wincodec.h>

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <map>

namespace kova::prueba {

// Each round handles what is queued, sleeps 20 ms so that timers can come due, and handles what
// arrived meanwhile. Two rounds therefore take at least about 40 ms.
void Asentar(int vueltas) {
  for (int i = 0; i < vueltas; ++i) {
    win32::ProcesarPendientes();
    Sleep(20);
    win32::ProcesarPendientes();
  }
}

// A client area starts at 0,0, so right and bottom are its width and height.
Lugar Cliente(HWND ventana) {
  RECT r{};
  GetClientRect(ventana, &r);
  return {0, 0, r.right, r.bottom};
}

std::ostream& operator<<(std::ostream& os, const FuenteVista& f) {
  return os << win32::Utf8(f.familia) << " " << f.pixeles << "px" << (f.cursiva ? " italic" : "");
}

// A control that was given no font answers null, which yields an empty family and size 0. The sign
// of lfHeight is dropped: -24 and 24 both give 24.
FuenteVista FuenteDe(HWND control) {
  auto fuente = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
  LOGFONTW datos{};
  if (fuente == nullptr || GetObjectW(fuente, sizeof datos, &datos) == 0) return {L"", 0, false};
  return {datos.lfFaceName, datos.lfHeight < 0 ? -datos.lfHeight : datos.lfHeight, datos.lfItalic != 0};
}

namespace {

// lista carries the address of the caller's set. Returning TRUE keeps the enumeration going.
BOOL CALLBACK AgregarVisible(HWND ventana, LPARAM lista) {
  if (IsWindowVisible(ventana)) reinterpret_cast<std::set<HWND>*>(lista)->insert(ventana);
  return TRUE;
}

std::wstring Clase(HWND ventana) {
  wchar_t nombre[64] = {};
  GetClassNameW(ventana, nombre, 64);
  return nombre;
}

}  // namespace

// Lists top-level windows of this thread; child controls are not among them.
std::set<HWND> VentanasVisibles() {
  std::set<HWND> ventanas;
  EnumThreadWindows(GetCurrentThreadId(), AgregarVisible, reinterpret_cast<LPARAM>(&ventanas));
  return ventanas;
}

// Looks at direct children in their stacking order. Class names are compared without regard to
// case, as Windows itself treats them.
std::vector<HWND> Hijos(HWND ventana, const std::wstring& clase) {
  std::vector<HWND> hijos;
  for (HWND h = GetWindow(ventana, GW_CHILD); h != nullptr; h = GetWindow(h, GW_HWNDNEXT)) {
    if (CompareStringOrdinal(Clase(h).c_str(), -1, clase.c_str(), -1, TRUE) == CSTR_EQUAL) {
      hijos.push_back(h);
    }
  }
  return hijos;
}

// Follows the dialog manager from its first stop until it comes round to it again. The limit ends
// the walk at 51 entries if the ring never returns to the first.
std::vector<HWND> OrdenDeTabulacion(HWND ventana) {
  std::vector<HWND> orden;
  HWND primero = GetNextDlgTabItem(ventana, nullptr, FALSE);
  for (HWND h = primero; h != nullptr;) {
    orden.push_back(h);
    h = GetNextDlgTabItem(ventana, h, FALSE);
    if (h == primero || orden.size() > 50) break;
  }
  return orden;
}

// The key goes to the focused control if that lies within ventana, otherwise to ventana itself. It
// is posted, so nothing happens until messages are next handled.
void Tecla(HWND ventana, WPARAM tecla) {
  HWND foco = GetFocus();
  HWND destino = foco != nullptr && (foco == ventana || IsChild(ventana, foco)) ? foco : ventana;
  PostMessageW(destino, WM_KEYDOWN, tecla, 1);
  // A repeat count of 1 with the two top bits set: the key was down and is now being released.
  PostMessageW(destino, WM_KEYUP, tecla, static_cast<LPARAM>(0xC0000001));
}

namespace {

// Links a timer's id to its object, since the callback gets just the id. Entries go when the timer
// stops, so no pointer outlives its Contestador.
std::map<UINT_PTR, Contestador*>& Relojes() {
  static std::map<UINT_PTR, Contestador*> relojes;
  return relojes;
}

}  // namespace

// The windows visible now are noted before the timer starts; one that appears later is taken for
// the box to answer.
Contestador::Contestador(std::function<void(HWND)> accion)
    : accion_(std::move(accion)), antes_(VentanasVisibles()) {
  reloj_ = SetTimer(nullptr, 0, 30, &Contestador::Mirar);
  Relojes()[reloj_] = this;
}

Contestador::~Contestador() {
  // Zero means Revisar has already stopped the timer.
  if (reloj_ != 0) {
    KillTimer(nullptr, reloj_);
    Relojes().erase(reloj_);
  }
}

void CALLBACK Contestador::Mirar(HWND, UINT, UINT_PTR reloj, DWORD) {
  auto hallado = Relojes().find(reloj);
  // A tick still queued when its timer was stopped finds no entry and is ignored.
  if (hallado != Relojes().end()) hallado->second->Revisar();
}

void Contestador::Revisar() {
  const auto parar = [this] {
    KillTimer(nullptr, reloj_);
    Relojes().erase(reloj_);
    reloj_ = 0;
  };
  // 200 looks at 30 ms each are about six seconds; after that it gives up and contesto_ stays
  // false.
  if (++vueltas_ > 200) {
    parar();
    return;
  }
  for (HWND ventana : VentanasVisibles()) {
    // A disabled window is passed over, since it may be waiting for another box above it.
    if (antes_.count(ventana) != 0 || !IsWindowEnabled(ventana)) continue;
    // Stop before anything else: Asentar and accion_ can both run messages, and a live timer would
    // then answer the same window twice.
    parar();
    contesto_ = true;
    Asentar(2);
    accion_(ventana);
    return;
  }
}

namespace {

struct Captada {
  win32::ObjetoGdi<HBITMAP> bitmap;
  int ancho = 0, alto = 0;
  std::vector<unsigned char> pixeles;  // BGRA, top row first
};

Captada Captar(HWND ventana) {
  UpdateWindow(ventana);
  Asentar(2);
  Captada c;
  RECT r{};
  GetClientRect(ventana, &r);
  c.ancho = r.right;
  c.alto = r.bottom;
  HDC origen = GetDC(ventana);
  HDC memoria = CreateCompatibleDC(origen);
  BITMAPINFO formato{};
  // The negative height puts the top row first, so y counts downwards as it does in the window.
  formato.bmiHeader = {sizeof(BITMAPINFOHEADER), c.ancho, -c.alto, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  c.bitmap.reset(CreateDIBSection(origen, &formato, DIB_RGB_COLORS, &bits, nullptr, 0));
  HGDIOBJ antes = SelectObject(memoria, c.bitmap.get());
  BitBlt(memoria, 0, 0, c.ancho, c.alto, origen, 0, 0, SRCCOPY);
  // GDI may hold drawing calls back, so they are flushed before the bits are read directly.
  GdiFlush();
  auto* p = static_cast<unsigned char*>(bits);
  c.pixeles.assign(p, p + static_cast<std::size_t>(c.ancho) * c.alto * 4);
  // The bitmap must be out of the device context before its owner can delete it.
  SelectObject(memoria, antes);
  DeleteDC(memoria);
  ReleaseDC(ventana, origen);
  return c;
}

}  // namespace

COLORREF PixelDe(HWND ventana, int x, int y) {
  const Captada c = Captar(ventana);
  if (x < 0 || y < 0 || x >= c.ancho || y >= c.alto) return CLR_INVALID;
  // Rows of 32-bit pixels have no padding. In a window 100 wide, the pixel at x 3, y 2 starts at
  // byte (200 + 3) * 4 = 812.
  const unsigned char* p = &c.pixeles[(static_cast<std::size_t>(y) * c.ancho + x) * 4];
  return RGB(p[2], p[1], p[0]);
}

bool HayColorEn(HWND ventana, const Lugar& zona, COLORREF color, int tolerancia) {
  // One capture serves the whole search. The loops clip the zone to the client area, so a zone
  // outside it finds nothing.
  const Captada c = Captar(ventana);
  for (int y = std::max(zona.y, 0); y < std::min(zona.y + zona.alto, c.alto); ++y) {
    for (int x = std::max(zona.x, 0); x < std::min(zona.x + zona.ancho, c.ancho); ++x) {
      const unsigned char* p = &c.pixeles[(static_cast<std::size_t>(y) * c.ancho + x) * 4];
      if (Parecido(RGB(p[2], p[1], p[0]), color, tolerancia)) return true;
    }
  }
  return false;
}

// Each channel is compared by itself: with a tolerance of 30, black matches (30, 30, 30) but not
// (31, 0, 0).
bool Parecido(COLORREF a, COLORREF b, int tolerancia) {
  return std::abs(GetRValue(a) - GetRValue(b)) <= tolerancia &&
         std::abs(GetGValue(a) - GetGValue(b)) <= tolerancia &&
         std::abs(GetBValue(a) - GetBValue(b)) <= tolerancia;
}

void Captura(HWND ventana, const std::string& nombre) {
  const char* carpeta = std::getenv("KOVA_CAPTURAS");
  // Pictures are saved on request; without the variable the call does nothing.
  if (carpeta == nullptr || *carpeta == '\0') return;
  Captada c = Captar(ventana);
  for (std::size_t i = 3; i < c.pixeles.size(); i += 4) c.pixeles[i] = 0xFF;  // the screen is opaque
  IWICImagingFactory* fabrica = nullptr;
  IWICStream* flujo = nullptr;
  IWICBitmapEncoder* codificador = nullptr;
  IWICBitmapFrameEncode* cuadro = nullptr;
  const std::wstring archivo = win32::Ancho(std::string(carpeta) + "/" + nombre);
  // Each step needs the object made before it, so the chain stops at the first failure and leaves
  // later pointers null. COM must already be initialised on this thread.
  bool bien = SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                         IID_IWICImagingFactory, reinterpret_cast<void**>(&fabrica))) &&
              SUCCEEDED(fabrica->CreateStream(&flujo)) &&
              SUCCEEDED(flujo->InitializeFromFilename(archivo.c_str(), GENERIC_WRITE)) &&
              SUCCEEDED(fabrica->CreateEncoder(GUID_ContainerFormatPng, nullptr, &codificador)) &&
              SUCCEEDED(codificador->Initialize(flujo, WICBitmapEncoderNoCache)) &&
              SUCCEEDED(codificador->CreateNewFrame(&cuadro, nullptr)) &&
              SUCCEEDED(cuadro->Initialize(nullptr)) &&
              SUCCEEDED(cuadro->SetSize(static_cast<UINT>(c.ancho), static_cast<UINT>(c.alto)));
  WICPixelFormatGUID formato = GUID_WICPixelFormat32bppBGRA;
  // The frame has to be committed before the encoder, or the file is not complete.
  bien = bien && SUCCEEDED(cuadro->SetPixelFormat(&formato)) &&
         SUCCEEDED(cuadro->WritePixels(static_cast<UINT>(c.alto), static_cast<UINT>(c.ancho) * 4,
                                       static_cast<UINT>(c.pixeles.size()), c.pixeles.data())) &&
         SUCCEEDED(cuadro->Commit()) && SUCCEEDED(codificador->Commit());
  // Released in the reverse of the order they were made, skipping those a failure left null.
  for (IUnknown* objeto : std::initializer_list<IUnknown*>{cuadro, codificador, flujo, fabrica}) {
    if (objeto != nullptr) objeto->Release();
  }
  EXPECT_TRUE(bien) << "no se guardó la captura " << nombre;
}

}  // namespace kova::prueba
