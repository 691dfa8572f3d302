// A network endpoint: the 64-bit online id of the online service's transport,
// or an IPv4 socket address (family, port in network order, address, eight
// zero bytes) for direct sockets. 24 bytes.
//
//   NetAddress a{}; NetAddressSetIpPort(a, htonl(INADDR_LOOPBACK), 3658);
//   auto [ip, port] = NetAddressGetIpPort(a);   // port in host order
#pragma once

#include <cstdint>
#include <utility>

struct NetAddress {
    uint64_t onlineId = 0;
    uint8_t socketAddress[16] = {};
};
static_assert(sizeof(NetAddress) == 24, "online id and a 16-byte socket address");

// (IPv4 address as stored, i.e. network order; port in host order).
std::pair<uint32_t, uint16_t> NetAddressGetIpPort(const NetAddress& address);
// Family IPv4, the address as given (network order), the port converted to network order.
void NetAddressSetIpPort(NetAddress& address, uint32_t ip, uint16_t port);
// Equal online ids (the online service's transport).
bool NetAddressEquals(const NetAddress& a, const NetAddress& b);
// Equal IPv4 addresses and ports (direct sockets).
bool NetAddressSameIpPort(const NetAddress& a, const NetAddress& b);
