// The in-process online service: one instance, packet queues per side and
// channel, lobby owners and pings set by tests.
#include "platform/online/VelmoraLocalService.h"

#include <algorithm>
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
    bool signedIn = false;
    api::VelmoraID self = 0;
    std::string persona;
    std::vector<std::pair<api::VelmoraID, std::string>> friends;
    // The list a request made visible: it arrives at ProcessData.
    std::vector<std::pair<api::VelmoraID, std::string>> visibleFriends;
    bool friendListPending = false;
    bool failFriendList = false;
    bool friendListFails = false;
    std::deque<std::pair<api::VelmoraID, std::string>> joinRequests;
    std::deque<bool> joinRequestHasString;
    std::map<int, std::vector<api::IVelmoraListener*>> listeners;
    std::vector<std::string> clearedKeys;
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

class User final : public api::IUser {
public:
    bool SignedIn() override { return S().signedIn; }
    api::VelmoraID GetVelmoraID() override { return S().signedIn ? S().self : 0; }
};

class Friends final : public api::IFriends {
public:
    void RequestFriendList() override {
        if (TakeFailure()) return;
        S().friendListPending = true;
        S().friendListFails = S().failFriendList;
        S().failFriendList = false;
    }
    uint32_t GetFriendCount() override { return static_cast<uint32_t>(S().visibleFriends.size()); }
    api::VelmoraID GetFriendByIndex(uint32_t index) override {
        return index < S().visibleFriends.size() ? S().visibleFriends[index].first : 0;
    }
    const char* GetFriendPersonaName(api::VelmoraID id) override {
        for (const auto& f : S().visibleFriends)
            if (f.first == id) return f.second.c_str();
        return "";
    }
    const char* GetPersonaName() override { return S().persona.c_str(); }
    void ClearRichPresence(const char* key) override { S().clearedKeys.emplace_back(key != nullptr ? key : ""); }
};

class Registrar final : public api::IListenerRegistrar {
public:
    void Register(int type, api::IVelmoraListener* listener) override { S().listeners[type].push_back(listener); }
    void Unregister(int type, api::IVelmoraListener* listener) override {
        std::vector<api::IVelmoraListener*>& list = S().listeners[type];
        list.erase(std::remove(list.begin(), list.end(), listener), list.end());
    }
};

// The listeners of a type as they stand before any of them runs.
std::vector<api::IVelmoraListener*> ListenersOf(int type) { return S().listeners[type]; }

class Instance final : public api::IVelmora {
public:
    bool Init(const char*, const char*, const char*, bool) override { return !TakeFailure(); }
    void Shutdown() override {}
    void ProcessData() override {
        State& s = S();
        if (s.friendListPending) {
            s.friendListPending = false;
            const bool fails = s.friendListFails;
            if (!fails) s.visibleFriends = s.friends;
            for (api::IVelmoraListener* l : ListenersOf(api::kListenerFriendList))
                if (auto* f = dynamic_cast<api::IFriendListListener*>(l))
                    fails ? f->OnFriendListRetrieveFailure() : f->OnFriendListRetrieveSuccess();
        }
        while (!s.joinRequests.empty()) {
            const auto request = s.joinRequests.front();
            const bool hasString = s.joinRequestHasString.front();
            s.joinRequests.pop_front();
            s.joinRequestHasString.pop_front();
            for (api::IVelmoraListener* l : ListenersOf(api::kListenerGameJoinRequested))
                if (auto* j = dynamic_cast<api::IGameJoinRequestedListener*>(l))
                    j->OnGameJoinRequested(request.first, hasString ? request.second.c_str() : nullptr);
        }
    }
    api::INetworking* GetNetworking() override { return &networking_; }
    api::INetworking* GetHostNetworking() override { return &hostNetworking_; }
    api::IMatchmaking* GetMatchmaking() override { return &matchmaking_; }
    api::IUser* GetUser() override { return &user_; }
    api::IFriends* GetFriends() override { return &friends_; }
    api::IListenerRegistrar* GetListenerRegistrar() override { return &registrar_; }

private:
    Networking networking_{false};
    Networking hostNetworking_{true};
    Matchmaking matchmaking_;
    User user_;
    Friends friends_;
    Registrar registrar_;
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
void SetSignedIn(bool signedIn, api::VelmoraID self) {
    S().signedIn = signedIn;
    S().self = self;
}
void SetPersonaName(const char* name) { S().persona = name != nullptr ? name : ""; }
void SetFriends(const std::vector<std::pair<api::VelmoraID, std::string>>& friends) { S().friends = friends; }
void FailNextFriendList() { S().failFriendList = true; }
void InjectGameJoinRequest(api::VelmoraID from, const char* connectionString) {
    S().joinRequests.emplace_back(from, connectionString != nullptr ? connectionString : "");
    S().joinRequestHasString.push_back(connectionString != nullptr);
}
size_t RegisteredListenerCount(int type) {
    auto it = S().listeners.find(type);
    return it == S().listeners.end() ? 0 : it->second.size();
}
std::vector<std::string> ClearedPresenceKeys() { return S().clearedKeys; }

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
    s.signedIn = false;
    s.self = 0;
    s.persona.clear();
    s.friends.clear();
    s.visibleFriends.clear();
    s.friendListPending = false;
    s.failFriendList = false;
    s.joinRequests.clear();
    s.joinRequestHasString.clear();
    s.clearedKeys.clear();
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
