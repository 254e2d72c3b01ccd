/*
 * Runs the start-up steps in a fixed order: report dialogs, then file search paths and the JPEG
 * loader, then the display drivers.
 */
#include "engine/engine_init.h"

#include "engine/archive/image_loaders.h"
#include "engine/archive/search_paths.h"
#include "engine/device/enumeration.h"
#include "engine/dialogs/report_dialog.h"
#include "engine/textures/jpeg_loader.h"

// Each search path gets its subdirectory entry before the current directory.
void InitEngineFiles() {
  AddSearchPath(TextureSearchPath, "textures\\");
  AddSearchPath(ObjectSearchPath, "objects\\");
  AddSearchPath(TextureSearchPath, ".\\");
  AddSearchPath(ObjectSearchPath, ".\\");
  RegisterImageLoader(LoadJpegImage, ".jpg");
}

int InitEngine() {
  // Installed first so that reports raised by the file setup or by driver enumeration appear in
  // the engine's dialogs.
  vantor::InstallReportDialogs();
  InitEngineFiles();
  vantor::EnumerateDrivers();
  return 0;
}
