#pragma once
// The scene builders, one file per stretch of the show. Each writes its
// objects under "objects\" and its scene files under "scenes\".

#include "tools/contentgen/scene_kit.h"

void WriteOpeningScenes(ContentWriter& out);  // common, tunnel, landscape
void WriteMiddleScenes(ContentWriter& out);   // picture, CubeWorld, 500, balls
void WriteClosingScenes(ContentWriter& out);  // Sss, hidden_world, last_action, credits
