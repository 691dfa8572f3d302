// Steam half of the online wrapper: start-up with the store's application id.
//   if (!tz::SteamAuthProvider::Init(kSteamAppId)) { /* go on without it */ }
#pragma once

#include <cstdint>

namespace tz {

class SteamAuthProvider {
public:
    // Starts the Steam API and its callbacks; false when it did not start.
    static bool Init(uint32_t appId);
};

}  // namespace tz
