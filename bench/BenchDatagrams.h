// The benches' game socket: datagrams queued on g_benchQueue arrive one a
// receive from their own address (127.0.0.1 unless given) and port (the
// queue is replayed by setting g_benchNext back to 0); what is sent goes to
// the bench's own hook.
//
//   NetSetSocketIo({BenchReceive, MySend});
//   g_benchQueue = datagrams; g_benchNext = 0;
#pragma once

#include <arpa/inet.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Source/net/NetAddress.h"

struct BenchDatagram {
    std::vector<uint8_t> bytes;
    uint16_t port = 0;
    uint32_t ip = 0x7F000001u;   // host order
};

inline std::vector<BenchDatagram> g_benchQueue;
inline size_t g_benchNext = 0;

inline int BenchReceive(uint8_t* buffer, int capacity, NetAddress* sender) {
    if (g_benchNext >= g_benchQueue.size()) return -1;
    const BenchDatagram& d = g_benchQueue[g_benchNext++];
    const int n = static_cast<int>(d.bytes.size()) < capacity ? static_cast<int>(d.bytes.size()) : capacity;
    std::memcpy(buffer, d.bytes.data(), static_cast<size_t>(n));
    *sender = NetAddress{};
    NetAddressSetIpPort(*sender, htonl(d.ip), d.port);
    return n;
}
