/*
 * Builds the one table of real routines and publishes it two ways: by value from
 * DefaultEngineExports, and as the mutable Engine table the show calls through. Each entry is the
 * address of the global routine of the same name, grouped as EngineExports groups them. The
 * engine's own routines sit beside the platform's window, dialog and timer calls and the sound
 * library's BASS calls. Replacements only ever change Engine. kRealExports itself is constant, so
 * it stays the reference for putting entries back.
 */
#include "engine/engine_exports.h"

#include "engine/archive/archive.h"
#include "engine/core/memory.h"
#include "engine/device/device_scene.h"
#include "engine/device/display.h"
#include "engine/device/display_setup.h"
#include "engine/device/enumeration.h"
#include "engine/device/settings.h"
#include "engine/dialogs/setup_dialog.h"
#include "engine/engine_init.h"
#include "engine/materials/materials.h"
#include "engine/materials/upload.h"
#include "engine/render/overlays.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_reader.h"
#include "engine/scene/scene_textures.h"
#include "engine/textures/texture_table.h"

namespace {

// Constant-initialised, so the table is complete before any other static
// initialiser (a test's recorder installed at load) can read or replace it.
constexpr EngineExports kRealExports = {
    .memory =
        {
            .EngineAlloc = &::EngineAlloc,
            .EngineFree = &::EngineFree,
            .GlobalMemoryStatus = &::GlobalMemoryStatus,
        },
    .archive =
        {
            .ArchiveMount = &::ArchiveMount,
            .ArchiveOpen = &::ArchiveOpen,
            .ArchiveClose = &::ArchiveClose,
        },
    .scenes =
        {
            .LoadScene = &::LoadScene,
            .FreeScene = &::FreeScene,
            .RegisterTexture = &::RegisterTexture,
            .LoadTextureImage = &::LoadTextureImage,
            .UploadTextures = &::UploadTextures,
            .ReleaseImages = &::ReleaseImages,
            .SetupMaterials = &::SetupMaterials,
        },
    .display =
        {
            .InitEngine = &::InitEngine,
            .LoadRenderSettings = &::LoadRenderSettings,
            .EnumerateDevices = &::EnumerateDevices,
            .SelectPreferredEntries = &::SelectPreferredEntries,
            .InitDisplay = &::InitDisplay,
            .RestoreDisplay = &::RestoreDisplay,
            .CreateRenderTexture = &::CreateRenderTexture,
            .SelectRenderTarget = &::SelectRenderTarget,
            .BeginScene = &::BeginScene,
            .EndScene = &::EndScene,
            .ApplyStateBlock = &::ApplyStateBlock,
            .SetRenderState = &::SetRenderState,
            .RenderScene = &::RenderScene,
            .DrawColorQuad = &::DrawColorQuad,
            .DrawTextureQuad = &::DrawTextureQuad,
            .DrawTextureQuadEx = &::DrawTextureQuadEx,
            .PresentFrame = &::PresentFrame,
            .ClearFlipChain = &::ClearFlipChain,
        },
    .sound =
        {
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
            .SoundUseOffline = &::SoundUseOffline,
            .SoundSetLookAhead = &::SoundSetLookAhead,
            .SoundOutputError = &::SoundOutputError,
        },
    .windows =
        {
            .RegisterClassA = &::RegisterClassA,
            .CreateWindowExA = &::CreateWindowExA,
            .DestroyWindow = &::DestroyWindow,
            .DefWindowProcA = &::DefWindowProcA,
            .LoadIconA = &::LoadIconA,
            .LoadAcceleratorsA = &::LoadAcceleratorsA,
            .PeekMessageA = &::PeekMessageA,
            .TranslateAcceleratorA = &::TranslateAcceleratorA,
            .TranslateMessage = &::TranslateMessage,
            .DispatchMessageA = &::DispatchMessageA,
            .PostQuitMessage = &::PostQuitMessage,
            .SetCursor = &::SetCursor,
            .timeBeginPeriod = &::timeBeginPeriod,
            .timeEndPeriod = &::timeEndPeriod,
            .MessageBoxA = &::MessageBoxA,
            .CreateDialogParamA = &::CreateDialogParamA,
            .GetDlgItem = &::GetDlgItem,
            .SetWindowTextA = &::SetWindowTextA,
            .RunSetupDialog = &::RunSetupDialog,
        },
};

}  // namespace

// Returns a fresh copy on each call, so changing the result touches neither kRealExports nor
// Engine. Assigning it to Engine, or one of its entries to the matching entry, undoes any
// replacement.
EngineExports DefaultEngineExports() {
  return kRealExports;
}

// Initialised from a constant expression, so Engine is constant-initialised too. An entry that a
// static initialiser replaces at load time is therefore not overwritten later by this definition.
// EngineExportsScope saves and restores this variable as a whole.
EngineExports Engine = kRealExports;
