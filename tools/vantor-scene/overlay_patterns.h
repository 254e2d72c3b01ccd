#pragma once
// Named test patterns of overlay quads that `vantor-scene render --overlay`
// draws after the scene, so the overlay routines can be seen.

// True for a known name: flash, invert, bar, clamp, all.
bool IsOverlayPattern(const char* name);

// Uploads the pattern's test picture. Call once after the display is up.
void PrepareOverlayPatterns();

// Draws the pattern over the frame; the device scene must be open.
void DrawOverlayPattern(const char* name);
