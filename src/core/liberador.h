// Owners for the C resources of the libraries the installer uses (GLib,
// cairo, libarchive, the C library): a std::unique_ptr whose deleter is the
// library's own release function, so every such resource is released
// however the scope is left.
#pragma once

#include <memory>

namespace kova {

// Releases a resource with `Liberar`, for example Liberador<g_free>.
template <auto Liberar>
struct Liberador {
  template <typename T>
  void operator()(T* recurso) const {
    Liberar(recurso);
  }
};

// A resource of type T released by `Liberar`: Propio<archive, archive_read_free>.
template <typename T, auto Liberar>
using Propio = std::unique_ptr<T, Liberador<Liberar>>;

}  // namespace kova
