// The renderer's device spine: the one Direct3D 9 device (the null device of
// FakeD3D.h in the headless mode), the display mode applied at every level
// load, lost-device resets, the frame and scene brackets with the frame
// counter and GPU pacing, and what the device can do.
//
//   CreateRenderDevice(options);           // once at start-up
//   pcSetDisplayMode(800, 600, true, false, 0, 0);
//   ApplyDisplayMode();                    // every level load (after InitTextures)
//   BeginFrame(); BeginScene(); ... EndScene(); EndFrame();
//   ReleaseDeviceObjects();                // every unload
//   ReleaseDevice();                       // exit
//
// Video-memory owners register AddDeviceResetCallback(fn): fn(1) before a
// lost device is reset, fn(2) after. Creation and reset failures are fatal
// and name the failed call. Main thread only; all state is module-level.
#pragma once

#include <cstdint>

#include "Graphics/PC/VideoSettings.h"
#include "platform/d3d9/D3D9.h"

class GameClock;
class FileChunk;
class pcRedShader;
struct RedTexture;

// What the device can do; the hardware-settings file may override any word.
struct GpuFeatures {
    uint32_t shaderPrograms;     // 1: the shader path; GetShaderSupport
    uint32_t pixelShaderLevel;   // 0 fixed function, 1 pixel shader 1.x, 2 pixel shader 2.0
    uint32_t textureCompression; // always 1 after detection
    uint32_t word4;              // as word 1
    uint32_t word5;              // as word 1
    uint32_t word6;              // left to the overrides
    uint8_t cubeTextures;
    uint8_t volumeTextures;
    uint8_t padding[2];
    uint32_t nonPow2;            // 2 unrestricted, 1 conditional, 0 none
};
static_assert(sizeof(GpuFeatures) == 32, "eight words");

// Start-up options the device needs (from the command line).
struct RenderDeviceOptions {
    HWND window = nullptr;
    IDirect3D9* direct3D = nullptr; // used in place of Direct3DCreate9 (tests); the renderer releases it
    bool headless = false;          // the null device
    bool forbidShaders = false;     // the fixed-function path whatever the device offers
    bool noPresentWait = false;     // the null device's Present does not pace
    float fixedFrameRate = 0.0f;    // > 0: the null device paces at this rate
};

struct DisplayModeEntry {
    uint32_t width;
    uint32_t height;
    uint32_t refreshRate;
    uint32_t format;
};

using DeviceResetCallback = void (*)(int phase);
constexpr int kMaxDeviceResetCallbacks = 100;

void CreateRenderDevice(const RenderDeviceOptions& options);
void pcSetDisplayMode(int width, int height, bool windowed, bool vsync, int multiSampleType, int multiSampleQuality);
void ApplyDisplayMode();
void ReleaseDeviceObjects();
void ReleaseDevice();

void BeginFrame();
void EndFrame();
void BeginScene();
void EndScene();

// Index of fn (already registered or appended); 100 when the table is full.
int AddDeviceResetCallback(DeviceResetCallback fn);
// Index where fn was (the last entry moves there); the count when absent.
int RemoveDeviceResetCallback(DeviceResetCallback fn);
int CountDeviceResetCallbacks();

// Distinct sizes of every adapter's modes at least this large, in
// enumeration order; yields the count (at most max).
int ListDisplayModes(DisplayModeEntry* out, int max, uint32_t minWidth, uint32_t minHeight);
bool CheckDepthStencilFormat(D3DFORMAT renderTargetFormat, D3DFORMAT depthFormat);

IDirect3D9* GetDirect3D();
IDirect3DDevice9* GetD3DDevice();
const D3DCAPS9& GetDeviceCaps();
const D3DADAPTER_IDENTIFIER9& GetAdapterInfo();
const GpuFeatures& GetGpuFeatures();
uint32_t GetShaderSupport();
uint32_t GetFrameNumber();
float GetScreenAspect();
D3DPRESENT_PARAMETERS& GetPresentParameters();
// Render-target texture 0, 1 or 2 (null outside a display mode).
RedTexture* GetRenderTargetTexture(int index);
bool IsRenderDeviceHeadless();
// Built-in shader instance i: 1 "zprepass", 2 "pervertexdiffuselighting",
// 3 "perpixeldiffuselighting", 4 "specularlighting", 5 "normal"; null when
// its class is not registered or i is out of range.
pcRedShader* GetBuiltinShader(int index);

void SetRenderClock(GameClock* clock);
GameClock* GetRenderClock();
// The texture's level 0 becomes the device cursor, hot spot clamped to its
// size; null does nothing.
void SetCursorFromTexture(RedTexture* texture, int hotX, int hotY);

const VideoSettings& GetVideoSettings();
void SetVideoSettings(const VideoSettings& settings);
