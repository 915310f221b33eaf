// Entry point of the GUI tests: without a display they are skipped as a
// whole (exit code 77), but listing them never needs one.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <stdlib.h>

#include <cstdio>
#include <string>

namespace {

// GTK keeps its settings, recent files and caches under the home folder;
// the tests give it a temporary one so the real home is never written.
void CasaTemporal() {
  char plantilla[] = "/tmp/kova-gui-casa-XXXXXX";
  if (mkdtemp(plantilla) == nullptr) return;
  const std::string casa = plantilla;
  setenv("HOME", casa.c_str(), 1);
  setenv("XDG_CONFIG_HOME", (casa + "/.config").c_str(), 1);
  setenv("XDG_DATA_HOME", (casa + "/.local/share").c_str(), 1);
  setenv("XDG_CACHE_HOME", (casa + "/.cache").c_str(), 1);
  g_mkdir_with_parents((casa + "/.local/share").c_str(), 0700);
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
  CasaTemporal();
  if (!gtk_init_check(&argc, &argv)) {
    std::fprintf(stderr, "no X display: GUI tests skipped\n");
    return 77;
  }
  return RUN_ALL_TESTS();
}
