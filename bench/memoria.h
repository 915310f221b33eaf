// The peak memory of the benchmark program itself, in KiB.
#pragma once

long PicoMemoriaKib();
