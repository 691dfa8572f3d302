// The renderer's state caches: every device state change of the renderer,
// the shaders and the effects goes through here. A request equal to the
// cached value is dropped at once; others go to the state manager
// (StateManager_DX.h), which sends them just before the next draw.
//
//   SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
//   BeginStateRecording();              // a shader pass begins
//   SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
//   RestoreRecordedStates();            // every state the pass changed goes back
//
// The sampler states are the state manager's requested ones (one copy). Those
// a pass changed go back lazily: they read as restored at once, and are
// written back when a draw or flush reads their sampler, unless set first.
//
// Out-of-range state, stage, sampler and stream numbers are ignored with a
// warning line. SeedStateCaches (part of InitDeviceState) re-reads the device
// after every display-mode change and reset. Main thread only.
#pragma once

#include <cstdint>

#include "platform/d3d9/D3D9.h"

struct RedTexture;
class pcRedVertexBuffer;
class pcRedIndexBuffer;
class pcRedVertexFormat;
struct ShaderProgram;

constexpr uint32_t kCachedRenderStates = 210;
constexpr uint32_t kCachedStages = 8;
constexpr uint32_t kCachedStageStates = 33;
constexpr uint32_t kCachedSamplers = 16;
constexpr uint32_t kCachedSamplerStates = 14;
constexpr uint32_t kCachedStreams = 16;

namespace render_state_detail {
// The cached render states (seeded from the device); read by the inline drop test.
extern DWORD g_renderStates[kCachedRenderStates];
void SetChangedRenderState(D3DRENDERSTATETYPE state, DWORD value);
// Where the cached sampler states live: the state manager's requested ones
// (CreateStateManager), or the caches' own (null: the values are copied back).
void KeepSamplerStatesIn(DWORD* states);
// A bit a sampler with states a pass switch left pending (RestoreRecordedStatesInCaches);
// the state manager settles them before it sends those samplers' states.
extern uint32_t g_pendingSamplers;
void SettlePendingSamplers(uint32_t samplers);
}  // namespace render_state_detail

// A request equal to the cached value returns here, without a call.
inline void SetRenderState(D3DRENDERSTATETYPE state, DWORD value) {
    const uint32_t s = static_cast<uint32_t>(state);
    if (s < kCachedRenderStates && render_state_detail::g_renderStates[s] == value) return;
    render_state_detail::SetChangedRenderState(state, value);
}
void SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value);
void SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value);
struct SamplerSetting {
    D3DSAMPLERSTATETYPE type;
    DWORD value;
};
// The same settings on `count` samplers from `first`, as that many rounds of
// SetSamplerState calls in one.
void SetSamplerStates(DWORD first, DWORD count, const SamplerSetting* settings, uint32_t settingCount);
// Counts "numTexUsed" the first time a texture is bound in a frame.
void SetTexture(DWORD stage, RedTexture* texture);
// One texture (or none) on `count` stages from `first`: that many SetTexture calls in one.
void SetTextures(DWORD first, DWORD count, RedTexture* texture);
void SetStreamSource(UINT stream, pcRedVertexBuffer* buffer);
void SetIndices(pcRedIndexBuffer* buffer);
// Sent to the device at once (not through the state manager).
void SetVertexDeclaration(pcRedVertexFormat* format);
void SetVertexShader(ShaderProgram* program);
void SetPixelShader(ShaderProgram* program);
void SetTextureTransform(DWORD stage, const D3DMATRIX* matrix);

// Logical cull modes: 2 is the renderer's normal back-face culling, 1 the
// opposite, anything else none. The mirror swaps the two (mirrored draws).
void SetCullMode(int mode);
void SetCullMirror(bool on);
bool GetCullMirror();

void BeginStateRecording();
void RestoreRecordedStates();
// Between two passes: the recorded states go back in the caches alone
// (RestoreRecordedStates without the state manager's calls); once the next
// pass has begun, ReconcileRestoredStates hands the state manager the
// cached value of each of them, so a state the new pass set again to what
// the old one left costs no second change. Sampler states go back only when
// a draw (or a flush) reads their sampler, so one the new pass sets again
// costs nothing; until then they read as restored.
void RestoreRecordedStatesInCaches();
void ReconcileRestoredStates();
void ClearStateRecording();
bool IsStateRecording();

// Reads the device into the caches and sets the fixed defaults (fog vertex
// mode, specular, lighting, culling) for the path the device runs.
void SeedStateCaches(IDirect3DDevice9* device, bool shaderPath);
// Forgets the cached shaders and vertex declaration.
void ForgetCachedPrograms();

inline DWORD GetCachedRenderState(D3DRENDERSTATETYPE state) {
    const uint32_t s = static_cast<uint32_t>(state);
    return s < kCachedRenderStates ? render_state_detail::g_renderStates[s] : 0;
}
DWORD GetCachedTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type);
DWORD GetCachedSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type);
RedTexture* GetCachedTexture(DWORD stage);
