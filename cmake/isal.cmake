# The inflater of the Linux extractor: Intel's ISA-L (igzip), which inflates
# about twice as fast as zlib on the machines classrooms have. Debian ships
# it only as a shared library, which desktops do not carry, so it is built
# here from Debian's own source tarball, checked by its digest, into a
# static archive linked into the installer. Only its deflate and CRC units
# are built. Needs nasm and, the first time, network access to Debian's
# archive (the tarball is kept in KOVA_DESCARGAS, beside the build folders,
# so that each build folder does not fetch it again).
#
# Defines the target kova::isal and KOVA_LICENCIA_ISAL, its notice.
include(ExternalProject)

set(KOVA_ISAL_VERSION 2.30.0)
set(KOVA_ISAL_SHA256 f363f1be3d657d5676cef5253ee2233e60116e2fa9c9de86881185bf81e0e4b8)
set(KOVA_DESCARGAS "${KOVA_RAIZ}/.descargas" CACHE PATH "Where downloaded sources are kept")

find_program(KOVA_NASM nasm REQUIRED)
set(fuente "${CMAKE_BINARY_DIR}/isal/src/isal")
ExternalProject_Add(isal
  URL https://deb.debian.org/debian/pool/main/libi/libisal/libisal_${KOVA_ISAL_VERSION}.orig.tar.xz
  URL_HASH SHA256=${KOVA_ISAL_SHA256}
  DOWNLOAD_DIR "${KOVA_DESCARGAS}"
  DOWNLOAD_EXTRACT_TIMESTAMP FALSE
  PREFIX "${CMAKE_BINARY_DIR}/isal"
  CONFIGURE_COMMAND ""
  # Position-independent: the installer is linked as a PIE.
  BUILD_COMMAND make -f Makefile.unx CC=cc "CFLAGS_=-fPIC" "units=igzip crc" lib
  BUILD_IN_SOURCE TRUE
  INSTALL_COMMAND ""
  BUILD_BYPRODUCTS "${fuente}/bin/isa-l.a"
  LOG_DOWNLOAD TRUE LOG_BUILD TRUE LOG_OUTPUT_ON_FAILURE TRUE)

# The include folder exists only once the tarball is unpacked; the target
# must name it before then.
file(MAKE_DIRECTORY "${fuente}/include")
add_library(kova::isal STATIC IMPORTED GLOBAL)
set_target_properties(kova::isal PROPERTIES
  IMPORTED_LOCATION "${fuente}/bin/isa-l.a"
  INTERFACE_SYSTEM_INCLUDE_DIRECTORIES "${fuente}/include"
  INTERFACE_INCLUDE_DIRECTORIES "${fuente}/include")
add_dependencies(kova::isal isal)
set(KOVA_LICENCIA_ISAL "${fuente}/LICENSE")
