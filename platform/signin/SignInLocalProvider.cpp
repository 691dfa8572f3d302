// The local sign-in provider: an in-process user with a persona and a ticket,
// answering ticket requests through the registered call results.
#include "platform/signin/SignInLocalProvider.h"

#include <cstdlib>
#include <cstring>

#include "platform/signin/SignInApi.h"

namespace signin::local {
namespace {

struct Pending {
    CCallbackBase* result = nullptr;
    SteamAPICall_t call = k_uAPICallInvalid;
    int pumps = 0;
};

struct State {
    Settings settings;
    bool started = false;
    std::string persona;
    SteamAPICall_t nextCall = 1;
    SteamAPICall_t requested = k_uAPICallInvalid;
    bool ticketReady = false;
    std::vector<Pending> pending;
};

State& S() {
    static State s;
    return s;
}

std::vector<uint8_t> Ticket() {
    if (!S().settings.ticket.empty()) return S().settings.ticket;
    std::vector<uint8_t> t(64);
    for (size_t i = 0; i < t.size(); ++i)
        t[i] = static_cast<uint8_t>(S().persona.empty() ? i : S().persona[i % S().persona.size()] ^ (i * 37));
    return t;
}

class User final : public ISteamUser {
public:
    bool BLoggedOn() override { return S().started && S().settings.loggedOn; }
    SteamAPICall_t RequestEncryptedAppTicket(const void*, int) override {
        if (!BLoggedOn()) return k_uAPICallInvalid;
        S().ticketReady = false;
        S().requested = S().nextCall++;
        return S().requested;
    }
    bool GetEncryptedAppTicket(void* ticket, int maxBytes, uint32_t* bytes) override {
        if (!S().ticketReady || ticket == nullptr || maxBytes < 0) return false;
        const std::vector<uint8_t> t = Ticket();
        if (t.size() > static_cast<size_t>(maxBytes)) return false;
        std::memcpy(ticket, t.data(), t.size());
        if (bytes != nullptr) *bytes = static_cast<uint32_t>(t.size());
        return true;
    }
};

class Friends final : public ISteamFriends {
public:
    const char* GetPersonaName() override { return S().persona.c_str(); }
};

class Utils final : public ISteamUtils {
public:
    void SetOverlayNotificationPosition(int) override {}
    void SetWarningMessageHook(void (*)(int, const char*)) override {}
};

User s_user;
Friends s_friends;
Utils s_utils;

}  // namespace

Settings& Current() { return S().settings; }

void Reset() {
    S() = State{};
}

int PendingCallResults() { return static_cast<int>(S().pending.size()); }

}  // namespace signin::local

using signin::local::S;

bool SteamAPI_Init() {
    const char* env = std::getenv("SK_SIGNIN_PERSONA");
    const std::string persona = !S().settings.persona.empty() ? S().settings.persona : (env != nullptr ? env : "");
    S().started = !persona.empty();
    S().persona = persona;
    return S().started;
}

void SteamAPI_Shutdown() {
    S().started = false;
    S().pending.clear();
}

void SteamAPI_RunCallbacks() {
    if (!S().started) return;
    const signin::local::Settings& settings = S().settings;
    for (size_t i = 0; i < S().pending.size();) {
        signin::local::Pending& p = S().pending[i];
        if (settings.neverAnswers || ++p.pumps < settings.answerAfterPumps) {
            ++i;
            continue;
        }
        const signin::local::Pending done = p;
        S().pending.erase(S().pending.begin() + static_cast<long>(i));
        EncryptedAppTicketResponse_t response;
        response.m_eResult = static_cast<EResult>(settings.result);
        S().ticketReady = settings.result == k_EResultOK && done.call == S().requested;
        done.result->Run(&response, settings.ioFailure, done.call);
    }
}

void SteamAPI_RegisterCallResult(CCallbackBase* result, SteamAPICall_t call) {
    if (result == nullptr || call == k_uAPICallInvalid) return;
    S().pending.push_back({result, call, 0});
}

void SteamAPI_UnregisterCallResult(CCallbackBase* result, SteamAPICall_t call) {
    auto& v = S().pending;
    for (size_t i = 0; i < v.size();)
        if (v[i].result == result && v[i].call == call)
            v.erase(v.begin() + static_cast<long>(i));
        else
            ++i;
}

ISteamUser* SteamUser() { return S().started ? &signin::local::s_user : nullptr; }
ISteamFriends* SteamFriends() { return S().started ? &signin::local::s_friends : nullptr; }
ISteamUtils* SteamUtils() { return S().started ? &signin::local::s_utils : nullptr; }
