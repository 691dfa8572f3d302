// Fuzz target: bit-stream reads. The first half of the input becomes a chain
// of received packets; the second half drives reads of every kind over it.
#include <cstddef>
#include <cstdint>

#include "Source/net/BitStream.h"
#include "Source/net/NetPacket.h"
#include "Source/net/NetTransport.h"

// Packs the first half into packets appended to one stream, then lets each byte of the second half
// pick an operation by its remainder mod 6 and, for the reads, a size by its quotient. The packets
// stay on the stream until FreePackets at the end.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    NetResetTransport(false);
    const size_t half = size / 2;
    BitStream s;
    size_t at = 0;
    while (at < half) {
        NetPacket* p = AllocNetPacket(at % 3 == 0);
        if (p == nullptr) break;
        size_t n = half - at;
        const size_t room = static_cast<size_t>(p->Capacity() - NetPacket::kReceivedGameOffset);
        if (n > room) n = room;
        // Caps the packet at 1 to 200 bytes by its own first byte, so packet boundaries fall at
        // irregular places: 205 gives at most 6. The minimum of 1 keeps the loop advancing.
        if (n > size_t(1 + data[at] % 200)) n = size_t(1 + data[at] % 200);
        p->PlaceReceived(data + at, static_cast<int>(n), NetPacket::kReceivedGameOffset);
        s.PushBack(p);
        at += n;
    }
    s.BeginRead();
    // Zeroed so that a restore arriving before the first save still passes an initialised mark.
    BitStream::Mark mark{};
    uint8_t block[64];
    for (size_t i = half; i < size; ++i) {
        const uint8_t op = data[i];
        switch (op % 6) {
        case 0: s.ReadBits(op / 6 % 33); break;
        case 1: s.ReadQuantizedFloat(-5.0f, 5.0f, op / 6 % 33); break;
        case 2: s.ReadBytes(block, op / 6 % 64); break;
        case 3: s.SavePosition(mark); break;
        case 4: s.RestorePosition(mark); break;
        default: s.AtEnd(); s.GetWrittenBytes(); break;
        }
    }
    s.FreePackets();
    return 0;
}
