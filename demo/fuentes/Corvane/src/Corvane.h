// Demo copy of the kit's library, shipped with the installer's demo package.
#ifndef CORVANE_H
#define CORVANE_H

#include <Arduino.h>

class Corvane {
public:
  void begin() { pinMode(LED_BUILTIN, OUTPUT); }
  void led(bool on) { digitalWrite(LED_BUILTIN, on ? HIGH : LOW); }
};

#endif
