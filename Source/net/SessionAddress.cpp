/*
 * Converts a session address for the network layer and carries it through a bit stream. Nothing in
 * the stream marks the fields, so writer and reader must keep the same order and widths.
 */
#include "Source/net/SessionAddress.h"

#include "Source/net/BitStream.h"

NetAddress SessionAddress::ToNetAddress() const {
    NetAddress n{};
    if (IsDirect())
        NetAddressSetIpPort(n, ip, static_cast<uint16_t>(port));
    else
        n.onlineId = onlineId;
    return n;
}

// Eight bytes, low byte first: the stream's words are little-endian in memory too.
void WriteOnlineId(BitStream& s, uint64_t id) { s.WriteBytes(&id, 8); }

uint64_t ReadOnlineId(BitStream& s) {
    uint64_t id = 0;
    s.ReadBytes(&id, 8);
    return id;
}

void WriteSessionAddress(BitStream& s, const SessionAddress& a) {
    WriteOnlineId(s, a.onlineId);
    s.WriteBool(a.IsDirect());
    if (!a.IsDirect()) return;
    s.WriteBits(a.ip, 32);
    s.WriteBits(a.port & 0xFFFFu, 16);
}

// Fills a fresh local first: with the address bit clear, ip and port come out as 0.
void ReadSessionAddress(BitStream& s, SessionAddress* a) {
    SessionAddress r;
    r.onlineId = ReadOnlineId(s);
    r.hasAddress = s.ReadBool() ? 1 : 0;
    if (r.hasAddress != 0) {
        r.ip = s.ReadBits(32);
        r.port = s.ReadBits(16);
    }
    *a = r;
}
