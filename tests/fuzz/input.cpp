// Fuzz target: SDL input events and a profile's binding table through the
// DirectInput layer, the device records and the input manager. Byte 0 picks
// the control mode and the mode whose table the next 258 bytes replace
// (inputs shorter than that keep the defaults); the rest is read in 6-byte
// steps: {kind, a, b, c, d, e}, where kind 0-6 pushes a key down or up, mouse
// motion, a wheel step, a mouse button, a focus change, and 7 runs a frame of
// a * 0.5 ms. Every frame's axes must stay finite.
#include <SDL2/SDL.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "Source/control/InputDevices.h"
#include "Source/control/OvInputManager.h"
#include "platform/win32/Win32.h"

namespace {

void Pump() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
}

void Push(SDL_Event& e) { SDL_PushEvent(&e); }

void Focus(bool gained) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
    Push(e);
}

void Step(float dt) {
    Pump();
    OvInputManager::UpdateControllers(dt);
    const ControlRecord* r = OvInputManager::GetControlRecord(0);
    for (float a : r->axes)
        if (!std::isfinite(a)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    InitInputDevices();
    OvInputManager::ResetForLevel();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    RawControllerInputs& block = *OvInputManager::GetControllerState(0);
    for (int m = 0; m < kControlModes; ++m) block.ResetModeToDefaults(m);
    // Nothing stays held from the last input.
    Focus(false);
    Focus(true);
    Step(0.0f);
    if (size == 0) return 0;
    const int mode = data[0] % kControlModes;
    block.SetControlMode(mode);
    size_t at = 1;
    if (size >= 1 + kBindingTableBytes) {
        block.ApplyBindingTable(mode, data + 1, kBindingTableBytes);
        at += kBindingTableBytes;
    }
    for (; at + 6 <= size; at += 6) {
        const uint8_t* p = data + at;
        SDL_Event e{};
        switch (p[0] % 8) {
            case 0:
            case 1:
                e.type = p[0] % 8 == 0 ? SDL_KEYDOWN : SDL_KEYUP;
                e.key.keysym.scancode = static_cast<SDL_Scancode>(p[1] % SDL_NUM_SCANCODES);
                Push(e);
                break;
            case 2:
                e.type = SDL_MOUSEMOTION;
                e.motion.xrel = static_cast<int16_t>(p[1] | (p[2] << 8));
                e.motion.yrel = static_cast<int16_t>(p[3] | (p[4] << 8));
                Push(e);
                break;
            case 3:
                e.type = SDL_MOUSEWHEEL;
                e.wheel.y = static_cast<int8_t>(p[1]);
                Push(e);
                break;
            case 4:
                e.type = (p[2] & 1) ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
                e.button.button = p[1];
                Push(e);
                break;
            case 5: Focus((p[1] & 1) != 0); break;
            case 6: block.SetMouseScale(mode, static_cast<double>(static_cast<int8_t>(p[1])) * 0.25); break;
            default: Step(static_cast<float>(p[1]) * 0.0005f); break;
        }
    }
    Step(1.0f / 30.0f);
    return 0;
}
