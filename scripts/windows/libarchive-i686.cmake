# libarchive's configure results that are i686-w64-mingw32's own
# (GCC 12-posix); the shared ones, and what they are for, are in
# libarchive-comun.cmake.
include("${CMAKE_CURRENT_LIST_DIR}/libarchive-comun.cmake")
set(INTPTR_T "4" CACHE INTERNAL "")
set(PID_T "4" CACHE INTERNAL "")
set(SIZE_T "4" CACHE INTERNAL "")
set(SSIZE_T "4" CACHE INTERNAL "")
set(UINTPTR_T "4" CACHE INTERNAL "")
set(WITHOUT_ZLIB_DLL_WITH_LIB "/usr/i686-w64-mingw32/lib/libz.a" CACHE INTERNAL "")
set(ZLIB_DLL_WITH_LIB "/usr/i686-w64-mingw32/lib/libz.a" CACHE INTERNAL "")
set(ZLIB_WINAPI_COMPILED "FALSE" CACHE INTERNAL "")
set(ZLIB_WINAPI_WITH_LIB "/usr/i686-w64-mingw32/lib/libz.a" CACHE INTERNAL "")
