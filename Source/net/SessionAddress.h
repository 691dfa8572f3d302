// Where a session is: the online id of its lobby (online mode) or an IPv4
// address and UDP port (direct mode), and its bit-stream form inside the join
// and session-state messages: the id as an 8-byte block, one bit for the
// address, then 32 bits of address and 16 of port.
//
//   SessionAddress a; a.hasAddress = 1; a.ip = htonl(INADDR_LOOPBACK); a.port = 3658;
//   NetAddress n = a.ToNetAddress();
//   WriteSessionAddress(stream, a); ... ReadSessionAddress(stream, &a);
#pragma once

#include <cstdint>

#include "Source/net/NetAddress.h"

class BitStream;

struct SessionAddress {
    uint64_t onlineId = 0;
    uint8_t hasAddress = 0;
    uint32_t ip = 0;     // network order
    uint32_t port = 0;   // host order, 16 bits used

    bool IsDirect() const { return hasAddress != 0; }
    void Clear() { *this = SessionAddress{}; }
    // Direct: the address and port; otherwise the online id.
    NetAddress ToNetAddress() const;
};

void WriteSessionAddress(BitStream& s, const SessionAddress& a);
void ReadSessionAddress(BitStream& s, SessionAddress* a);
void WriteOnlineId(BitStream& s, uint64_t id);
uint64_t ReadOnlineId(BitStream& s);
