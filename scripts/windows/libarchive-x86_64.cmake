# libarchive's configure results that are x86_64-w64-mingw32's own
# (GCC 12-posix); the shared ones, and what they are for, are in
# libarchive-comun.cmake.
include("${CMAKE_CURRENT_LIST_DIR}/libarchive-comun.cmake")
set(INTPTR_T "8" CACHE INTERNAL "")
set(PID_T "8" CACHE INTERNAL "")
set(SIZE_T "8" CACHE INTERNAL "")
set(SSIZE_T "8" CACHE INTERNAL "")
set(UINTPTR_T "8" CACHE INTERNAL "")
set(WITHOUT_ZLIB_DLL_WITH_LIB "/usr/x86_64-w64-mingw32/lib/libz.a" CACHE INTERNAL "")
set(ZLIB_DLL_WITH_LIB "/usr/x86_64-w64-mingw32/lib/libz.a" CACHE INTERNAL "")
set(ZLIB_WINAPI_COMPILED "TRUE" CACHE INTERNAL "")
set(ZLIB_WINAPI_EXITCODE "255" CACHE INTERNAL "")
set(ZLIB_WINAPI_WITH_LIB "/usr/x86_64-w64-mingw32/lib/libz.a" CACHE INTERNAL "")
