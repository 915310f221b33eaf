# 32-bit Windows (built here, not run: this machine runs no 32-bit programs).
set(KOVA_ARQUITECTURA i686)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
