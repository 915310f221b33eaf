#include "farduide.h"

#include <shellapi.h>

#include <algorithm>

#include "informe_error.h"
#include "recursos/recursos.h"
#include "textos_ventanas.h"

namespace kova::win32 {

namespace {

constexpr COLORREF kGranate = RGB(0x80, 0, 0);

// The design's "Sans": the desktop's own face.
HFONT FuenteSans(int pixeles) {
  static const std::wstring familia = FamiliaDelSistema();
  return Fuente(familia, pixeles);
}

// A link is as wide as its place, or wider when its address needs it: the
// addresses must stay readable and clickable in full.
void Ensanchar(HWND enlace) {
  const std::wstring texto = Ancho(TextoDe(enlace));
  HDC dc = GetDC(enlace);
  HGDIOBJ antes = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(enlace, WM_GETFONT, 0, 0)));
  SIZE medida{};
  GetTextExtentPoint32W(dc, texto.c_str(), static_cast<int>(texto.size()), &medida);
  SelectObject(dc, antes);
  ReleaseDC(enlace, dc);
  RECT r{};
  GetClientRect(enlace, &r);
  const int ancho = medida.cx + 2;  // room for the focus mark
  if (ancho > r.right) {
    SetWindowPos(enlace, nullptr, 0, 0, ancho, r.bottom, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

}  // namespace

void AbrirEnNavegador(const std::string& direccion) {
  // The desktop decides what opens the address; its answer is not checked.
  ShellExecuteW(nullptr, L"open", Ancho(direccion).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

std::optional<std::string> ElegirEjecutable(HWND padre) { return ElegirArchivo(padre, ""); }

// This dialog runs inside the install sequence, which cannot be unwound
// through the window procedures: "Terminar" closes the dialog and
// ShowModal acts on it.
template <typename Manejador>
void TFormArduIde::Manejar(Manejador&& manejador) {
  const bool terminar = terminacion_.Proteger(manejador, [this](const std::string& mensaje) {
    return MostrarInformeError(FormArduIde, mensaje);
  });
  if (terminar) Cerrar(ResultadoModal::Cancel);
}

TFormArduIde::TFormArduIde(HWND padre, AbridorEnlaces abrirEnlace, SelectorArchivo elegirArchivo)
    : abrirEnlace_(std::move(abrirEnlace)), OpenDialog1(std::move(elegirArchivo)) {
  cancelar_ = Imagen::DeRecurso(KOVA_GLIFO_CANCELAR);
  reintentar_ = Imagen::DeRecurso(KOVA_GLIFO_REINTENTAR);
  glifoCancelar_ = {&cancelar_, 4, false};
  glifoContinuar_ = {&reintentar_, 4, false};
  FormArduIde = CrearDialogo(padre, ProcedimientoDe<TFormArduIde, &TFormArduIde::FormArduIde>,
                             reinterpret_cast<LPARAM>(this),
                             WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_CLIPCHILDREN,
                             WS_EX_DLGMODALFRAME);
  if (FormArduIde == nullptr) throw std::runtime_error("No se puede crear la ventana FormArduIde");
  AtenderTeclado(FormArduIde);
  FormCreate();
}

TFormArduIde::~TFormArduIde() {
  DejarDeAtender(FormArduIde);
  if (IsWindow(FormArduIde)) DestroyWindow(FormArduIde);
}

void TFormArduIde::CrearComponentes() {
  PonerTexto(FormArduIde, textos::kTituloFormArduIde);
  PonerTamanoCliente(FormArduIde, Escalar(672), Escalar(419));
  // Creation order is the tab order: "Continuar", "Cancel", the path box,
  // the download link, "Buscar". The rest takes no keyboard focus.
  CrearBotones();
  CrearEnlacesYEtiquetas();
  // The frames go last: they lie below everything placed on them.
  Bevel1 = CrearMarco(FormArduIde, kIdBevel1, {32, 56, 616, 128});
  Bevel2 = CrearMarco(FormArduIde, kIdBevel2, {32, 200, 616, 141});
  SendMessageW(FormArduIde, DM_SETDEFID, kIdContinuar, 0);
  SetFocus(BotonContinuar);
}

void TFormArduIde::CrearBotones() {
  const DWORD estilo = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
  BotonContinuar = CrearControl(FormArduIde, L"BUTTON", textos::kContinuar, estilo, kIdContinuar,
                                {430, 360, 130, 38}, FuenteDelSistema());
  PonerGlifo(BotonContinuar, &glifoContinuar_);
  BotonCancelar = CrearControl(FormArduIde, L"BUTTON", "Cancel", estilo, IDCANCEL, {224, 360, 120, 39},
                               FuenteDelSistema());
  PonerGlifo(BotonCancelar, &glifoCancelar_);
  Edit1 = CrearControl(FormArduIde, L"EDIT", "", WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, kIdEdit1,
                       {182, 280, 419, 25}, FuenteDelSistema(), WS_EX_CLIENTEDGE);
  EnlaceDescarga = CrearEnlace(FormArduIde, textos::kEnlaceDescarga, kIdEnlaceDescarga, {128, 104, 352, 26},
                               FuenteSans(15), kColorEnlace, true);
  Ensanchar(EnlaceDescarga);
  BotonBuscar = CrearControl(FormArduIde, L"BUTTON", textos::kBuscar, estilo, kIdBuscar, {80, 275, 75, 30},
                             FuenteDelSistema());
}

void TFormArduIde::CrearEnlacesYEtiquetas() {
  const DWORD etiqueta = WS_VISIBLE | SS_LEFT | SS_NOPREFIX;
  Label1 = CrearControl(FormArduIde, L"STATIC", textos::kNoEncontrado, etiqueta,
                        kIdLabel1Arduide, {16, 16, 457, 23}, FuenteSans(19));
  PonerColorTexto(Label1, kGranate);
  // The two labels inside the first frame take the pointer themselves, so
  // that the pointer over them is not over the frame.
  Label2 = CrearControl(FormArduIde, L"STATIC", textos::kSiNoLoTiene,
                        etiqueta | SS_NOTIFY, kIdLabel2, {48, 79, 485, 18}, FuenteSans(15));
  Label4 = CrearControl(FormArduIde, L"STATIC", textos::kUnaVezDescargado,
                        etiqueta | SS_NOTIFY, kIdLabel4, {48, 128, 528, 18}, FuenteSans(15));
  EnlaceInstrucciones = CrearEnlace(FormArduIde, textos::kEnlaceInstruccionesWindows, kIdEnlaceInstrucciones,
                                    {128, 152, 358, 18}, FuenteSans(15), kColorEnlace, false);
  Ensanchar(EnlaceInstrucciones);
  // A plain static label wraps its words within its width.
  Label3 = CrearControl(FormArduIde, L"STATIC", textos::kSiYaEstaInstalado,
                        etiqueta, kIdLabel3, {48, 224, 562, 48}, FuenteSans(16));
}

void TFormArduIde::FormCreate() {
  CentrarEnPantalla(FormArduIde);
  SetWindowTextW(Edit1, L"");
  caminoEjecutable_ = "";
}

ResultadoModal TFormArduIde::ShowModal() {
  resultado_ = ResultadoModal::Cancel;
  abierto_ = true;
  HWND duenio = GetWindow(FormArduIde, GW_OWNER);
  CentrarEnPantalla(FormArduIde);
  if (duenio != nullptr) EnableWindow(duenio, FALSE);
  ShowWindow(FormArduIde, SW_SHOW);
  SetForegroundWindow(FormArduIde);
  CicloModal([this] { return !abierto_; });
  // The owner comes back before the dialog goes, so that it, and not some
  // other program, is activated.
  if (duenio != nullptr) EnableWindow(duenio, TRUE);
  ShowWindow(FormArduIde, SW_HIDE);
  if (duenio != nullptr) SetActiveWindow(duenio);
  abierto_ = false;
  terminacion_.Lanzar();
  return resultado_;
}

void TFormArduIde::Cerrar(ResultadoModal resultado) {
  resultado_ = resultado;
  abierto_ = false;
}

bool TFormArduIde::Visible() const { return IsWindowVisible(FormArduIde) != FALSE; }

void TFormArduIde::Abrir(HWND enlace) { abrirEnlace_(TextoDe(enlace)); }

void TFormArduIde::EnlaceDescargaClick() { Abrir(EnlaceDescarga); }

void TFormArduIde::EnlaceInstruccionesClick() { Abrir(EnlaceInstrucciones); }

void TFormArduIde::EnlaceDescargaMouseEnter() { PonerColorEnlace(EnlaceDescarga, kColorEnlaceEncima); }

void TFormArduIde::EnlaceInstruccionesMouseEnter() {
  PonerColorEnlace(EnlaceInstrucciones, kColorEnlaceEncima);
}

void TFormArduIde::Bevel1MouseEnter() {
  PonerColorEnlace(EnlaceDescarga, kColorEnlace);
  PonerColorEnlace(EnlaceInstrucciones, kColorEnlace);
}

void TFormArduIde::BotonBuscarClick() {
  const std::optional<std::string> elegido = OpenDialog1(FormArduIde);
  PonerTexto(Edit1, elegido.value_or(""));
  caminoEjecutable_ = TextoDe(Edit1);
}

void TFormArduIde::Comando(int id, int aviso) {
  switch (id) {
    case kIdEnlaceDescarga:
      if (aviso == kAvisoClic) Manejar([this] { EnlaceDescargaClick(); });
      if (aviso == kAvisoEntrada) EnlaceDescargaMouseEnter();
      break;
    case kIdEnlaceInstrucciones:
      if (aviso == kAvisoClic) Manejar([this] { EnlaceInstruccionesClick(); });
      if (aviso == kAvisoEntrada) EnlaceInstruccionesMouseEnter();
      break;
    case kIdBevel1:
      if (aviso == kAvisoEntrada) Bevel1MouseEnter();
      break;
    case kIdBuscar:
      if (aviso == BN_CLICKED) Manejar([this] { BotonBuscarClick(); });
      break;
    case kIdContinuar:
      if (aviso == BN_CLICKED) Cerrar(ResultadoModal::Retry);
      break;
    case IDCANCEL:  // the button, or Escape
      if (aviso == BN_CLICKED) Cerrar(ResultadoModal::Cancel);
      break;
    default:
      break;
  }
}

INT_PTR TFormArduIde::Atender(UINT mensaje, WPARAM w, LPARAM l) {
  switch (mensaje) {
    case WM_COMMAND:
      Comando(LOWORD(w), HIWORD(w));
      return TRUE;
    case WM_CLOSE:  // the title bar's close box: the same answer as "Cancel"
      Cerrar(ResultadoModal::Cancel);
      return TRUE;
    case WM_NOTIFY:
      return AtenderDibujoDeBoton(FormArduIde, l);
    case WM_CTLCOLORSTATIC:
      return reinterpret_cast<INT_PTR>(ColorearEstatico(reinterpret_cast<HDC>(w), reinterpret_cast<HWND>(l)));
    default:
      return FALSE;
  }
}

}  // namespace kova::win32
