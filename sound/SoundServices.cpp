/*
 * Snaps the ramps of all sound buffers while holding the ThreadUpdate lock throughout.
 */
#include "sound/SoundServices.h"

#include "sound/DSBuffer.h"
#include "sound/ThreadUpdate.h"

namespace Snd {

void RefreshBusGains() {
    ThreadUpdate& thread = GetThreadUpdate();
    thread.Lock(false);
    DSBuffer::SnapAllRamps();
    thread.Unlock();
}

}  // namespace Snd
