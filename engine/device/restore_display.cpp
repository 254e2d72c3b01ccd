#include "engine/device/display.h"

// Interim: until the graphics stand-in exists nothing can create the interface
// objects, so giving the display up only clears the flag.
void RestoreDisplay() { DisplayActive = false; }
