/*
 * Leaves libarchive's writer as it comes and hands over each member name as bytes.
 */
#include <archive.h>
#include <archive_entry.h>

#include "zip_prueba.h"

namespace kova::prueba {

void PrepararEscritura(archive*) {}

void NombrarMiembro(archive_entry* e, const std::string& nombre) { archive_entry_copy_pathname(e, nombre.c_str()); }

}  // namespace kova::prueba
