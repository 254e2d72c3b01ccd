#pragma once
// The engine's name and version, as the tools print them.
extern const char* const VantorVersionText;  // "VantorII version 0.56 beta"
