// The message pump's feed of SDL events to the DirectInput devices, and the
// key state those events leave. Called by the Win32 layer's pump and keyboard
// translation; the devices themselves live in the DirectInput layer.
#pragma once

#include <SDL2/SDL.h>

namespace dinput {

// Hands a pumped SDL event to the input devices (focus, keys, mouse, pads).
void FeedInputEvent(const SDL_Event& e);
// Whether the pumped events left a key down (cleared when the focus goes).
bool IsScancodeDown(int scancode);
// Whether any key is down: a keyboard query with nothing down skips its walk.
bool AnyScancodeDown();

}  // namespace dinput
