/*
 * Gathers the window, timer, archive, engine, display and sound entry points into one table of
 * function pointers. kRealImports binds each member to the real function. Imports begins as a copy
 * of it and, as an ordinary variable, can have entries replaced; DefaultDemoImports hands back
 * another copy of the real table, so replaced entries can be put back. The designated initialisers
 * must follow the struct's member order, and any member left unnamed starts as a null pointer.
 */
#include "demo/runtime/demo_imports.h"

#include "engine/archive/archive.h"
#include "engine/core/memory.h"
#include "engine/device/display.h"
#include "engine/device/display_setup.h"
#include "engine/dialogs/setup_dialog.h"
#include "engine/engine_init.h"
#include "engine/materials/materials.h"
#include "engine/materials/upload.h"
#include "engine/render/overlays.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_reader.h"

namespace {

// Constant-initialised, so the table is complete before any other static
// initialiser (a test's recorder installed at load) can read or replace it.
constexpr DemoImports kRealImports = {
    .RegisterClassA = &::RegisterClassA,
    .CreateWindowExA = &::CreateWindowExA,
    .DestroyWindow = &::DestroyWindow,
    .CreateDialogParamA = &::CreateDialogParamA,
    .SetWindowTextA = &::SetWindowTextA,
    .GlobalMemoryStatus = &::GlobalMemoryStatus,
    .timeBeginPeriod = &::timeBeginPeriod,
    .timeEndPeriod = &::timeEndPeriod,

    .ArchiveMount = &::ArchiveMount,
    .ArchiveOpen = &::ArchiveOpen,
    .InitEngine = &::InitEngine,
    .RunSetupDialog = &::RunSetupDialog,
    .LoadScene = &::LoadScene,
    .FreeScene = &::FreeScene,
    .InitDisplay = &::InitDisplay,
    .RestoreDisplay = &::RestoreDisplay,
    .UploadTextures = &::UploadTextures,
    .ReleaseImages = &::ReleaseImages,
    .SetupMaterials = &::SetupMaterials,
    .CreateRenderTexture = &::CreateRenderTexture,
    .EngineAlloc = &::EngineAlloc,

    .RenderScene = &::RenderScene,
    .DrawColorQuad = &::DrawColorQuad,
    .DrawTextureQuad = &::DrawTextureQuad,
    .DrawTextureQuadEx = &::DrawTextureQuadEx,
    .PresentFrame = &::PresentFrame,
    .ClearFlipChain = &::ClearFlipChain,

    .BASS_Init = &::BASS_Init,
    .BASS_Start = &::BASS_Start,
    .BASS_Stop = &::BASS_Stop,
    .BASS_SetVolume = &::BASS_SetVolume,
    .BASS_MusicLoad = &::BASS_MusicLoad,
    .BASS_MusicFree = &::BASS_MusicFree,
    .BASS_MusicSetPositionScaler = &::BASS_MusicSetPositionScaler,
    .BASS_MusicSetPanSep = &::BASS_MusicSetPanSep,
    .BASS_MusicSetAmplify = &::BASS_MusicSetAmplify,
    .BASS_MusicPlay = &::BASS_MusicPlay,
    .BASS_MusicPlayEx = &::BASS_MusicPlayEx,
    .BASS_ChannelSetSync = &::BASS_ChannelSetSync,
    .BASS_ChannelGetPosition = &::BASS_ChannelGetPosition,
    .BASS_ChannelStop = &::BASS_ChannelStop,
    .BASS_ChannelSetAttributes = &::BASS_ChannelSetAttributes,
    .SoundSetLookAhead = &::SoundSetLookAhead,
    .SoundOutputError = &::SoundOutputError,
};

}  // namespace

// It returns by value, so a caller may change its copy freely while the constant table stays
// untouched.
DemoImports DefaultDemoImports() { return kRealImports; }

// It starts as the real table and keeps it until something assigns to it or to one of its members.
DemoImports Imports = kRealImports;
