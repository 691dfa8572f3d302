// Fuzz target: Character::ReadState, the hit indicators of a client's update,
// read from the input bytes (written into a bit stream as they come).
#include <cstddef>
#include <cstdint>

#include "Source/net/BitStream.h"
#include "Source/net/NetTransport.h"
#include "Source/objects/Character.h"
#include "base/MemHeap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool prepared = (SetupLevelHeaps(false), NetResetTransport(false), Character::ResetAll(), true);
    (void)prepared;
    if (size > 4096) return 0;
    BitStream stream;
    stream.BeginWrite();
    stream.WriteBytes(data, static_cast<int>(size));
    stream.EndWrite();
    stream.BeginRead();
    Character* c = Character::Get(0);
    c->ReadState(stream);
    for (int r = -1; r <= 1; ++r) {
        const float s = c->GetHitIndicatorSeconds(r);
        if (!(s >= 0.0f && s <= 0.5f)) __builtin_trap();
    }
    stream.FreePackets();
    return 0;
}
