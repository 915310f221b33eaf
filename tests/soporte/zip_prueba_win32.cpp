/*
 * Has libarchive's writer store member names as UTF-8 and hands them over as wide text.
 */
#include <archive.h>
#include <archive_entry.h>

#include <stdexcept>

#include "plataforma/comun_win32.h"
#include "zip_prueba.h"

namespace kova::prueba {

void PrepararEscritura(archive* w) {
  // Even ARCHIVE_WARN, not only a failure, ends the test here.
  if (archive_write_set_options(w, "zip:hdrcharset=UTF-8") != ARCHIVE_OK) {
    throw std::runtime_error("zip de prueba: sin nombres en UTF-8");
  }
}

void NombrarMiembro(archive_entry* e, const std::string& nombre) {
  archive_entry_copy_pathname_w(e, plataforma::Ancho(nombre).c_str());
}

}  // namespace kova::prueba
