// Snapshots of folder trees, to show that a run changed nothing it should
// not have, and a look for the extractor's hidden leftovers.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace kova::prueba {

// Everything under a folder, links not followed, keyed by the path below
// it ("/a/b"): type and mode, time, a file's content (hashed) or a link's
// target. Two equal snapshots mean nothing changed.
using Arbol = std::map<std::string, std::string>;
Arbol Instantanea(const std::string& raiz);

// Hidden staging or aside folders of the extractor anywhere under `carpeta`.
std::vector<std::string> Temporales(const std::string& carpeta);

}  // namespace kova::prueba
