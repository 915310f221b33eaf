/*
 * Exits with 0 when the linked libarchive offers the seekable ZIP reader, the ZIP writer and its
 * AES-256 option; otherwise the status counts the refused calls.
 */
#include <archive.h>

int main(void) {
  struct archive* lector = archive_read_new();
  struct archive* escritor = archive_write_new();
  int fallos = archive_read_support_format_zip_seekable(lector) != ARCHIVE_OK;
  fallos += archive_write_set_format_zip(escritor) != ARCHIVE_OK;
  fallos += archive_write_set_options(escritor, "zip:encryption=aes256") != ARCHIVE_OK;
  archive_write_free(escritor);
  archive_read_free(lector);
  return fallos;
}
