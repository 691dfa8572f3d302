// One received packet read as a bit stream; the packet goes back to its pool
// with the reader.
//
//   PacketReader r(NetTakePacket(4));
//   const uint32_t v = r.s.ReadBits(12);
//
// Main thread only.
#pragma once

#include "Source/net/BitStream.h"

struct PacketReader {
    explicit PacketReader(NetPacket* p) {
        s.PushBack(p);
        s.BeginRead();
    }
    ~PacketReader() { s.FreePackets(); }
    PacketReader(const PacketReader&) = delete;
    PacketReader& operator=(const PacketReader&) = delete;
    BitStream s;
};
