#include "engine/device/settings.h"

RenderSettingsRecord RenderSettings = kDefaultRenderSettings;
