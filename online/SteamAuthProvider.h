// The sign-in provider half of the online wrapper: started once at process
// start with the store's application id, it gives the signed-in user's
// persona name and an encrypted application ticket, which the online sign-in
// hands to the online service.
//
//   if (!tz::SteamAuthProvider::Init(kAppId)) { /* go on without it */ }
//   uint8_t ticket[1024]; int n = tz::_sap()->GetEncryptedAppTicket(ticket, sizeof ticket);
//
// The ticket wait pumps the provider's callbacks for at most 5 s. Tickets are
// never logged. Main thread only.
#pragma once

#include <cstdint>

namespace tz {

class SteamAuthProvider {
public:
    SteamAuthProvider() = default;
    SteamAuthProvider(const SteamAuthProvider&) = default;
    SteamAuthProvider& operator=(const SteamAuthProvider&) = default;

    // Starts the provider (on the process-wide instance); false when it did not start.
    static bool Init(uint32_t appId);
    static void Shutdown();
    bool IsInitialized() const { return initialized_ != 0; }
    // Ticket bytes copied: 0 when the user is not logged on, no ticket came
    // back within the time limit, or it does not fit the capacity.
    int GetEncryptedAppTicket(void* buffer, int capacity);
    // Null when the user is not logged on or the provider did not start.
    const char* GetPersonaName();
    int32_t GetLastResult() const { return lastResult_; }

    int32_t lastResult_ = 0;
    uint8_t initialized_ = 0;
};

// The process-wide instance, made on first use.
SteamAuthProvider* _sap();
// Frees it (deinitialize).
void DestroySap();
// Tests: the ticket wait's limit in milliseconds (5,000 by default).
void SetTicketWaitLimit(int milliseconds);

}  // namespace tz
