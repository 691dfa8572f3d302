// The transport's socket hooks over two queues: datagrams pushed on
// `s_inbound` arrive through FakeReceive (one per call, -1 when none),
// FakeSend records what the transport sends in `s_sent`.
//
//   NetSetSocketIo({FakeReceive, FakeSend});
//   s_inbound.push_back({bytes, from});
#pragma once

#include <cstdint>
#include <cstring>
#include <deque>
#include <vector>

#include "Source/net/NetSocket.h"

struct FakeDatagram {
    std::vector<uint8_t> bytes;
    NetAddress address;   // the sender of an inbound datagram, the receiver of a sent one
};
inline std::deque<FakeDatagram> s_inbound;
inline std::vector<FakeDatagram> s_sent;

inline int FakeReceive(uint8_t* buffer, int capacity, NetAddress* sender) {
    if (s_inbound.empty()) return -1;
    FakeDatagram d = std::move(s_inbound.front());
    s_inbound.pop_front();
    const int n = static_cast<int>(d.bytes.size()) < capacity ? static_cast<int>(d.bytes.size()) : capacity;
    std::memcpy(buffer, d.bytes.data(), static_cast<size_t>(n));
    *sender = d.address;
    return n;
}

inline int FakeSend(const uint8_t* bytes, int length, const NetAddress& to) {
    s_sent.push_back({std::vector<uint8_t>(bytes, bytes + length), to});
    return length;
}
