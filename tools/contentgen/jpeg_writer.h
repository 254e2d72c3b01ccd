#pragma once
// Baseline colour JPEG encoding through libjpeg.

#include <vector>

#include "tools/contentgen/image.h"

// The JPEG bytes of `img` (values clamped to 0..1) at the given quality.
std::vector<char> EncodeJpeg(const Image& img, int quality = 88);
