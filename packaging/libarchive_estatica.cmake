# How the shipped installer is linked on Linux. Users unpack it on desktops
# we never see, so every shared library it needs is one more package they
# may lack.
#
# - libarchive is linked in: it is not on every desktop, and its static
#   archive comes with libarchive-dev. The programs and the tests all link
#   it the same way, so the tests run what ships.
# - What libarchive's ZIP reader calls (zlib, bzip2, xz, zstd, nettle) stays
#   shared: every Linux desktop has those. --as-needed drops the other
#   libraries of its static link line from the installer: xml2, which the
#   tests' ZIP writer drags in through libarchive's table of every writer,
#   and acl and lz4, which nothing of ours uses.
# - GTK 2, GLib, libstdc++ and glibc stay shared: GTK must load the
#   desktop's own themes and modules, and a static libstdc++ calls
#   arc4random and _dl_find_object, which would raise the glibc the
#   installer needs from 2.34 to 2.36 and leave out Ubuntu 22.04.
option(KOVA_LIBARCHIVE_ESTATICA "Link libarchive statically (Linux)" ON)
set(KOVA_LIBARCHIVE_ENLAZADA FALSE)
set(KOVA_LICENCIA_LIBARCHIVE "")
if(NOT KOVA_LIBARCHIVE_ESTATICA OR WIN32)
  return()
endif()

find_library(KOVA_LIBARCHIVE_A NAMES libarchive.a)
if(NOT KOVA_LIBARCHIVE_A)
  message(WARNING "libarchive.a not found: libarchive stays a shared library")
  return()
endif()

pkg_check_modules(KOVA_LIBARCHIVE_PC QUIET libarchive)
set(dependencias "")
foreach(lib IN LISTS KOVA_LIBARCHIVE_PC_STATIC_LIBRARIES)
  if(lib STREQUAL "archive")
    continue()
  endif()
  # Only libraries with a link-time file; --as-needed sorts out the rest.
  find_library(KOVA_LIB_${lib} NAMES ${lib})
  if(KOVA_LIB_${lib})
    list(APPEND dependencias ${KOVA_LIB_${lib}})
  endif()
endforeach()

# The static archive needs a link-time file of each library that its ZIP
# reader and writer call (libbz2-dev, nettle-dev, libxml2-dev), which
# libarchive-dev does not bring along. Without one, the build stays shared
# rather than fail to link.
include(CheckCSourceCompiles)
set(CMAKE_REQUIRED_LIBRARIES "${KOVA_LIBARCHIVE_A}" ${dependencias})
set(CMAKE_REQUIRED_LINK_OPTIONS "LINKER:--as-needed")
set(CMAKE_REQUIRED_QUIET TRUE)
check_c_source_compiles([[
#include <archive.h>
int main(void) {
  struct archive* lector = archive_read_new();
  struct archive* escritor = archive_write_new();
  archive_read_support_format_zip_seekable(lector);
  archive_write_set_format_zip(escritor);
  archive_write_set_options(escritor, "zip:encryption=aes256");
  archive_write_free(escritor);
  return archive_read_free(lector);
}]] KOVA_LIBARCHIVE_A_ENLAZA)
unset(CMAKE_REQUIRED_LIBRARIES)
unset(CMAKE_REQUIRED_LINK_OPTIONS)
unset(CMAKE_REQUIRED_QUIET)
if(NOT KOVA_LIBARCHIVE_A_ENLAZA)
  message(WARNING "libarchive.a cannot be linked with the libraries found "
          "(${dependencias}): libarchive stays a shared library. "
          "Install the packages of scripts/dependencias.txt to link it in.")
  # Asked again at the next configure, once the packages may be there.
  unset(KOVA_LIBARCHIVE_A_ENLAZA CACHE)
  return()
endif()

set_target_properties(LibArchive::LibArchive PROPERTIES
  IMPORTED_LOCATION "${KOVA_LIBARCHIVE_A}"
  INTERFACE_LINK_LIBRARIES "${dependencias}"
  INTERFACE_LINK_OPTIONS "LINKER:--as-needed")
set(KOVA_LIBARCHIVE_ENLAZADA TRUE)

# Linked in, its copyright notice travels with the package.
find_file(KOVA_LICENCIA_LIBARCHIVE_ARCHIVO copyright
  PATHS /usr/share/doc/libarchive-dev /usr/share/doc/libarchive13 NO_DEFAULT_PATH)
if(KOVA_LICENCIA_LIBARCHIVE_ARCHIVO)
  set(KOVA_LICENCIA_LIBARCHIVE "${KOVA_LICENCIA_LIBARCHIVE_ARCHIVO}")
endif()
