/*
 * Computes a file's SHA-256 with nettle, feeding each part from LeerPorPartes into one running
 * context before the digest is taken.
 */
#include <nettle/sha2.h>

#include <cstddef>
#include <string_view>

#include "archivos.h"
#include "resumen.h"

namespace kova::plataforma {

std::string Sha256DeArchivo(const std::string& camino) {
  sha256_ctx contexto;
  sha256_init(&contexto);
  // The context carries over between parts, so where the file is split does not change the digest.
  LeerPorPartes(camino, [&](std::string_view parte) {
    sha256_update(&contexto, parte.size(), reinterpret_cast<const uint8_t*>(parte.data()));
  });
  unsigned char resumen[SHA256_DIGEST_SIZE];
  sha256_digest(&contexto, sizeof resumen, resumen);
  return Hexadecimal(resumen, sizeof resumen);
}

}  // namespace kova::plataforma
