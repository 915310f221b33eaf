// Entry point of the tests of the Win32 windows: the same start-up as the
// installer's (common controls, COM), then GoogleTest. Without a display
// (Wine with no X server) no window can be made, and they are skipped as a
// whole (exit code 77); listing them never needs one.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>
#include <objbase.h>

#include <cstdio>

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
  INITCOMMONCONTROLSEX controles{sizeof controles, ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
  InitCommonControlsEx(&controles);
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  HWND prueba = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  if (prueba == nullptr) {
    std::fprintf(stderr, "no display: the window tests are skipped\n");
    return 77;
  }
  DestroyWindow(prueba);
  const int resultado = RUN_ALL_TESTS();
  CoUninitialize();
  return resultado;
}
