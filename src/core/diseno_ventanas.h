// How the installer's two windows look, the same in every toolkit: each
// control's place (in pixels at 96 DPI, within the window's client area),
// its font and colour, the glyphs beside the buttons' captions, the tab
// order, and which of the main window's buttons each state shows, enables
// and focuses. A toolkit builds its controls from these tables and only
// draws; what the controls say is in textos_ventanas.h.
#pragma once

#include <array>

#include "textos_ventanas.h"

namespace kova::diseno {

struct Rect {
  int x, y, ancho, alto;
  bool operator==(const Rect&) const = default;
};

// The faces a window's texts are set in. `Ventana` is the main window's
// (DejaVu Sans, where the system has it); `Sans` is the desktop's own
// ordinary face.
enum class Familia { Ventana, Sans };

// A picture beside a button's caption, from each toolkit's own set.
enum class Glifo { Ninguno, Flecha, Cancelar, Cerrar, Reintentar };

struct Control {
  const char* nombre;      // as the windows' code and tests call it
  Rect lugar;
  int fuente = 0;          // character height in pixels; 0: the toolkit's default font
  bool cursiva = false;
  const char* color = nullptr;  // "#RRGGBB" of the text; nullptr: the toolkit's own
  Glifo glifo = Glifo::Ninguno;
  int espacioGlifo = 0;    // pixels between glyph and caption
  bool glifoDespues = false;
};

// The link colours of the not-found dialog: red, blue under the pointer.
inline constexpr const char* kColorEnlace = "#FF0000";
inline constexpr const char* kColorEnlaceEncima = "#0000FF";

namespace formmain {

inline constexpr Familia kFamilia = Familia::Ventana;
inline constexpr int kAncho = 660;
inline constexpr int kAlto = 480;

inline constexpr Control kImage1{"Image1", {24, 8, 170, 60}};
inline constexpr Control kLabel1{"Label1", {232, 24, 100, 28}, 24, true, "#000000"};
inline constexpr Control kLabelVers{"LabelVers", {352, 32, 84, 15}, 13, true, "#000000"};
inline constexpr Control kMemo1{"Memo1", {24, 88, 608, 319}};
inline constexpr Control kBotonInstalar{"BotonInstalar", {368, 424, 184, 38}, 16, false, nullptr,
                                        Glifo::Flecha, 15, true};
inline constexpr Control kBotonCancelar{"BotonCancelar", {96, 424, 160, 38}, 16, false, nullptr,
                                        Glifo::Cancelar, 10};
inline constexpr Control kBotonCerrar{"BotonCerrar", {232, 424, 176, 38}, 16, false, nullptr,
                                      Glifo::Cerrar, 10};

// Tab order: the log, then the three buttons.
inline constexpr std::array kOrdenTab = {kMemo1.nombre, kBotonInstalar.nombre, kBotonCancelar.nombre,
                                         kBotonCerrar.nombre};

}  // namespace formmain

namespace formarduide {

inline constexpr Familia kFamilia = Familia::Sans;
inline constexpr int kAncho = 672;
inline constexpr int kAlto = 419;

// The two frames lie below everything placed on them.
inline constexpr Control kBevel1{"Bevel1", {32, 56, 616, 128}};
inline constexpr Control kBevel2{"Bevel2", {32, 200, 616, 141}};
inline constexpr Control kLabel1{"Label1", {16, 16, 457, 23}, 19, false, "#800000"};
inline constexpr Control kLabel2{"Label2", {48, 79, 485, 18}, 15};
// A link is as wide as its place, or wider when its address needs it: the
// addresses must stay readable and clickable in full.
inline constexpr Control kEnlaceDescarga{"EnlaceDescarga", {128, 104, 352, 26}, 15, false, kColorEnlace};
inline constexpr Control kLabel4{"Label4", {48, 128, 528, 18}, 15};
inline constexpr Control kEnlaceInstrucciones{"EnlaceInstrucciones", {128, 152, 358, 18}, 15, false, kColorEnlace};
// Wraps its words within its width.
inline constexpr Control kLabel3{"Label3", {48, 224, 562, 48}, 16};
inline constexpr Control kBotonBuscar{"BotonBuscar", {80, 275, 75, 30}};
inline constexpr Control kEdit1{"Edit1", {182, 280, 419, 25}};
inline constexpr Control kBotonCancelar{"BotonCancelar", {224, 360, 120, 39}, 0, false, nullptr,
                                        Glifo::Cancelar, 4};
inline constexpr Control kBotonContinuar{"BotonContinuar", {430, 360, 130, 38}, 0, false, nullptr,
                                         Glifo::Reintentar, 4};

// Tab order: "Continuar" (focused when the dialog opens), "Cancel", the
// path, the download link, "Buscar". Nothing else takes the keyboard.
inline constexpr std::array kOrdenTab = {kBotonContinuar.nombre, kBotonCancelar.nombre, kEdit1.nombre,
                                         kEnlaceDescarga.nombre, kBotonBuscar.nombre};

}  // namespace formarduide

// The main window's states (ventana.h) as its buttons show them.
enum class Estado { Listo, Ejecutando, Terminado };

struct EstadoBoton {
  bool visible;
  bool habilitado;
  bool operator==(const EstadoBoton&) const = default;
};

// Where the keyboard goes on entering a state.
enum class Foco {
  SinCambio,
  // The log, when a button that had it is disabled now: the user can
  // still scroll the log.
  LogSiLoTeniaUnBoton,
  Cerrar,
};

struct Presentacion {
  EstadoBoton instalar, cancelar, cerrar;
  Foco foco;
  // Whether the close box and Alt+F4 may close the window.
  bool cierrePermitido;
  // Painted at once, before anything else runs.
  bool repintar;
  bool operator==(const Presentacion&) const = default;
};

// "Cerrar" is the default button even while hidden; it stays disabled
// then, so that Return cannot close the window in the Ready state.
constexpr Presentacion PresentacionDe(Estado estado) {
  switch (estado) {
    case Estado::Listo: return {{true, true}, {true, true}, {false, false}, Foco::SinCambio, true, false};
    case Estado::Ejecutando:
      return {{true, false}, {true, false}, {false, false}, Foco::LogSiLoTeniaUnBoton, false, false};
    case Estado::Terminado: return {{false, false}, {false, false}, {true, true}, Foco::Cerrar, true, true};
  }
  return {{true, true}, {true, true}, {false, false}, Foco::SinCambio, true, false};
}

}  // namespace kova::diseno
