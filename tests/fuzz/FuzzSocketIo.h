// The net fuzz targets' game socket: datagrams pushed on g_fuzzInbound arrive
// one a receive from 127.0.0.1 (port g_fuzzPort, raised after each when
// g_fuzzPortSteps), what is sent is dropped.
//
//   NetSetSocketIo({FuzzReceive, FuzzSend});
#pragma once

#include <arpa/inet.h>

#include <cstdint>
#include <cstring>
#include <deque>
#include <vector>

#include "Source/net/NetAddress.h"

inline std::deque<std::vector<uint8_t>> g_fuzzInbound;
inline uint16_t g_fuzzPort = 40000;
inline bool g_fuzzPortSteps = true;

inline int FuzzReceive(uint8_t* buffer, int capacity, NetAddress* sender) {
    if (g_fuzzInbound.empty()) return -1;
    const std::vector<uint8_t> d = std::move(g_fuzzInbound.front());
    g_fuzzInbound.pop_front();
    const int n = static_cast<int>(d.size()) < capacity ? static_cast<int>(d.size()) : capacity;
    if (n > 0) std::memcpy(buffer, d.data(), static_cast<size_t>(n));
    *sender = NetAddress{};
    NetAddressSetIpPort(*sender, htonl(0x7F000001u), g_fuzzPort);
    if (g_fuzzPortSteps) ++g_fuzzPort;
    return n;
}

inline int FuzzSend(const uint8_t*, int length, const NetAddress&) { return length; }
