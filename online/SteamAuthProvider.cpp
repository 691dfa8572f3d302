// Stand-in for the Steam start-up until the online wrapper is built: there is
// no Steam API on this platform, so it never starts.
#include "online/SteamAuthProvider.h"

namespace tz {

bool SteamAuthProvider::Init(uint32_t) { return false; }

}  // namespace tz
