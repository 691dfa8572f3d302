/*
 * Destroys the null input device when its last reference goes.
 */
#include "Source/control/FakeInputDevice.h"

ULONG FakeInputDevice::Release() {
    const int left = --refs_;
    if (left < 1) {
        delete this;
        return 0;
    }
    return static_cast<ULONG>(left);
}
