#pragma once
// Inside platform/gfx: where a frame lands in a window when scaled with its
// aspect kept (bars top and bottom, or left and right, centred).

namespace gfx {

struct LetterboxRect {
  int x, y, width, height;  // in window pixels, origin at a corner
};

inline LetterboxRect Letterbox(int frameWidth, int frameHeight, int windowWidth, int windowHeight) {
  if (frameWidth <= 0 || frameHeight <= 0 || windowWidth <= 0 || windowHeight <= 0)
    return {0, 0, 0, 0};
  long long w = windowWidth;
  long long h = w * frameHeight / frameWidth;
  if (h > windowHeight) {
    h = windowHeight;
    w = h * frameWidth / frameHeight;
  }
  return {static_cast<int>((windowWidth - w) / 2), static_cast<int>((windowHeight - h) / 2),
          static_cast<int>(w), static_cast<int>(h)};
}

}  // namespace gfx
