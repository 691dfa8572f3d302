// Render device services used by the process start and the game states.
//
//   CreateRenderDevice(options); // once, from GameState::Init, with the start-up options
//   SetDisplayMode();            // applies size/windowed: positions and shows the window
//   SetCursorTexture(TextureTableFind(0xA2BB0616), 0, 0);
#pragma once

#include <cstdint>

#include "platform/Win32.h"

class GameClock;
struct RedTexture;
#include "platform/D3D9.h"

// The start-up options the device works with, as the game passes them.
struct RenderDeviceOptions {
    HWND window = nullptr;         // the main window (null: none yet)
    bool headless = false;         // the null device of a no-render run
    bool windowed = false;
    int32_t windowWidth = 0;       // client size; 0 keeps 800 by 600
    int32_t windowHeight = 0;
    bool noPresentPause = false;   // headless: no pause after a present
    float fixedFrameRate = 0.0f;   // headless: the present pause is 1000 / rate ms
};

void CreateRenderDevice(const RenderDeviceOptions& options);
// The options of the last CreateRenderDevice (defaults before it).
const RenderDeviceOptions& GetRenderDeviceOptions();
void ReleaseRenderDevice();
// Applies the current width, height and windowed flag to the main window.
void SetDisplayMode();
void SetRendererClock(GameClock* clock);

// Texture table keyed by texture name hash.
RedTexture* TextureTableFind(uint32_t nameHash);
void ResetTextureTable();
// Makes the texture the device cursor; null does nothing.
void SetCursorTexture(RedTexture* texture, int hotSpotX, int hotSpotY);

// Hardware-enumeration run: the bare Direct3D object and its examination.
void ReleaseDirect3D(IDirect3D9* d3d);
void DetectHardwareProfile(IDirect3D9* d3d);

// The null device of the headless mode.
class FakeD3D {
public:
    // After a presented frame: sleeps 1000 / fixed frame rate ms (16 ms
    // without a fixed rate) unless the "nowait" option is set.
    static void PresentPause();
    // Milliseconds PresentPause sleeps with the current options.
    static uint32_t PresentPauseMs();
};
