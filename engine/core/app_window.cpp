/*
 * Both handles stay null until the application stores its own.
 */
#include "engine/core/app_window.h"

HWND MainWindow = nullptr;
HANDLE ModuleInstance = nullptr;
