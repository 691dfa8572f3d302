// A replication round trip of the vehicle tests: the host object's writer
// into a fresh stream (precision and check counters as a message starts),
// a marker after it, then the client object's reader; the bit count written
// and whether the reader stopped exactly at the marker.
//
//   NetTrip t = RoundTrip([&](BitStream& s) { host->WriteNetUpdate(s, nullptr); },
//                         [&](BitStream& s) { client->ReadNetUpdate(s, nullptr); });
//   EXPECT_EQ(t.bits, 210); EXPECT_TRUE(t.aligned);
//   RoundTripPatched(write, read, 133, 4, 15);   // the field at bit 133 (4 bits) replaced by 15
#pragma once

#include <cstdint>
#include <vector>

#include "Source/net/BitStream.h"
#include "Source/net/NetFieldCodecs.h"
#include "Source/net/NetGameUpdate.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/GameObject.h"

// Seats of the object's list that travel (kinds 2 and up): 2 bits each while empty.
inline int ReplicatedSeats(GameObject* o) {
    int n = 0;
    for (GameObject::SeatList::Iterator it(o->GetSeatList()); it.Get() != nullptr; it.Next())
        if (it.Get()->GetControlKind() >= Controllable::kControlSeat) ++n;
    return n;
}

struct NetTrip {
    int bits = 0;
    bool aligned = false;
};

template <class Write, class Read>
NetTrip RoundTrip(Write write, Read read) {
    constexpr uint32_t kMarker = 0xA5C3E1u;
    NetTrip t;
    BitStream s;
    ResetNetPrecision();
    ResetNetCheckCounter();
    s.BeginWrite();
    write(s);
    t.bits = s.GetWrittenBits();
    s.WriteBits(kMarker, 24);
    s.EndWrite();
    ResetNetPrecision();
    ResetNetCheckCounterReader();
    s.BeginRead();
    read(s);
    t.aligned = s.ReadBits(24) == kMarker && !s.ReadPastEnd();
    s.FreePackets();
    ResetNetPrecision();
    return t;
}

// One object entry from the host's object into the client's.
template <class T>
NetTrip DeliverUpdate(T* host, T* client) {
    return RoundTrip([&](BitStream& s) { host->WriteNetUpdate(s, nullptr); },
                     [&](BitStream& s) { client->ReadNetUpdate(s, nullptr); });
}

// As RoundTrip, with `width` bits at `offset` of the written entry replaced by `value` (a forged field).
template <class Write, class Read>
NetTrip RoundTripPatched(Write write, Read read, int offset, int width, uint32_t value) {
    std::vector<uint32_t> bits;
    BitStream first;
    ResetNetPrecision();
    ResetNetCheckCounter();
    first.BeginWrite();
    write(first);
    const int count = first.GetWrittenBits();
    first.EndWrite();
    first.BeginRead();
    for (int i = 0; i < count; ++i) bits.push_back(first.ReadBits(1));
    first.FreePackets();
    for (int i = 0; i < width && offset + i < count; ++i) bits[offset + i] = (value >> i) & 1u;
    return RoundTrip(
        [&](BitStream& s) {
            for (uint32_t b : bits) s.WriteBits(b, 1);
        },
        read);
}
