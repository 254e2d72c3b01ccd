/*
 * Holds the version text printed by tools and shown as the window title.
 */
#include "engine/core/version.h"

const char* const VantorVersionText = "VantorII version 0.56 beta";
