// A property check for the fuzz targets: a broken property aborts, so that
// libFuzzer keeps the input as a crash like any sanitizer finding.
#pragma once

#include <cstdio>
#include <cstdlib>

#define KOVA_COMPROBAR(condicion)                                                       \
  do {                                                                                  \
    if (!(condicion)) {                                                                 \
      std::fprintf(stderr, "%s:%d: property broken: %s\n", __FILE__, __LINE__, #condicion); \
      std::abort();                                                                     \
    }                                                                                   \
  } while (0)
