#include "fmain.h"

#include <commctrl.h>

#include "informe_error.h"
#include "recursos/recursos.h"
#include "textos_ventanas.h"
#include "version.h"

namespace kova::win32 {

namespace {

namespace disenio = diseno::formmain;

HWND CrearEtiqueta(HWND padre, const diseno::Control& control, const char* texto, int id) {
  HWND etiqueta = CrearControl(padre, L"STATIC", texto, WS_VISIBLE | SS_LEFT | SS_NOPREFIX, id, LugarDe(control),
                               FuenteDe(control, disenio::kFamilia));
  PonerColorTexto(etiqueta, ColorDe(control.color));
  return etiqueta;
}

// The log is read-only and only looked at: Tab and Return go to the
// window (next control, default button) instead of into the text, Escape
// does not close the window as it would from a multi-line box in a
// dialog, focusing it by Tab selects nothing, and Ctrl+A selects it all.
LRESULT CALLBACK ProcedimientoMemo(HWND memo, UINT mensaje, WPARAM w, LPARAM l, UINT_PTR, DWORD_PTR) {
  if (mensaje == WM_GETDLGCODE) {
    return DefSubclassProc(memo, mensaje, w, l) & ~(DLGC_WANTALLKEYS | DLGC_WANTTAB | DLGC_HASSETSEL);
  }
  if (mensaje == WM_CHAR && w == 1) {  // Ctrl+A
    SendMessageW(memo, EM_SETSEL, 0, -1);
    return 0;
  }
  return DefSubclassProc(memo, mensaje, w, l);
}

IconoPropio IconoDelPrograma(int lado) {
  return IconoPropio(static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(KOVA_ICONO),
                                                   IMAGE_ICON, lado, lado, LR_DEFAULTCOLOR)));
}

}  // namespace

TFormMain::TFormMain(ventana::CicloVentana::Secuencia instalacion) : ciclo_(*this, std::move(instalacion)) {
  logo_ = Imagen::DeRecurso(KOVA_LOGO);
  flecha_ = Imagen::DeRecurso(KOVA_FLECHA);
  cancelar_ = Imagen::DeRecurso(KOVA_GLIFO_CANCELAR);
  cerrar_ = Imagen::DeRecurso(KOVA_GLIFO_CERRAR);
  FormMain = CrearDialogo(nullptr, ProcedimientoDe<TFormMain, &TFormMain::FormMain>,
                          reinterpret_cast<LPARAM>(this),
                          WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN, WS_EX_APPWINDOW);
  if (FormMain == nullptr) throw std::runtime_error("No se puede crear la ventana principal");
  AtenderTeclado(FormMain);
  FormCreate();
}

TFormMain::~TFormMain() {
  if (!destruida_) DestroyWindow(FormMain);
  DejarDeAtender(FormMain);
}

// Called from WM_INITDIALOG, so the window's controls exist before the
// constructor goes on.
void TFormMain::CrearComponentes() {
  PonerTamanoCliente(FormMain, Escalar(disenio::kAncho), Escalar(disenio::kAlto));
  iconoGrande_ = IconoDelPrograma(GetSystemMetrics(SM_CXICON));
  iconoChico_ = IconoDelPrograma(GetSystemMetrics(SM_CXSMICON));
  SendMessageW(FormMain, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(iconoGrande_.get()));
  SendMessageW(FormMain, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(iconoChico_.get()));

  // Creation order is the tab order (the table's): Memo1, then the three
  // buttons.
  Memo1 = CrearControl(FormMain, L"EDIT", "",
                       WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL,
                       kIdMemo1, LugarDe(disenio::kMemo1), FuenteDe(disenio::kMemo1, disenio::kFamilia),
                       WS_EX_CLIENTEDGE);
  SendMessageW(Memo1, EM_SETLIMITTEXT, 0, 0);
  SetWindowSubclass(Memo1, ProcedimientoMemo, 1, 0);
  CrearBotones();

  Image1 = CrearControl(FormMain, L"STATIC", "", WS_VISIBLE | SS_OWNERDRAW, kIdImage1,
                        LugarDe(disenio::kImage1), nullptr);
  Label1 = CrearEtiqueta(FormMain, disenio::kLabel1, textos::kLabel1, kIdLabel1);
  LabelVers = CrearEtiqueta(FormMain, disenio::kLabelVers, "", kIdLabelVers);
  SetFocus(Memo1);
}

void TFormMain::CrearBotones() {
  BotonInstalar = CrearBoton(FormMain, disenio::kBotonInstalar, textos::kInstalar, kIdInstalar, disenio::kFamilia,
                             &flecha_, glifoInstalar_);
  BotonCancelar = CrearBoton(FormMain, disenio::kBotonCancelar, textos::kCancelar, kIdCancelar, disenio::kFamilia,
                             &cancelar_, glifoCancelar_);
  BotonCerrar = CrearBoton(FormMain, disenio::kBotonCerrar, textos::kCerrar, kIdCerrar, disenio::kFamilia,
                           &cerrar_, glifoCerrar_);
}

void TFormMain::FormCreate() {
  CentrarEnPantalla(FormMain);
  PonerTexto(FormMain, textos::kTituloFormMain);
  PonerTexto(LabelVers, kTextoVersion);
  SendMessageW(Memo1, EM_SETREADONLY, TRUE, 0);
  LimpiarLog();
  ciclo_.Crear();
  SendMessageW(FormMain, DM_SETDEFID, kIdCerrar, 0);
}

void TFormMain::Mostrar() {
  ShowWindow(FormMain, SW_SHOW);
  SetForegroundWindow(FormMain);
  UpdateWindow(FormMain);
  FormShow();
}

void TFormMain::FormShow() { ciclo_.Mostrada(); }

void TFormMain::BotonInstalarClick() { ciclo_.Instalar(); }

void TFormMain::BotonCancelarClick() { ciclo_.Cancelar(); }

void TFormMain::LimpiarLog() { SetWindowTextW(Memo1, L""); }

void TFormMain::AgregarLinea(const std::string& linea) {
  const int largo = GetWindowTextLengthW(Memo1);
  const std::wstring texto = (largo > 0 ? L"\r\n" : L"") + Ancho(linea);
  SendMessageW(Memo1, EM_SETSEL, static_cast<WPARAM>(largo), largo);
  SendMessageW(Memo1, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(texto.c_str()));
  SendMessageW(Memo1, EM_SCROLLCARET, 0, 0);
}

void TFormMain::PonerCursorOcupado(bool ocupado) {
  ocupado_ = ocupado;
  // Takes effect at once; WM_SETCURSOR keeps it while the pointer moves.
  SetCursor(LoadCursorW(nullptr, ocupado ? IDC_WAIT : IDC_ARROW));
}

// A disabled control cannot keep the keyboard: it moves before the
// buttons change.
void TFormMain::Presentar(const diseno::Presentacion& p) {
  const std::pair<HWND, diseno::EstadoBoton> botones[] = {
      {BotonInstalar, p.instalar}, {BotonCancelar, p.cancelar}, {BotonCerrar, p.cerrar}};
  const HWND foco = GetFocus();
  bool focoPerdido = false;
  for (const auto& [boton, estado] : botones) focoPerdido = focoPerdido || (boton == foco && !estado.habilitado);
  if (p.foco == diseno::Foco::LogSiLoTeniaUnBoton && focoPerdido) {
    SendMessageW(FormMain, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(Memo1), TRUE);
  }
  for (const auto& [boton, estado] : botones) EnableWindow(boton, estado.habilitado ? TRUE : FALSE);
  for (const auto& [boton, estado] : botones) ShowWindow(boton, estado.visible ? SW_SHOW : SW_HIDE);
  if (p.foco == diseno::Foco::Cerrar) SendMessageW(FormMain, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(BotonCerrar), TRUE);
  PermitirCierre(p.cierrePermitido);
  if (p.repintar) ProcesarPendientes();
}

// While the sequence runs the close box is greyed out, and closing by
// other ways (Alt+F4, the task bar) is ignored.
void TFormMain::PermitirCierre(bool permitido) {
  EnableMenuItem(GetSystemMenu(FormMain, FALSE), SC_CLOSE,
                 MF_BYCOMMAND | (permitido ? MF_ENABLED : MF_GRAYED));
}

ventana::DecisionError TFormMain::InformarError(const std::string& mensaje) {
  return MostrarInformeError(FormMain, mensaje);
}

void TFormMain::CerrarVentana() { DestroyWindow(FormMain); }

// The logo at its own size in the top-left corner, over the window's
// background, never stretched.
void TFormMain::DibujarLogo(const DRAWITEMSTRUCT& dibujo) const {
  FillRect(dibujo.hDC, &dibujo.rcItem, GetSysColorBrush(COLOR_BTNFACE));
  logo_.Dibujar(dibujo.hDC, dibujo.rcItem.left, dibujo.rcItem.top);
}

INT_PTR TFormMain::Atender(UINT mensaje, WPARAM w, LPARAM l) {
  switch (mensaje) {
    case WM_COMMAND:
      if (HIWORD(w) != BN_CLICKED) return FALSE;
      // Escape (IDCANCEL) closes nothing here: this is no dialog box.
      if (LOWORD(w) == kIdInstalar) BotonInstalarClick();
      if ((LOWORD(w) == kIdCancelar || LOWORD(w) == kIdCerrar) && IsWindowEnabled(reinterpret_cast<HWND>(l))) {
        BotonCancelarClick();
      }
      return TRUE;
    case WM_CLOSE:
      // The window must outlive a running sequence: its close box waits.
      if (ciclo_.PuedeCerrarse()) CerrarVentana();
      return TRUE;
    case WM_DESTROY:
      destruida_ = true;
      return FALSE;
    case WM_SETCURSOR:
      if (!ocupado_) return FALSE;
      SetCursor(LoadCursorW(nullptr, IDC_WAIT));
      return Responder(FormMain, TRUE);
    case WM_NOTIFY:
      return AtenderDibujoDeBoton(FormMain, l);
    case WM_DRAWITEM:
      if (w != kIdImage1) return FALSE;
      DibujarLogo(*reinterpret_cast<const DRAWITEMSTRUCT*>(l));
      return TRUE;
    case WM_CTLCOLORSTATIC:
      // The read-only log keeps the look of a text box, not of the window.
      if (reinterpret_cast<HWND>(l) == Memo1) {
        SetBkColor(reinterpret_cast<HDC>(w), GetSysColor(COLOR_WINDOW));
        SetTextColor(reinterpret_cast<HDC>(w), GetSysColor(COLOR_WINDOWTEXT));
        return reinterpret_cast<INT_PTR>(GetSysColorBrush(COLOR_WINDOW));
      }
      return reinterpret_cast<INT_PTR>(ColorearEstatico(reinterpret_cast<HDC>(w), reinterpret_cast<HWND>(l)));
    default:
      return FALSE;
  }
}

}  // namespace kova::win32
