/*
 * Writes the opening, middle and closing scenes in order, through one writer.
 */
#include "tools/contentgen/scene_builders.h"
#include "tools/contentgen/show_content.h"

void WriteScenes(ContentWriter& out) {
  WriteOpeningScenes(out);
  WriteMiddleScenes(out);
  WriteClosingScenes(out);
}
