/*
 * Copies the IPv4 entries of the system's interface list into the caller's array, stopping when it
 * is full.
 */
#include "platform/net/HostInterfaces.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

int GetHostInterfaceAddresses(HostInterfaceAddress* out, int capacity) {
    if (out == nullptr || capacity <= 0) return 0;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return 0;
    int n = 0;
    for (const ifaddrs* i = list; i != nullptr && n < capacity; i = i->ifa_next) {
        // An interface without an address has a null ifa_addr. One with several IPv4 addresses
        // fills several entries.
        if (i->ifa_addr == nullptr || i->ifa_addr->sa_family != AF_INET) continue;
        const sockaddr_in* a = reinterpret_cast<const sockaddr_in*>(i->ifa_addr);
        out[n].ip = a->sin_addr.s_addr;
        out[n].up = (i->ifa_flags & IFF_UP) != 0;
        out[n].loopback = (i->ifa_flags & IFF_LOOPBACK) != 0;
        ++n;
    }
    freeifaddrs(list);
    return n;
}
