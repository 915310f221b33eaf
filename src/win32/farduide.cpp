#include "farduide.h"

#include <shellapi.h>

#include <algorithm>

#include "informe_error.h"
#include "recursos/recursos.h"
#include "textos_ventanas.h"

namespace kova::win32 {

namespace {

namespace disenio = diseno::formarduide;

HWND CrearEtiqueta(HWND padre, const diseno::Control& control, const char* texto, int id, DWORD estilo = 0) {
  HWND etiqueta = CrearControl(padre, L"STATIC", texto, WS_VISIBLE | SS_LEFT | SS_NOPREFIX | estilo, id,
                               LugarDe(control), FuenteDe(control, disenio::kFamilia));
  if (control.color != nullptr) PonerColorTexto(etiqueta, ColorDe(control.color));
  return etiqueta;
}

// A link of the table, as wide as its address needs.
HWND CrearEnlaceDe(HWND padre, const diseno::Control& control, const std::string& direccion, int id,
                   bool tabulable);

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

HWND CrearEnlaceDe(HWND padre, const diseno::Control& control, const std::string& direccion, int id,
                   bool tabulable) {
  HWND enlace = CrearEnlace(padre, direccion, id, LugarDe(control), FuenteDe(control, disenio::kFamilia),
                            ColorDe(control.color), tabulable);
  Ensanchar(enlace);
  return enlace;
}

}  // namespace

void AbrirEnNavegador(const std::string& direccion) {
  // The desktop decides what opens the address; its answer is not checked.
  ShellExecuteW(nullptr, L"open", Ancho(direccion).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

std::optional<std::string> ElegirEjecutable(HWND padre) { return ElegirArchivo(padre, ""); }

TFormArduIde::TFormArduIde(HWND padre, AbridorEnlaces abrirEnlace, SelectorArchivo elegirArchivo)
    : abrirEnlace_(std::move(abrirEnlace)),
      OpenDialog1(std::move(elegirArchivo)),
      modelo_(*this, textos::kEnlaceInstruccionesWindows) {
  cancelar_ = Imagen::DeRecurso(KOVA_GLIFO_CANCELAR);
  reintentar_ = Imagen::DeRecurso(KOVA_GLIFO_REINTENTAR);
  FormArduIde = CrearDialogo(padre, ProcedimientoDe<TFormArduIde, &TFormArduIde::FormArduIde>,
                             reinterpret_cast<LPARAM>(this),
                             WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_CLIPCHILDREN,
                             WS_EX_DLGMODALFRAME);
  if (FormArduIde == nullptr) throw std::runtime_error("No se puede crear la ventana FormArduIde");
  AtenderTeclado(FormArduIde);
  CentrarEnPantalla(FormArduIde);
  modelo_.Crear();
}

TFormArduIde::~TFormArduIde() {
  DejarDeAtender(FormArduIde);
  if (IsWindow(FormArduIde)) DestroyWindow(FormArduIde);
}

void TFormArduIde::CrearComponentes() {
  PonerTexto(FormArduIde, textos::kTituloFormArduIde);
  PonerTamanoCliente(FormArduIde, Escalar(disenio::kAncho), Escalar(disenio::kAlto));
  // Creation order is the tab order (the table's): "Continuar", "Cancel",
  // the path box, the download link, "Buscar". The rest takes no keyboard
  // focus.
  CrearBotones();
  CrearEnlacesYEtiquetas();
  // The frames go last: they lie below everything placed on them.
  Bevel1 = CrearMarco(FormArduIde, kIdBevel1, LugarDe(disenio::kBevel1));
  Bevel2 = CrearMarco(FormArduIde, kIdBevel2, LugarDe(disenio::kBevel2));
  SendMessageW(FormArduIde, DM_SETDEFID, kIdContinuar, 0);
  SetFocus(BotonContinuar);
}

void TFormArduIde::CrearBotones() {
  BotonContinuar = CrearBoton(FormArduIde, disenio::kBotonContinuar, textos::kContinuar, kIdContinuar,
                              disenio::kFamilia, &reintentar_, glifoContinuar_);
  // The toolkit's own caption.
  BotonCancelar = CrearBoton(FormArduIde, disenio::kBotonCancelar, "Cancel", IDCANCEL, disenio::kFamilia, &cancelar_,
                             glifoCancelar_);
  Edit1 = CrearControl(FormArduIde, L"EDIT", "", WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, kIdEdit1,
                       LugarDe(disenio::kEdit1), FuenteDe(disenio::kEdit1, disenio::kFamilia), WS_EX_CLIENTEDGE);
  EnlaceDescarga = CrearEnlaceDe(FormArduIde, disenio::kEnlaceDescarga,
                                 modelo_.Direccion(ventana::DialogoArduIde::Enlace::Descarga), kIdEnlaceDescarga, true);
  Glifo sinGlifo;
  BotonBuscar = CrearBoton(FormArduIde, disenio::kBotonBuscar, textos::kBuscar, kIdBuscar, disenio::kFamilia,
                           nullptr, sinGlifo);
}

void TFormArduIde::CrearEnlacesYEtiquetas() {
  Label1 = CrearEtiqueta(FormArduIde, disenio::kLabel1, textos::kNoEncontrado, kIdLabel1Arduide);
  // The two labels inside the first frame take the pointer themselves, so
  // that the pointer over them is not over the frame.
  Label2 = CrearEtiqueta(FormArduIde, disenio::kLabel2, textos::kSiNoLoTiene, kIdLabel2, SS_NOTIFY);
  Label4 = CrearEtiqueta(FormArduIde, disenio::kLabel4, textos::kUnaVezDescargado, kIdLabel4, SS_NOTIFY);
  EnlaceInstrucciones = CrearEnlaceDe(FormArduIde, disenio::kEnlaceInstrucciones,
                                      modelo_.Direccion(ventana::DialogoArduIde::Enlace::Instrucciones),
                                      kIdEnlaceInstrucciones, false);
  // A plain static label wraps its words within its width.
  Label3 = CrearEtiqueta(FormArduIde, disenio::kLabel3, textos::kSiYaEstaInstalado, kIdLabel3);
}

ResultadoModal TFormArduIde::ShowModal() {
  modelo_.Abrir();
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
  return modelo_.Cerrado();
}

void TFormArduIde::Cerrar(ResultadoModal resultado) {
  if (resultado == ResultadoModal::Retry) {
    modelo_.Continuar();
  } else {
    modelo_.Cancelar();
  }
}

bool TFormArduIde::Visible() const { return IsWindowVisible(FormArduIde) != FALSE; }

std::optional<std::string> TFormArduIde::ElegirArchivo(const std::string&) { return OpenDialog1(FormArduIde); }

void TFormArduIde::MostrarCamino(const std::string& camino) { PonerTexto(Edit1, camino); }

void TFormArduIde::PintarEnlace(ventana::DialogoArduIde::Enlace enlace, const char* color) {
  PonerColorEnlace(enlace == ventana::DialogoArduIde::Enlace::Descarga ? EnlaceDescarga : EnlaceInstrucciones,
                   ColorDe(color));
}

void TFormArduIde::AbrirEnlace(const std::string& direccion) { abrirEnlace_(direccion); }

ventana::DecisionError TFormArduIde::InformarError(const std::string& mensaje) {
  return MostrarInformeError(FormArduIde, mensaje);
}

void TFormArduIde::TerminarBucle() { abierto_ = false; }

void TFormArduIde::Comando(int id, int aviso) {
  using Enlace = ventana::DialogoArduIde::Enlace;
  switch (id) {
    case kIdEnlaceDescarga:
      if (aviso == kAvisoClic) modelo_.ClicEnEnlace(Enlace::Descarga);
      if (aviso == kAvisoEntrada) modelo_.PunteroSobreEnlace(Enlace::Descarga);
      break;
    case kIdEnlaceInstrucciones:
      if (aviso == kAvisoClic) modelo_.ClicEnEnlace(Enlace::Instrucciones);
      if (aviso == kAvisoEntrada) modelo_.PunteroSobreEnlace(Enlace::Instrucciones);
      break;
    case kIdBevel1:
      if (aviso == kAvisoEntrada) modelo_.PunteroSobreMarco();
      break;
    case kIdBuscar:
      if (aviso == BN_CLICKED) modelo_.Buscar();
      break;
    case kIdContinuar:
      if (aviso == BN_CLICKED) modelo_.Continuar();
      break;
    case IDCANCEL:  // the button, or Escape
      if (aviso == BN_CLICKED) modelo_.Cancelar();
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
      modelo_.Cancelar();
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
