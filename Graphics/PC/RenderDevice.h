// Render device services used by the process start and the game states.
//
//   CreateRenderDevice();        // once, from GameState::Init
//   SetDisplayMode();            // applies size/windowed: positions and shows the window
//   SetCursorTexture(TextureTableFind(0xA2BB0616), 0, 0);
#pragma once

#include <cstdint>

class GameClock;
struct RedTexture;
#include "platform/D3D9.h"

void CreateRenderDevice();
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
