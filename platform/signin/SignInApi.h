// Our layer of the sign-in provider's API: start-up and shut-down, the
// callback pump, call results, the signed-in user (logged on, an encrypted
// application ticket), the persona name and the overlay settings. Behind it
// runs a local provider of our own (SignInLocalProvider.h): it starts only
// when SK_SIGNIN_PERSONA names a persona, so without it SteamAPI_Init is false.
//
//   if (SteamAPI_Init() && SteamUser()->BLoggedOn()) {
//       SteamAPICall_t call = SteamUser()->RequestEncryptedAppTicket(nullptr, 0);
//       SteamAPI_RegisterCallResult(&result, call);
//       while (!done) SteamAPI_RunCallbacks();   // the result runs inside
//   }
//
// Tickets are secrets: nothing here logs them. Main thread only.
#pragma once

#include <cstdint>

using SteamAPICall_t = uint64_t;
constexpr SteamAPICall_t k_uAPICallInvalid = 0;

enum EResult : int32_t {
    k_EResultOK = 1,
    k_EResultFail = 2,
    k_EResultNoConnection = 3,
    k_EResultTimeout = 16,
    k_EResultNotLoggedOn = 21,
};

struct EncryptedAppTicketResponse_t {
    static constexpr int k_iCallback = 154;
    EResult m_eResult = k_EResultFail;
};

class ISteamUser {
public:
    virtual ~ISteamUser() = default;
    virtual bool BLoggedOn() = 0;
    virtual SteamAPICall_t RequestEncryptedAppTicket(const void* data, int bytes) = 0;
    virtual bool GetEncryptedAppTicket(void* ticket, int maxBytes, uint32_t* bytes) = 0;
};

class ISteamFriends {
public:
    virtual ~ISteamFriends() = default;
    virtual const char* GetPersonaName() = 0;
};

class ISteamUtils {
public:
    virtual ~ISteamUtils() = default;
    virtual void SetOverlayNotificationPosition(int position) = 0;
    virtual void SetWarningMessageHook(void (*hook)(int severity, const char* text)) = 0;
};

// A registered call result: Run is called once inside SteamAPI_RunCallbacks.
class CCallbackBase {
public:
    virtual ~CCallbackBase() = default;
    virtual void Run(void* param, bool ioFailure, SteamAPICall_t call) = 0;
    virtual int GetCallbackId() const = 0;
};

bool SteamAPI_Init();
void SteamAPI_Shutdown();
void SteamAPI_RunCallbacks();
void SteamAPI_RegisterCallResult(CCallbackBase* result, SteamAPICall_t call);
void SteamAPI_UnregisterCallResult(CCallbackBase* result, SteamAPICall_t call);
// Null until SteamAPI_Init succeeded.
ISteamUser* SteamUser();
ISteamFriends* SteamFriends();
ISteamUtils* SteamUtils();
