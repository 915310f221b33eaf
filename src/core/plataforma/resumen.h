// The SHA-256 digest of a file, in lower-case hexadecimal: a package's
// archives are known by it from one run to the next. The system's own
// cryptography does the hashing (nettle on Linux, CNG on Windows).
#pragma once

#include <cstddef>
#include <string>

namespace kova::plataforma {

// Throws ErrorES (archivos.h) when the file cannot be read.
std::string Sha256DeArchivo(const std::string& camino);

// The digest's bytes in lower-case hexadecimal, for the platform files.
std::string Hexadecimal(const unsigned char* bytes, std::size_t cuantos);

}  // namespace kova::plataforma
