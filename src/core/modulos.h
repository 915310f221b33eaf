// The shared values of every module at once.
#pragma once

namespace kova {

// Puts every module's globals at their values at program start: start-up
// does this first, and the tests before each test.
void ReiniciarModulos();

}  // namespace kova
