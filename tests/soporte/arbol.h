// Snapshots of folder trees, to show that a run changed nothing it should
// not have, and a look for the extractor's hidden leftovers.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace kova::prueba {

// Everything under a folder, links not followed, keyed by the path below
// it ("/a/b"): type and mode (on Windows the attributes), time, a file's
// content (hashed) or a link's target. Two equal snapshots mean nothing
// changed. Under Wine a Unix link looks like what it points to, which is
// then listed as if it were there.
using Arbol = std::map<std::string, std::string>;
Arbol Instantanea(const std::string& raiz);

// Each platform's own: adds what lies under `raiz` + `rel` to `out`.
void ListarArbol(const std::string& raiz, const std::string& rel, Arbol& out);

// Hidden staging or aside folders of the extractor anywhere under `carpeta`.
std::vector<std::string> Temporales(const std::string& carpeta);

}  // namespace kova::prueba
