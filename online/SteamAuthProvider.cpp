#include "online/SteamAuthProvider.h"

#include <chrono>
#include <cstring>
#include <new>
#include <thread>
#include <vector>

#include "platform/signin/SignInApi.h"

namespace tz {
namespace {

SteamAuthProvider* s_sap = nullptr;
int s_waitLimitMs = 5000;
// The last ticket, emptied at every request and after use.
std::vector<uint8_t> s_ticketStore;

constexpr int kTicketBuffer = 1024;

// The call result of one ticket request.
class EncryptedAppTicketDownloader final : public CCallbackBase {
public:
    EncryptedAppTicketDownloader(std::vector<uint8_t>* store, SteamAuthProvider* provider)
        : store_(store), provider_(provider) {}
    ~EncryptedAppTicketDownloader() override { Unregister(); }

    void Request() {
        ISteamUser* user = SteamUser();
        if (user == nullptr || !user->BLoggedOn()) {
            provider_->lastResult_ = k_EResultFail;
            done_ = true;
            return;
        }
        Unregister();
        handle_ = user->RequestEncryptedAppTicket(nullptr, 0);
        if (handle_ == k_uAPICallInvalid) {
            provider_->lastResult_ = k_EResultFail;
            done_ = true;
            return;
        }
        SteamAPI_RegisterCallResult(this, handle_);
    }

    void Run(void* param, bool ioFailure, SteamAPICall_t call) override {
        if (call != handle_) return;
        handle_ = k_uAPICallInvalid;
        done_ = true;
        if (ioFailure || param == nullptr) return;
        const auto* response = static_cast<const EncryptedAppTicketResponse_t*>(param);
        if (response->m_eResult != k_EResultOK) {
            provider_->lastResult_ = response->m_eResult;
            return;
        }
        uint8_t buffer[kTicketBuffer];
        uint32_t length = 0;
        ISteamUser* user = SteamUser();
        if (user == nullptr || !user->GetEncryptedAppTicket(buffer, sizeof buffer, &length) || length > sizeof buffer)
            return;
        store_->assign(buffer, buffer + length);
        std::memset(buffer, 0, sizeof buffer);
    }
    int GetCallbackId() const override { return EncryptedAppTicketResponse_t::k_iCallback; }

    bool Done() const { return done_; }
    void Unregister() {
        if (handle_ != k_uAPICallInvalid) SteamAPI_UnregisterCallResult(this, handle_);
        handle_ = k_uAPICallInvalid;
    }

private:
    SteamAPICall_t handle_ = k_uAPICallInvalid;
    std::vector<uint8_t>* store_;
    SteamAuthProvider* provider_;
    bool done_ = false;
};

void EmptyWarningHook(int, const char*) {}

}  // namespace

SteamAuthProvider* _sap() {
    if (s_sap == nullptr) s_sap = new (std::nothrow) SteamAuthProvider();
    return s_sap;
}

void DestroySap() {
    delete s_sap;
    s_sap = nullptr;
}

void SetTicketWaitLimit(int milliseconds) { s_waitLimitMs = milliseconds > 0 ? milliseconds : 5000; }

bool SteamAuthProvider::Init(uint32_t) {
    SteamAuthProvider* p = _sap();
    if (p == nullptr) return false;
    p->initialized_ = 0;
    if (!SteamAPI_Init()) return false;
    if (ISteamUtils* utils = SteamUtils()) {
        utils->SetOverlayNotificationPosition(2);
        utils->SetWarningMessageHook(&EmptyWarningHook);
    }
    p->initialized_ = 1;
    return true;
}

void SteamAuthProvider::Shutdown() { SteamAPI_Shutdown(); }

int SteamAuthProvider::GetEncryptedAppTicket(void* buffer, int capacity) {
    ISteamUser* user = SteamUser();
    if (user == nullptr || !user->BLoggedOn()) return 0;
    s_ticketStore.clear();
    EncryptedAppTicketDownloader downloader(&s_ticketStore, this);
    downloader.Request();
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(s_waitLimitMs);
    while (!downloader.Done()) {
        SteamAPI_RunCallbacks();
        if (downloader.Done()) break;
        if (std::chrono::steady_clock::now() >= end) {
            lastResult_ = k_EResultTimeout;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    downloader.Unregister();
    int copied = 0;
    if (!s_ticketStore.empty() && buffer != nullptr && capacity >= 0 &&
        s_ticketStore.size() <= static_cast<size_t>(capacity)) {
        std::memcpy(buffer, s_ticketStore.data(), s_ticketStore.size());
        copied = static_cast<int>(s_ticketStore.size());
    }
    std::fill(s_ticketStore.begin(), s_ticketStore.end(), uint8_t{0});
    s_ticketStore.clear();
    return copied;
}

const char* SteamAuthProvider::GetPersonaName() {
    ISteamUser* user = SteamUser();
    ISteamFriends* friends = SteamFriends();
    if (user == nullptr || !user->BLoggedOn() || friends == nullptr) return nullptr;
    return friends->GetPersonaName();
}

}  // namespace tz
