// The renderer's orchestrator: it creates the one Direct3D 9 device (the null
// device of FakeD3D.h in the headless mode) and hands it out through
// RenderDevice.h, applies the display mode at every level load, resets a lost
// device (around the callbacks of RenderDevice.h), brackets frames and scenes
// with the frame counter and GPU pacing, and holds the render targets, the
// built-in shaders and the video settings.
//
//   CreateRenderDevice(options);           // once at start-up
//   pcSetDisplayMode(800, 600, true, false, 0, 0);
//   ApplyDisplayMode();                    // every level load (after InitTextures)
//   BeginFrame(); BeginScene(); ... EndScene(); EndFrame();
//   ReleaseDeviceObjects();                // every unload
//   ReleaseDevice();                       // exit
//
// Creation and reset failures are fatal and name the failed call. Main thread
// only; all state is module-level.
#pragma once

#include <cstdint>

#include "Graphics/PC/VideoSettings.h"
#include "platform/d3d9/D3D9.h"

class GameClock;
class FileChunk;
class pcRedShader;
struct RedTexture;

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

void CreateRenderDevice(const RenderDeviceOptions& options);
void pcSetDisplayMode(int width, int height, bool windowed, bool vsync, int multiSampleType, int multiSampleQuality);
void ApplyDisplayMode();
void ReleaseDeviceObjects();
void ReleaseDevice();

void BeginFrame();
void EndFrame();
void BeginScene();
void EndScene();

// Told after each Present of EndFrame that did not report a lost device (one
// listener; null removes it).
using PresentationListener = void (*)(void* context);
void SetPresentationListener(PresentationListener listener, void* context);

// Distinct sizes of every adapter's modes at least this large, in
// enumeration order; yields the count (at most max).
int ListDisplayModes(DisplayModeEntry* out, int max, uint32_t minWidth, uint32_t minHeight);
bool CheckDepthStencilFormat(D3DFORMAT renderTargetFormat, D3DFORMAT depthFormat);

uint32_t GetFrameNumber();
float GetScreenAspect();
// Render-target texture 0, 1 or 2 (null outside a display mode).
RedTexture* GetRenderTargetTexture(int index);
// Built-in shader instance i: 1 "zprepass", 2 "pervertexdiffuselighting",
// 3 "perpixeldiffuselighting", 4 "specularlighting", 5 "normal"; null when
// its class is not registered or i is out of range.
pcRedShader* GetBuiltinShader(int index);

void SetRenderClock(GameClock* clock);
GameClock* GetRenderClock();
// The texture's level 0 becomes the device cursor, hot spot clamped to its
// size; null does nothing.
void SetCursorFromTexture(RedTexture* texture, int hotX, int hotY);
// The interface's cursor shown or hidden (kept for a device made later).
void SetInterfaceCursorVisible(bool visible);
bool IsInterfaceCursorVisible();

const VideoSettings& GetVideoSettings();
void SetVideoSettings(const VideoSettings& settings);
