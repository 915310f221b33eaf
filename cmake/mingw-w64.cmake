# Cross toolchain for Windows with Debian 12's mingw-w64, shared by the two
# architecture files, which set KOVA_ARQUITECTURA (x86_64 or i686) first.
# The POSIX thread model is named explicitly: GCC 12's win32 model (Debian's
# default alternative) has no std::thread or std::mutex, which the extractor uses.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ${KOVA_ARQUITECTURA})
set(CMAKE_C_COMPILER   ${KOVA_ARQUITECTURA}-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER ${KOVA_ARQUITECTURA}-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER  ${KOVA_ARQUITECTURA}-w64-mingw32-windres)

# The cross-built libarchive and GoogleTest (scripts/windows/dependencias.sh):
# -DKOVA_WIN_PREFIX=..., or the environment variable of the same name, or the
# stable link that the script keeps in its cache folder (KOVA_WIN_CACHE,
# /var/cache/kova-win for root, ~/.cache/kova-win otherwise).
if(NOT KOVA_WIN_PREFIX)
  if(DEFINED ENV{KOVA_WIN_PREFIX})
    set(KOVA_WIN_PREFIX "$ENV{KOVA_WIN_PREFIX}")
  elseif(DEFINED ENV{KOVA_WIN_CACHE})
    set(KOVA_WIN_PREFIX "$ENV{KOVA_WIN_CACHE}/${KOVA_ARQUITECTURA}")
  elseif(EXISTS /var/cache/kova-win/${KOVA_ARQUITECTURA})
    set(KOVA_WIN_PREFIX /var/cache/kova-win/${KOVA_ARQUITECTURA})
  else()
    set(KOVA_WIN_PREFIX "$ENV{HOME}/.cache/kova-win/${KOVA_ARQUITECTURA}")
  endif()
  set(KOVA_WIN_PREFIX "${KOVA_WIN_PREFIX}" CACHE PATH "Prefix of the cross-built Windows libraries")
endif()
# try_compile projects see the same architecture and prefix.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES KOVA_ARQUITECTURA KOVA_WIN_PREFIX)
set(CMAKE_FIND_ROOT_PATH /usr/${KOVA_ARQUITECTURA}-w64-mingw32 "${KOVA_WIN_PREFIX}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(ZLIB_USE_STATIC_LIBS ON)

# Self-contained programs: no libstdc++, libgcc or libwinpthread DLLs to ship.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
