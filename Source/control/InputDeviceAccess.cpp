/*
 * Acquires and releases DirectInput devices for the records that hold them.
 */
#include "Source/control/InputDeviceAccess.h"

#include "Source/core/ProcessServices.h"

namespace {
constexpr int kAcquireTries = 3;
}

HRESULT AcquireWithRetries(IDirectInputDevice8A* device) {
    HRESULT hr = device->Acquire();
    // The first try is made above, so at most two more follow; any other error ends the loop.
    for (int i = 1; i < kAcquireTries && hr == DIERR_INPUTLOST; ++i) hr = device->Acquire();
    return hr;
}

bool AcquireExclusive(IDirectInputDevice8A* device) {
    // DirectInput refuses a new cooperative level while the device is acquired.
    device->Unacquire();
    device->SetCooperativeLevel(g_hWnd, DISCL_EXCLUSIVE | DISCL_FOREGROUND);
    return SUCCEEDED(AcquireWithRetries(device));
}

void DestroyDevice(IDirectInputDevice8A*& device) {
    if (device == nullptr) return;
    device->Unacquire();
    device->Release();
    device = nullptr;
}
