/*
 * Walks a tree depth first with POSIX calls, writing one description per entry into the shared
 * map. A folder that cannot be opened adds nothing, so a missing root gives an empty snapshot.
 */
#include "arbol.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "entorno_prueba.h"

namespace kova::prueba {

void ListarArbol(const std::string& raiz, const std::string& rel, Arbol& out) {
  DIR* d = opendir((raiz + rel).c_str());
  if (!d) return;
  std::vector<std::string> nombres;
  while (dirent* e = readdir(d)) {
    std::string n = e->d_name;
    if (n != "." && n != "..") nombres.push_back(n);
  }
  // Closed before descending, so only one folder is open at a time however deep the tree is.
  closedir(d);
  for (const auto& n : nombres) {
    std::string r = rel + "/" + n;
    struct stat st {};
    lstat((raiz + r).c_str(), &st);
    std::string desc = std::to_string(st.st_mode) + " " + std::to_string(st.st_mtime);
    if (S_ISLNK(st.st_mode)) {
      char buf[4096];
      ssize_t k = readlink((raiz + r).c_str(), buf, sizeof buf);
      // readlink adds no terminating null, so the length must come from its result; a failure
      // gives an empty target.
      desc += " -> " + std::string(buf, k > 0 ? static_cast<size_t>(k) : 0);
    } else if (S_ISREG(st.st_mode)) {
      desc += " " + std::to_string(std::hash<std::string>{}(Leer(raiz + r)));
    }
    out[r] = desc;
    if (S_ISDIR(st.st_mode)) ListarArbol(raiz, r, out);
  }
}

}  // namespace kova::prueba
