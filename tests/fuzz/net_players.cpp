// Fuzz target: the player-table fields read from the network (spectator
// table, countdown, object-table ids, optional ticks, tick codes, 64-bit values).
#include <cstddef>
#include <cstdint>

#include "Source/net/BitStream.h"
#include "Source/net/NetPacket.h"
#include "Source/net/NetPlayer.h"
#include "Source/net/NetPlayerTable.h"
#include "Source/net/NetTickCode.h"
#include "Source/net/NetTransport.h"

// Writes at most 4000 input bytes into a stream and runs the player-table readers over it in a
// fixed order, each continuing where the previous one stopped.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    NetResetTransport(false);
    BitStream s;
    s.BeginWrite();
    s.WriteBytes(data, static_cast<int>(size > 4000 ? 4000 : size));
    s.EndWrite();
    s.BeginRead();
    // Set before the readers run, so the reference varies with the input: a first byte of 2 gives
    // 74, an empty input 0.
    SetTickCodeReference(size > 0 ? data[0] * 37u : 0u);
    ReadSpectatorTable(s);
    for (int slot = 0; slot < kNetPlayerSlots; ++slot) {
        const int watched = GetSpectatedSlot(slot);
        if (watched < -1 || watched >= kNetPlayerSlots) __builtin_trap();
    }
    ReadPreGameCountdown(s);
    for (int slot = 0; slot < 4; ++slot) ReadObjectTableIds(s, slot);
    int mode = 0;
    int32_t tick = 0;
    ReadOptionalTick(s, &mode, &tick);
    MatchOptionalTick(s, tick);
    ReadTickCode(s);
    Read64(s);
    for (int slot = 0; slot < 4; ++slot) {
        NetPlayer& p = GetNetPlayer(slot);
        NetFreeObjectTable(p.currentObjects_);
        NetFreeObjectTable(p.previousObjects_);
        // The player table outlives this call, so the freed pointers are cleared; otherwise the
        // next input could free the same tables again.
        p.currentObjects_ = p.previousObjects_ = nullptr;
    }
    s.FreePackets();
    return 0;
}
