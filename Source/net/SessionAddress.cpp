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

void WriteOnlineId(BitStream& s, uint64_t id) {
    uint8_t bytes[8];
    for (int i = 0; i < 8; ++i) bytes[i] = static_cast<uint8_t>(id >> (8 * i));
    s.WriteBytes(bytes, 8);
}

uint64_t ReadOnlineId(BitStream& s) {
    uint8_t bytes[8] = {};
    s.ReadBytes(bytes, 8);
    uint64_t id = 0;
    for (int i = 0; i < 8; ++i) id |= static_cast<uint64_t>(bytes[i]) << (8 * i);
    return id;
}

void WriteSessionAddress(BitStream& s, const SessionAddress& a) {
    WriteOnlineId(s, a.onlineId);
    s.WriteBool(a.IsDirect());
    if (!a.IsDirect()) return;
    s.WriteBits(a.ip, 32);
    s.WriteBits(a.port & 0xFFFFu, 16);
}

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
