#include <Corvane.h>

Corvane kit;

void setup() { kit.begin(); }

void loop() {
  kit.led(true);
  delay(500);
  kit.led(false);
  delay(500);
}
