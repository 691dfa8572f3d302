// The in-process online service: one instance, packet queues per side and
// channel, lobby owners and pings set by tests.
#include "platform/online/VelmoraLocalService.h"

#include <deque>
#include <map>
#include <memory>

namespace velmora::local {
namespace {

struct Received {
    api::VelmoraID sender;
    uint8_t channel;
    std::vector<uint8_t> bytes;
};

struct State {
    std::deque<Received> inbound[2];
    std::deque<SentPacket> sent;
    std::map<api::VelmoraID, api::VelmoraID> owners;
    std::map<api::VelmoraID, int> pings;
    std::vector<api::VelmoraID> left;
    bool failNext = false;
    const char* lastError = nullptr;
};

State& S() {
    static State s;
    return s;
}

bool TakeFailure() {
    if (!S().failNext) return false;
    S().failNext = false;
    S().lastError = "call refused by the service";
    return true;
}

class ErrorManager final : public api::IErrorManager {
public:
    const char* GetLastError() const override { return S().lastError; }
    void ClearLastError() override { S().lastError = nullptr; }
};

class Networking final : public api::INetworking {
public:
    explicit Networking(bool host) : host_(host) {}

    bool SendPacket(api::VelmoraID peer, const void* bytes, uint32_t length, int sendKind, uint8_t channel) override {
        if (TakeFailure() || (bytes == nullptr && length > 0)) return false;
        const uint8_t* b = static_cast<const uint8_t*>(bytes);
        S().sent.push_back({peer, host_, sendKind, channel, std::vector<uint8_t>(b, b + length)});
        return true;
    }

    bool IsPacketAvailable(uint32_t* size, uint8_t channel) override {
        const Received* r = Find(channel);
        if (r == nullptr) return false;
        if (size) *size = static_cast<uint32_t>(r->bytes.size());
        return true;
    }

    bool ReadPacket(void* dest, uint32_t capacity, uint32_t* size, api::VelmoraID* sender, uint8_t channel) override {
        auto& q = S().inbound[host_ ? 1 : 0];
        for (auto it = q.begin(); it != q.end(); ++it) {
            if (it->channel != channel) continue;
            if (TakeFailure() || it->bytes.size() > capacity || dest == nullptr) return false;
            std::copy(it->bytes.begin(), it->bytes.end(), static_cast<uint8_t*>(dest));
            if (size) *size = static_cast<uint32_t>(it->bytes.size());
            if (sender) *sender = it->sender;
            q.erase(it);
            return true;
        }
        return false;
    }

    void PopPacket(uint8_t channel) override {
        auto& q = S().inbound[host_ ? 1 : 0];
        for (auto it = q.begin(); it != q.end(); ++it)
            if (it->channel == channel) {
                q.erase(it);
                return;
            }
    }

    int GetPingWith(api::VelmoraID peer) override {
        auto it = S().pings.find(peer);
        return it == S().pings.end() ? -1 : it->second;
    }

private:
    const Received* Find(uint8_t channel) const {
        for (const Received& r : S().inbound[host_ ? 1 : 0])
            if (r.channel == channel) return &r;
        return nullptr;
    }

    bool host_;
};

class Matchmaking final : public api::IMatchmaking {
public:
    api::VelmoraID GetLobbyOwner(api::VelmoraID lobby) override {
        auto it = S().owners.find(lobby);
        return it == S().owners.end() ? 0 : it->second;
    }
    void LeaveLobby(api::VelmoraID lobby) override {
        if (TakeFailure()) return;
        S().left.push_back(lobby);
    }
};

class Instance final : public api::IVelmora {
public:
    bool Init(const char*, const char*, const char*, bool) override { return !TakeFailure(); }
    void Shutdown() override {}
    void ProcessData() override {}
    api::INetworking* GetNetworking() override { return &networking_; }
    api::INetworking* GetHostNetworking() override { return &hostNetworking_; }
    api::IMatchmaking* GetMatchmaking() override { return &matchmaking_; }

private:
    Networking networking_{false};
    Networking hostNetworking_{true};
    Matchmaking matchmaking_;
};

std::unique_ptr<Instance> s_instance;
ErrorManager s_errors;

}  // namespace

void Inject(bool hostSide, api::VelmoraID sender, const void* bytes, uint32_t length, uint8_t channel) {
    const uint8_t* b = static_cast<const uint8_t*>(bytes);
    S().inbound[hostSide ? 1 : 0].push_back({sender, channel, std::vector<uint8_t>(b, b + length)});
}

bool TakeSent(SentPacket* out) {
    if (S().sent.empty()) return false;
    if (out) *out = std::move(S().sent.front());
    S().sent.pop_front();
    return true;
}

size_t PendingCount(bool hostSide) { return S().inbound[hostSide ? 1 : 0].size(); }
void SetLobbyOwner(api::VelmoraID lobby, api::VelmoraID owner) { S().owners[lobby] = owner; }
void SetPing(api::VelmoraID peer, int ms) { S().pings[peer] = ms; }
void FailNextCall() { S().failNext = true; }
std::vector<api::VelmoraID> LeftLobbies() { return S().left; }

void Clear() {
    State& s = S();
    s.inbound[0].clear();
    s.inbound[1].clear();
    s.sent.clear();
    s.owners.clear();
    s.pings.clear();
    s.left.clear();
    s.failNext = false;
    s.lastError = nullptr;
}

}  // namespace velmora::local

namespace velmora::api {

IVelmora* VelmoraFactory::CreateInstance() {
    if (!local::s_instance) local::s_instance = std::make_unique<local::Instance>();
    return local::s_instance.get();
}

IVelmora* VelmoraFactory::GetInstance() { return local::s_instance.get(); }
void VelmoraFactory::ResetInstance() { local::s_instance.reset(); }
IErrorManager* VelmoraFactory::GetErrorManager() { return &local::s_errors; }

}  // namespace velmora::api
