/*
 * Asks Windows for the process's peak working set, giving -1 on failure.
 */
#include <windows.h>
#include <psapi.h>

#include "memoria.h"

long PicoMemoriaKib() {
  PROCESS_MEMORY_COUNTERS contadores{};
  if (!GetProcessMemoryInfo(GetCurrentProcess(), &contadores, sizeof contadores)) return -1;
  // Bytes become whole KiB, which fit a 32-bit long below 2 TiB.
  return static_cast<long>(contadores.PeakWorkingSetSize / 1024);
}
