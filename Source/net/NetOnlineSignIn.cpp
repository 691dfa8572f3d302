// The online sign-in with the sign-in provider's ticket, its listener, the
// local online id, the persona name, the login names and the pending errors.
#include <cstring>
#include <memory>

#include <utf8cpp/utf8.h>

#include "Source/net/Leaderboard.h"
#include "Source/net/NetHostServices.h"
#include "Source/net/NetOnlineLobby.h"
#include "Source/net/NetPlayerTable.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetSessionFlow.h"
#include "Source/net/NetSessionService.h"
#include "Source/net/NetSettings.h"
#include "Source/shell/ShellServices.h"
#include "base/KtlString.h"
#include "base/Log.h"
#include "online/SteamAuthProvider.h"
#include "online/TzOnline.h"
#include "platform/online/VelmoraSdk.h"

namespace tz {

// The sign-in's answers for one local player.
class VelmoraAuthListener final : public velmora::api::SelfRegisteringListener<velmora::api::IAuthListener> {
public:
    explicit VelmoraAuthListener(const int& localPlayer) : localPlayer_(localPlayer) {}
    void OnAuthSuccess() override;
    void OnAuthFailure(int reason) override;
    void OnAuthLost() override;

private:
    int localPlayer_;
};

}  // namespace tz

namespace {

constexpr int kTicketCapacity = 256;
constexpr size_t kNameBytes = 256;

// StartOnlineSignIn raises pending, and the listener's callbacks lower it during a later pump.
// ResetOnlineState leaves the id and login names alone; a login name changes only at a successful
// sign-in or in ResetOnlineModule.
struct SignInState {
    bool pending = false;
    int error = 0;
    uint64_t localId = 0;
    char loginNames[2][kNameBytes] = {};
};
SignInState s_signIn;
std::unique_ptr<tz::VelmoraAuthListener> s_authListener;

// The flag is separate from the text because an empty name is also a valid cached result.
struct PersonaCache {
    bool filled = false;
    char text[kNameBytes] = {};
};
PersonaCache s_persona;

// The keys are held as bare pointers, so a caller must pass a string that outlives the pending
// error, such as a literal.
struct Errors {
    const char* netKey = nullptr;
    int netCode = 0;
    int noConnectionReports = 0;
    const char* joinKey = nullptr;
    int joinCode = 0;
};
Errors s_errors;
OnlineReturnToShellHook s_returnHook = nullptr;

velmora::api::IVelmora* Service() { return velmora::api::VelmoraFactory::GetInstance(); }

void ClearConnectPresence() {
    tz::OnlineHeapScope heap;
    if (!tz::isInitialized() || Service() == nullptr || Service()->GetFriends() == nullptr) return;
    Service()->GetFriends()->ClearRichPresence("connect");
}

// The name with "?" for each invalid sequence and each code point above 128, at most 255 bytes.
void FillPersonaCache(const char* name) {
    std::memset(s_persona.text, 0, sizeof s_persona.text);
    size_t out = 0;
    const char* p = name;
    const char* const end = name + std::strlen(name);
    // A failed decode leaves p where it was, so the handler must step on by one byte or the loop
    // would never end. The bytes E2 82 at the end of a name give two "?": the cut sequence fails
    // at E2, then 82 fails as a lead byte.
    while (p != end) {
        uint32_t cp = '?';
        try {
            cp = utf8::next(p, end);
        } catch (const utf8::exception&) {
            ++p;   // an invalid or cut sequence: one "?" for its first byte
        }
        if (cp > 128) cp = '?';
        char bytes[2];
        size_t k = 1;
        // Only 128 itself takes the two-byte branch, as C2 80; anything higher has already become
        // "?".
        if (cp < 0x80) {
            bytes[0] = static_cast<char>(cp);
        } else {
            bytes[0] = static_cast<char>(0xC0 | (cp >> 6));
            bytes[1] = static_cast<char>(0x80 | (cp & 0x3F));
            k = 2;
        }
        // The last byte stays zero from the memset as the terminator. With 254 bytes written, a
        // two-byte character would make 256, so the copy stops rather than split it.
        if (out + k > kNameBytes - 1) break;
        std::memcpy(s_persona.text + out, bytes, k);
        out += k;
    }
    s_persona.filled = true;
}

}  // namespace

namespace tz {

// Runs inside PumpOnlineService. The persona is null in direct mode, which stores an empty login
// name, and the id falls back to 0 when the service has no user interface.
void VelmoraAuthListener::OnAuthSuccess() {
    s_signIn.pending = false;
    s_signIn.error = 0;
    const char* persona = GetOnlinePersonaName();
    if (localPlayer_ >= 0 && localPlayer_ < 2)
        StringCopy(s_signIn.loginNames[localPlayer_], persona != nullptr ? persona : "", kNameBytes);
    velmora::api::IVelmora* v = Service();
    SetLocalOnlineId(v != nullptr && v->GetUser() != nullptr ? v->GetUser()->GetVelmoraID() : 0);
    SK_LOG(LOG_INFORM, "online: signed in as \"%s\"", persona != nullptr ? persona : "");
    ResetLeaderboards();
    friends::start();
    ClearConnectPresence();
    if (v != nullptr && v->GetStats() != nullptr) v->GetStats()->RequestUserStatsAndAchievements(0);
}

void VelmoraAuthListener::OnAuthFailure(int reason) {
    s_signIn.pending = false;
    s_signIn.error = reason;
    friends::stop();
}

// A lost sign-in leaves error at 0, so GetOnlineSignInError does not report it as a failure. The
// stored local id is not touched here.
void VelmoraAuthListener::OnAuthLost() {
    s_signIn.pending = false;
    s_signIn.error = 0;
    friends::stop();
}

}  // namespace tz

bool StartOnlineSignIn(int localPlayer) {
    tz::OnlineHeapScope heap;
    // The listeners are made only by the call that initializes the wrapper, so later sign-ins
    // reuse them, and the player index given to the first call stays with the auth listener.
    if (!tz::isInitialized() && tz::initialize()) {
        s_authListener.reset(tz::Allocate<tz::VelmoraAuthListener>(localPlayer));
        CreateOnlineLobbyListeners();
    }
    s_signIn.error = 0;
    if (!tz::isInitialized()) return false;
    velmora::api::IUser* user = Service() != nullptr ? Service()->GetUser() : nullptr;
    // A user already signed in returns false here, because nothing is pending; callers need
    // IsOnlineSignedIn to tell that from a failed start.
    if (user == nullptr || user->SignedIn() || s_signIn.pending) return s_signIn.pending;
    s_signIn.pending = true;
    // The id of an earlier sign-in must not show, here or in player slot 0, while the new one is
    // pending.
    SetLocalOnlineId(0);
    tz::SteamAuthProvider* provider = tz::_sap();
    const char* persona = provider != nullptr ? provider->GetPersonaName() : nullptr;
    uint8_t ticket[kTicketCapacity] = {};
    const int length = provider != nullptr ? provider->GetEncryptedAppTicket(ticket, kTicketCapacity) : 0;
    if (persona != nullptr && length > 0) {
        user->SignInSteam(ticket, static_cast<uint32_t>(length), persona);
        std::memset(ticket, 0, sizeof ticket);
        if (!tz::checkError()) return true;
    }
    // Reached when the provider, persona or ticket is absent, or when the service reports an error
    // right after the request. No callback is awaited, so pending is lowered here; error stays 0
    // and the false result is the only sign.
    std::memset(ticket, 0, sizeof ticket);
    s_signIn.pending = false;
    s_signIn.error = 0;
    return false;
}

// A waiting loop must call this or PumpOnlineService: IsOnlineSignInPending only reads the flag,
// which the listener cannot lower without a pump.
bool IsOnlineSignInIdle() {
    PumpOnlineService();
    return !s_signIn.pending;
}
bool IsOnlineSignInPending() { return s_signIn.pending; }

bool IsOnlineSignedIn() {
    if (!tz::isInitialized() || Service() == nullptr || Service()->GetUser() == nullptr) return false;
    return Service()->GetUser()->SignedIn();
}

int GetOnlineSignInError() { return s_signIn.error; }

const char* GetOnlinePersonaName() {
    if (NetUsesDirectSockets() || !tz::isInitialized()) return nullptr;
    if (!s_persona.filled) {
        tz::SteamAuthProvider* provider = tz::_sap();
        const char* name = provider != nullptr ? provider->GetPersonaName() : nullptr;
        if (name == nullptr && Service() != nullptr && Service()->GetFriends() != nullptr)
            name = Service()->GetFriends()->GetPersonaName();
        // A missing name is cached as "" too, so the provider is not asked again until
        // ResetOnlineModule clears the cache.
        FillPersonaCache(name != nullptr ? name : "");
    }
    return s_persona.text;
}

const char* GetOnlineLoginName(int localPlayer) {
    return localPlayer >= 0 && localPlayer < 2 ? s_signIn.loginNames[localPlayer] : "";
}

void SetLocalOnlineId(uint64_t id) {
    s_signIn.localId = id;
    SetPlayerOnlineId(0, id);
}
uint64_t GetLocalOnlineId() { return s_signIn.localId; }

bool PumpOnlineService() {
    tz::OnlineHeapScope heap;
    if (!tz::isInitialized() || Service() == nullptr) return false;
    Service()->ProcessData();
    return !tz::checkError();
}

uint32_t GetJoinPasswordCheck() { return GetNetSettings().joinPasswordCheck[0]; }

// Does not sign the user out or clear the local id; it drops the net error with its report count,
// the connect presence, the lobby requests and the sign-in flags.
void ResetOnlineState() {
    ClearNetError();
    ClearConnectPresence();
    ResetOnlineLobbyRequests();
    s_signIn.pending = false;
    s_signIn.error = 0;
}

void SetOnlineReturnToShellHook(OnlineReturnToShellHook hook) { s_returnHook = hook; }

// The hook runs first, while the net error and lobby state are still in place. Code 7 keeps the
// online state and code 8 resets it; hosting stops for both.
void ReturnToShellWithError(int code, const char* key) {
    if (s_returnHook != nullptr) s_returnHook(code, key);
    if (code > 7) ResetOnlineState();
    StopSessionHosting();
}

void ResetOnlineModule() {
    s_authListener.reset();
    s_signIn = SignInState{};
    s_persona = PersonaCache{};
    s_errors = Errors{};
    ResetOnlineLobbyModule();
}

void SetJoinError(const char* key, int code) {
    s_errors.joinKey = key;
    s_errors.joinCode = code;
    // In the shell, or for codes 0 to 5, the error just stays pending until GetPendingJoinError
    // reads it and ClearJoinError drops it.
    if (IsInShell() || code < 6) return;
    CloseGuiErrorBox();
    NetQuitToShell(0);
    if (s_returnHook != nullptr) s_returnHook(code, key);
    // The hook has been handed the message by now, so clearing it keeps the shell from finding the
    // same error pending again.
    ClearJoinError();
}
const char* GetPendingJoinError(int* code) {
    // The key decides whether an error exists: with a null key the code reads as 0, whatever
    // number was stored.
    if (code != nullptr) *code = s_errors.joinKey != nullptr ? s_errors.joinCode : 0;
    return s_errors.joinKey;
}
void ClearJoinError() {
    s_errors.joinKey = nullptr;
    s_errors.joinCode = 0;
}

void SetNetError(const char* key, int code) {
    s_errors.netKey = key;
    s_errors.netCode = code;
}
const char* GetNetErrorState(int* code) {
    if (code != nullptr) *code = s_errors.netKey != nullptr ? s_errors.netCode : 0;
    return s_errors.netKey;
}
void ClearNetError() {
    s_errors.netKey = nullptr;
    s_errors.netCode = 0;
    s_errors.noConnectionReports = 0;
}

void ReportNoConnection() {
    // The count rises on each call, even when the function returns early. Calls one to four only
    // count; the fifth sets code 9, which then blocks later calls, as would any other code above
    // 8. ClearNetError zeroes the count, so five more reports are needed after it.
    if (++s_errors.noConnectionReports < 5 || s_errors.netCode > 8) return;
    SetErrorBoxSuppressed(true);
    s_errors.netCode = 9;
    s_errors.netKey = NetUsesDirectSockets() ? "xlive.errors.nocable_syslink" : "xlive.errors.nocable";
}
