# How the shipped installer is linked on Linux. Users unpack it on desktops
# we never see, so every shared library it needs is one more package they
# may lack.
#
# - libarchive is linked in: it is not on every desktop, and its static
#   archive comes with libarchive-dev. The programs and the tests all link
#   it the same way, so the tests run what ships.
# - What libarchive's ZIP reader calls (zlib, bzip2, xz, zstd, nettle) stays
#   shared: every Linux desktop has those. --as-needed drops the other
#   libraries of its static link line (xml2, acl, lz4), which only the
#   formats we never read use.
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
