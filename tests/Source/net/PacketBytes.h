// A stream's packets as one list for comparing two streams in tests: each
// packet's payload size (negated, so sizes and bytes never mix up) and then
// its bytes.
//
//   EXPECT_EQ(PacketBytes(batch), PacketBytes(scalar));
#pragma once

#include <vector>

#include "Source/net/BitStream.h"

inline std::vector<int> PacketBytes(const BitStream& s) {
    std::vector<int> out;
    for (NetPacket* p = s.Front(); p != nullptr; p = p == s.Back() ? nullptr : p->Next()) {
        out.push_back(-(p->end_ - p->payloadStart_));
        for (int i = p->payloadStart_; i < p->end_; ++i) out.push_back(p->Buffer()[i]);
    }
    return out;
}
