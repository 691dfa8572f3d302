// Stand-in for the network's shared event counter until the network layer builds its uses: the advances of a network game are counted, nothing reads them yet.
#include "Source/net/NetRoles.h"
#include "Source/net/NetDisplayServices.h"

namespace {
uint32_t s_counter = 0;
}

void NetAdvanceEventCounter() {
    if (IsNetworkGame()) ++s_counter;
}
uint32_t GetNetEventCounter() { return s_counter; }
