/*
 * Reads and writes the IPv4 endpoint an address holds as raw bytes, copying through a local
 * sockaddr_in, and compares two addresses by that pair or by online id alone.
 */
#include "Source/net/NetAddress.h"

#include <cstring>

#include "platform/net/Winsock.h"

std::pair<uint32_t, uint16_t> NetAddressGetIpPort(const NetAddress& address) {
    sockaddr_in in;
    std::memcpy(&in, address.socketAddress, sizeof in);
    return {in.sin_addr.s_addr, ntohs(in.sin_port)};
}

void NetAddressSetIpPort(NetAddress& address, uint32_t ip, uint16_t port) {
    // Zeroed first, so the unused trailing bytes copied out are zero.
    sockaddr_in in{};
    in.sin_family = AF_INET;
    in.sin_port = htons(port);
    in.sin_addr.s_addr = ip;
    std::memcpy(address.socketAddress, &in, sizeof in);
}

bool NetAddressEquals(const NetAddress& a, const NetAddress& b) { return a.onlineId == b.onlineId; }

bool NetAddressSameIpPort(const NetAddress& a, const NetAddress& b) {
    return NetAddressGetIpPort(a) == NetAddressGetIpPort(b);
}
