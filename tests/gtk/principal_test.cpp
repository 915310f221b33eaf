// Entry point of the GUI tests: without a display they are skipped as a
// whole (exit code 77), but listing them never needs one.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// GTK keeps its settings, recent files and caches under the home folder;
// the tests give it a temporary one, in the temporary folder (TMPDIR), so
// the real home is never written. It goes away with the test program.
class CasaTemporal {
public:
  CasaTemporal() {
    std::string plantilla = std::string(g_get_tmp_dir()) + "/kova-gui-casa-XXXXXX";
    if (mkdtemp(plantilla.data()) == nullptr) return;
    casa_ = plantilla;
    setenv("HOME", casa_.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (casa_ + "/.config").c_str(), 1);
    setenv("XDG_DATA_HOME", (casa_ + "/.local/share").c_str(), 1);
    setenv("XDG_CACHE_HOME", (casa_ + "/.cache").c_str(), 1);
    setenv("XDG_STATE_HOME", (casa_ + "/.local/state").c_str(), 1);
    g_mkdir_with_parents((casa_ + "/.local/share").c_str(), 0700);
    // As in a home where a GTK program has run before: GTK 2's file chooser
    // loses the name of this folder when it has to create it, a leak of the
    // toolkit's that the sanitizer build would report.
    g_mkdir_with_parents((casa_ + "/.config/gtk-2.0").c_str(), 0700);
  }
  // With KOVA_GUI_CASA_VISTA set, what the tests left in the home is
  // listed in that file first (gui.casa_temporal checks that GTK did write
  // there, so that its clean-up check is not about an empty folder).
  ~CasaTemporal() {
    if (casa_.empty()) return;
    std::error_code ignorado;
    if (const char* vista = std::getenv("KOVA_GUI_CASA_VISTA")) {
      std::ofstream lista(vista);
      for (auto it = std::filesystem::recursive_directory_iterator(casa_, ignorado);
           it != std::filesystem::recursive_directory_iterator(); it.increment(ignorado)) {
        lista << std::filesystem::relative(it->path(), casa_).string() << "\n";
      }
    }
    std::filesystem::remove_all(casa_, ignorado);
  }
  CasaTemporal(const CasaTemporal&) = delete;
  CasaTemporal& operator=(const CasaTemporal&) = delete;

private:
  std::string casa_;
};

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
  CasaTemporal casa;
  if (!gtk_init_check(&argc, &argv)) {
    std::fprintf(stderr, "no X display: GUI tests skipped\n");
    return 77;
  }
  return RUN_ALL_TESTS();
}
