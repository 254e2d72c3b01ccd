#pragma once
// The program's icons, as pictures: 102 (the program: the main window and
// the wait window), 103 (rendering device), 104 (screen resolution) and 114
// (textures). Each is drawn from a few shapes at the size asked for, so it
// is sharp at any size. No dependencies: platform/os may use it for the
// main window's icon (link vantor_icons).
//
// Threads: any; no shared state.

#include <cstdint>
#include <vector>

// True for the numbers above.
bool IconExists(int id);

// Icon `id` at `size` x `size` pixels: RGBA bytes, rows from the top,
// straight (not premultiplied) alpha, transparent around the picture.
// Empty for an unknown icon or a size below 1.
std::vector<uint8_t> IconPixels(int id, int size);
