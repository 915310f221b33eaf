/*
 * Computes a file's SHA-256 with CNG: one object opens the hash, takes the parts in file order and
 * gives the digest as text, and a failed step throws.
 */
#include <windows.h>
#include <bcrypt.h>

#include <cstddef>
#include <stdexcept>
#include <string_view>

#include "archivos.h"
#include "resumen.h"

namespace kova::plataforma {

namespace {

// The provider and the hash object, let go of in reverse order.
class Sha256Cng {
public:
  Sha256Cng() {
    Comprobar(BCryptOpenAlgorithmProvider(&algoritmo_, BCRYPT_SHA256_ALGORITHM, nullptr, 0));
    // With no buffer given for the hash object, CNG allocates its memory and frees it in
    // BCryptDestroyHash.
    Comprobar(BCryptCreateHash(algoritmo_, &hash_, nullptr, 0, nullptr, 0, 0));
  }
  Sha256Cng(const Sha256Cng&) = delete;
  Sha256Cng& operator=(const Sha256Cng&) = delete;
  ~Sha256Cng() {
    if (hash_ != nullptr) BCryptDestroyHash(hash_);
    if (algoritmo_ != nullptr) BCryptCloseAlgorithmProvider(algoritmo_, 0);
  }
  void Agregar(std::string_view parte) {
    // The cast only satisfies the parameter's type; CNG does not change the input.
    Comprobar(BCryptHashData(hash_, reinterpret_cast<PUCHAR>(const_cast<char*>(parte.data())),
                             static_cast<ULONG>(parte.size()), 0));
  }
  // Call it once, after the last Agregar: a finished hash takes no more data.
  std::string Terminar() {
    unsigned char resumen[32];
    // The size passed must be exactly the digest's length, 32 bytes for SHA-256.
    Comprobar(BCryptFinishHash(hash_, resumen, sizeof resumen, 0));
    return Hexadecimal(resumen, sizeof resumen);
  }

private:
  static void Comprobar(NTSTATUS estado) {
    // An NTSTATUS error has its top bit set, so it is negative as a signed number.
    if (estado < 0) throw std::runtime_error("SHA-256 not available from the system (CNG)");
  }
  BCRYPT_ALG_HANDLE algoritmo_ = nullptr;
  BCRYPT_HASH_HANDLE hash_ = nullptr;
};

}  // namespace

std::string Sha256DeArchivo(const std::string& camino) {
  Sha256Cng sha;
  LeerPorPartes(camino, [&](std::string_view parte) { sha.Agregar(parte); });
  return sha.Terminar();
}

}  // namespace kova::plataforma
