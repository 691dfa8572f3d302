// Fuzz target: datagram dispatch and reassembly. The input is a run of
// datagrams, each a length byte, a sender byte (one of eight addresses, some
// bound to player slots or the host) and the bytes; every waiting message of
// every type is then reassembled and read.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Source/net/BitStream.h"
#include "Source/net/NetPacket.h"
#include "Source/net/NetPlayerTable.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetEntry.h"
#include "Source/net/NetSocket.h"
#include "Source/net/NetTransport.h"
#include "platform/net/Winsock.h"

namespace {

const uint8_t* s_data = nullptr;
size_t s_size = 0;

NetAddress Address(int i) {
    NetAddress a{};
    NetAddressSetIpPort(a, htonl(0x7F000001u), static_cast<uint16_t>(4000 + i));
    return a;
}

int Receive(uint8_t* buffer, int capacity, NetAddress* sender) {
    if (s_size < 2) return -1;
    int length = s_data[0] * 5;
    const int from = s_data[1] & 7;
    s_data += 2;
    s_size -= 2;
    if (static_cast<size_t>(length) > s_size) length = static_cast<int>(s_size);
    if (length > capacity) length = capacity;
    std::memcpy(buffer, s_data, static_cast<size_t>(length));
    s_data += length;
    s_size -= static_cast<size_t>(length);
    *sender = Address(from);
    return length;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    NetCloseShell(1);
    NetSetConnectionType(0);
    NetSetSocketIo({Receive, [](const uint8_t*, int n, const NetAddress&) { return n; }});
    NetResetTransport(false);
    NetSetLocalSlot(1, -1);
    NetSetSlotCount(8);
    NetSetPeerAddress(3, Address(3));
    NetSetPeerAddress(5, Address(5));
    NetSetPeerAddress(64, Address(6));
    s_data = data;
    s_size = size;
    for (int round = 0; round < 8 && s_size > 0; ++round) NetReceivePending();
    BitStream s;
    for (int type = 0; type < 30; ++type) {
        while (NetReceiveMessage(s, type)) {
            s.BeginRead();
            while (!s.AtEnd()) s.ReadBits(13);
            s.FreePackets();
        }
    }
    NetSetSocketIo({});
    return 0;
}
