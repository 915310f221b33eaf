// What the test fixture needs from the system it runs on; one
// implementation file per platform, as in the installer's own core.
#pragma once

#include <optional>
#include <string>

namespace kova::prueba::sistema {

// A new, empty, private folder for one test.
std::string CarpetaTemporal();

std::optional<std::string> LeerVariable(const std::string& nombre);
void FijarVariable(const std::string& nombre, const std::optional<std::string>& valor);

std::string CarpetaActual();
bool CambiarCarpeta(const std::string& carpeta);

// Unix permission bits; on Windows only "no write bit" counts (read-only).
void FijarModo(const std::string& camino, unsigned modo);

// Puts the real program `real` at `enlace` (a link where the system has
// them), replacing what was there.
void Enlazar(const std::string& real, const std::string& enlace);

// Removes one file or link.
void Quitar(const std::string& camino);

// Before a file is written at `camino`: a link there (which may lead to a
// real program of the machine) is removed, so that it is never written
// through.
void LiberarSitio(const std::string& camino);

// Removes a test's folder even where a test left read-only folders.
bool BorrarArbol(const std::string& carpeta);

extern const char kSeparadorPath;      // between PATH entries
extern const char* const kExtension;   // of a program file ("" or ".exe")

}  // namespace kova::prueba::sistema
