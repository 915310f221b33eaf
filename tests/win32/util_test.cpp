// The pieces of the Win32 layer that are plain rules: the file dialog's
// filter, line breaks, the layout of a glyph button, and what the
// program's manifest must give it.
#include <windows.h>
#include <commctrl.h>

#include <string>

#include "controles.h"
#include "prueba_ventanas.h"

namespace kova::prueba {
namespace {

TEST(FiltroWin32, CadaNombreYPatronTerminanEnNulYLaListaEnOtro) {
  using namespace std::string_literals;
  const std::pair<std::string, std::wstring> casos[] = {
      {"", L""s},
      {"Text files|*.txt", L"Text files\0*.txt\0\0"s},
      {"Text files|*.txt|Todos|*.*", L"Text files\0*.txt\0Todos\0*.*\0\0"s},
      {"Sketches|*.ino;*.pde", L"Sketches\0*.ino;*.pde\0\0"s},
      {"Archivos de texto|*.txt|Incompleto", L"Archivos de texto\0*.txt\0\0"s},
  };
  for (const auto& [filtro, esperado] : casos) EXPECT_EQ(win32::FiltroWin32(filtro), esperado) << filtro;
}

TEST(TextoConSaltos, CadaFinDeLineaSeVuelveCrLf) {
  const std::pair<std::string, std::wstring> casos[] = {
      {"a\rb", L"a\r\nb"}, {"a\r\nb", L"a\r\nb"}, {"a\nb", L"a\r\nb"},
      {"a\r\r", L"a\r\n\r\n"}, {"ñandú", L"ñandú"}, {"", L""},
  };
  for (const auto& [texto, esperado] : casos) EXPECT_EQ(win32::TextoConSaltos(texto), esperado) << texto;
}

TEST(Disponer, GlifoYTextoJuntosCentradosConSuEspacio) {
  struct Caso {
    RECT boton;
    SIZE texto, glifo;
    int espacio;
    bool despues;
    RECT glifoEsperado, textoEsperado;
  };
  const Caso casos[] = {
      // "Instalar": 184 × 38, caption 58 × 19, arrow 32 × 32 after it, 15 apart.
      {{0, 0, 184, 38}, {58, 19}, {32, 32}, 15, true, {112, 3, 144, 35}, {39, 9, 97, 28}},
      // "Cancelar": 160 × 38, glyph 16 × 16 before the caption, 10 apart.
      {{0, 0, 160, 38}, {70, 19}, {16, 16}, 10, false, {32, 11, 48, 27}, {58, 9, 128, 28}},
      // Pressed and moved: the same layout, shifted.
      {{1, 1, 161, 39}, {70, 19}, {16, 16}, 10, false, {33, 12, 49, 28}, {59, 10, 129, 29}},
  };
  for (const Caso& c : casos) {
    const win32::Disposicion d = win32::Disponer(c.boton, c.texto, c.glifo, c.espacio, c.despues);
    EXPECT_TRUE(EqualRect(&d.glifo, &c.glifoEsperado))
        << d.glifo.left << "," << d.glifo.top << "," << d.glifo.right << "," << d.glifo.bottom;
    EXPECT_TRUE(EqualRect(&d.texto, &c.textoEsperado))
        << d.texto.left << "," << d.texto.top << "," << d.texto.right << "," << d.texto.bottom;
  }
}

// Buttons of the common controls 6 answer BCM_GETIDEALSIZE; those of
// older versions know no such message.
bool BotonesDeControlesComunes6() {
  HWND boton = CreateWindowExW(0, L"BUTTON", L"Instalar", WS_POPUP | BS_PUSHBUTTON, 0, 0, 80, 30, nullptr,
                               nullptr, nullptr, nullptr);
  SIZE ideal{};
  const bool sabe = SendMessageW(boton, BCM_GETIDEALSIZE, 0, reinterpret_cast<LPARAM>(&ideal)) != 0;
  DestroyWindow(boton);
  return sabe && ideal.cx > 0;
}

TEST(Manifiesto, ControlesComunes6TextosUtf8YPuntosPorPulgada) {
  EXPECT_TRUE(BotonesDeControlesComunes6());
  EXPECT_TRUE(IsProcessDPIAware());
  // The narrow calls of the C runtime and of Windows take UTF-8: the
  // manifest's activeCodePage, which Windows 10 1903 and later and Wine
  // honour.
  EXPECT_EQ(GetACP(), static_cast<UINT>(CP_UTF8));
}

// The manifest the installer itself carries, read from its file.
std::string ManifiestoDelInstalador() {
  HMODULE programa = LoadLibraryExW(win32::Ancho(KOVA_INSTALADOR).c_str(), nullptr,
                                    LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  if (programa == nullptr) return "";
  std::string texto;
  if (HRSRC recurso = FindResourceW(programa, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24))) {  // RT_MANIFEST
    HGLOBAL cargado = LoadResource(programa, recurso);
    const auto* datos = static_cast<const char*>(LockResource(cargado));
    if (datos != nullptr) texto.assign(datos, SizeofResource(programa, recurso));
  }
  FreeLibrary(programa);
  return texto;
}

// Runs with the user's own rights: the IDE's installer asks for more
// itself, and a start refused with 740 brings the administrator box.
TEST(Manifiesto, ElInstaladorPideLosDerechosDeQuienLoInicia) {
  const std::string manifiesto = ManifiestoDelInstalador();
  ASSERT_FALSE(manifiesto.empty()) << KOVA_INSTALADOR;
  for (const char* pieza : {"level=\"asInvoker\"", "Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\"",
                            ">UTF-8</activeCodePage>", ">true</dpiAware>"}) {
    EXPECT_NE(manifiesto.find(pieza), std::string::npos) << pieza;
  }
  EXPECT_EQ(manifiesto.find("requireAdministrator"), std::string::npos);
}

}  // namespace
}  // namespace kova::prueba
