/*
 * Destroys the null DirectInput object when its last reference goes, and hands out null devices
 * that start with one reference.
 */
#include "Source/control/FakeDirectInput.h"

#include "Source/control/FakeInputDevice.h"

ULONG FakeDirectInput::Release() {
    const int left = --refs_;
    if (left < 1) {
        delete this;
        return 0;
    }
    return static_cast<ULONG>(left);
}

HRESULT FakeDirectInput::CreateDevice(REFGUID, IDirectInputDevice8A** out, void*) {
    if (out != nullptr) *out = new FakeInputDevice();
    return DI_OK;
}
