#pragma once
// Inside platform/gfx: the device's fixed-function state as flat arrays
// indexed by Direct3D's own enums, and the state blocks that capture and
// apply it.

#include <bitset>

#include "platform/gfx/d3d.h"

namespace gfx {

class Surface;

constexpr DWORD kMaxLights = 32;
constexpr DWORD kTransformSlots = 24;  // D3DTRANSFORMSTATETYPE values 0..23

struct DeviceState {
  DWORD renderState[kD3DRenderStateCount];
  DWORD stageState[kD3DMaxTextureStages][kD3DTextureStageStateCount];
  Surface* texture[kD3DMaxTextureStages];
  D3DMATRIX transform[kTransformSlots];
  D3DMATERIAL7 material;
  D3DLIGHT7 light[kMaxLights];
  bool lightSet[kMaxLights];  // SetLight (or LightEnable) has given the slot a light
  bool lightEnabled[kMaxLights];
};

// Which entries of a DeviceState a block holds.
struct StateMask {
  std::bitset<kD3DRenderStateCount> renderState;
  std::bitset<kD3DTextureStageStateCount> stageState[kD3DMaxTextureStages];
  std::bitset<kD3DMaxTextureStages> texture;
  std::bitset<kTransformSlots> transform;
  bool material = false;
  std::bitset<kMaxLights> light;
  std::bitset<kMaxLights> lightEnabled;
};

struct StateBlock {
  StateMask mask;
  DeviceState values;  // meaningful where mask is set
};

// Is this a transform slot Direct3D 7 defines (WORLD..WORLD3, TEXTURE0..7)?
inline bool IsTransformSlot(DWORD t) {
  return (t >= 1 && t <= 6) || (t >= 16 && t <= 23);
}

// The initial state of a device, as Direct3D 7 documents the defaults.
void InitDeviceState(DeviceState* s, bool hasZBuffer);
// A mask naming every state (D3DSBT_ALL); lights only where set.
StateMask FullMask(const DeviceState& current);

}  // namespace gfx
