// Acquire and release steps the device records share.
//   if (AcquireExclusive(device_)) ...; DestroyDevice(device_);
#pragma once

#include "platform/dinput/DirectInput8.h"

// Acquire, repeated while it answers DIERR_INPUTLOST: at most 3 tries.
HRESULT AcquireWithRetries(IDirectInputDevice8A* device);
// Unacquire, exclusive foreground level for the game window, then AcquireWithRetries.
bool AcquireExclusive(IDirectInputDevice8A* device);
// Unacquires and releases the device; null afterwards.
void DestroyDevice(IDirectInputDevice8A*& device);
