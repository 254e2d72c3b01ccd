/*
 * Fills the engine's search paths and registers the image loader, then lists drivers when a
 * display is wanted.
 */
#include "engine/device/engine_init.h"

#include <cstring>

#include "engine/device/enumeration.h"
#include "engine/textures/jpeg_loader.h"
#include "engine/textures/texture_table.h"

char TextureSearchPath[kSearchPathSize];
char ObjectSearchPath[kSearchPathSize];

void AddSearchPath(char* pathList, const char* directory) {
  size_t used = strlen(pathList);
  // "textures\" then ".\" gives "textures\;.\". When used is 511, no separator fits, room is 0 and
  // the directory is dropped whole.
  if (used != 0 && used + 1 < kSearchPathSize) pathList[used++] = ';';
  size_t room = kSearchPathSize - 1 - used;
  size_t length = strlen(directory);
  if (length > room) length = room;
  memcpy(pathList + used, directory, length);
  pathList[used + length] = '\0';
}

void InitEngineFiles() {
  AddSearchPath(TextureSearchPath, "textures\\");
  AddSearchPath(ObjectSearchPath, "objects\\");
  AddSearchPath(TextureSearchPath, ".\\");
  AddSearchPath(ObjectSearchPath, ".\\");
  RegisterImageLoader(LoadJpegImage, ".jpg");
}

int InitEngine() {
  InitEngineFiles();
  vantor::EnumerateDrivers();
  return 0;
}
