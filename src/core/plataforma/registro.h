// Read-only access to the Windows registry. On other systems there is no
// registry and every read gives "". Tests put a fake in its place
// (simulacion.h).
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace kova::plataforma {

// The three trees the installer reads: file associations, the user's own
// settings and the machine's.
enum class RaizRegistro { Clases, Usuario, Maquina };

class Registro {
public:
  virtual ~Registro() = default;
  // The text value `nombre` of key `clave` under `raiz` ("" names the
  // key's default value), or "" when the key or the value does not exist,
  // cannot be opened or holds no text. Under the machine's tree the 64-bit
  // view is read, where 64-bit programs register themselves.
  virtual std::string Valor(RaizRegistro raiz, const std::string& clave, const std::string& nombre) const = 0;

  // The names of the subkeys of `clave`, in no particular order; none when
  // the key does not exist or cannot be opened.
  virtual std::vector<std::string> Subclaves(RaizRegistro raiz, const std::string& clave) const = 0;

  // The named text values of `clave` as (name, text) pairs, in no
  // particular order; values of other kinds are left out.
  virtual std::vector<std::pair<std::string, std::string>> Valores(RaizRegistro raiz,
                                                                   const std::string& clave) const = 0;

  // The default value of a key under HKEY_CLASSES_ROOT.
  std::string ValorPorDefecto(const std::string& clave) const { return Valor(RaizRegistro::Clases, clave, ""); }
};

// The registry every reader uses: this platform's own, unless a test
// simulates another.
const Registro& RegistroActual();

// This platform's own registry (registro_posix.cpp: empty; registro_win32.cpp).
const Registro& RegistroDeLaPlataforma();

}  // namespace kova::plataforma
