// The local online service: one instance, packet queues per side and
// channel, lobby owners and pings set by tests, ticket sign-in, lobbies, and
// the loopback channel to the instances of other processes.
#include "platform/online/VelmoraLocalService.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <tuple>

#include "platform/online/VelmoraLobbyServiceLocal.h"
#include "platform/online/VelmoraLoopbackLinkLocal.h"

namespace velmora::local {
namespace {

// One packet waiting in a side's inbound queue. The channel is stored because a side has a single
// queue, which readers search for the first entry of the channel they ask about.
struct Received {
    api::VelmoraID sender;
    uint8_t channel;
    std::vector<uint8_t> bytes;
};

// Shared by the interface classes, the wire handlers and the test functions below. It is separate
// from Instance, so ResetInstance destroys the listeners and the link while queues, sign-in and
// lobby views stay until Clear.
struct State {
    // Index 0 is the player side and 1 the host side, the same order as the side byte of a wire
    // packet.
    std::deque<Received> inbound[2];
    std::deque<SentPacket> sent;
    std::map<api::VelmoraID, api::VelmoraID> owners;
    std::map<api::VelmoraID, int> pings;
    std::vector<api::VelmoraID> left;
    bool failNext = false;
    // Points at a string literal or is null, so it needs no ownership.
    const char* lastError = nullptr;
    bool signedIn = false;
    api::VelmoraID self = 0;
    std::string persona;
    std::vector<std::pair<api::VelmoraID, std::string>> friends;
    // The list a request made visible: it arrives at ProcessData.
    std::vector<std::pair<api::VelmoraID, std::string>> visibleFriends;
    bool friendListPending = false;
    bool failFriendList = false;
    // The failure chosen when the request was made. FailNextFriendList called after a request
    // therefore hits the following one, not the one already pending.
    bool friendListFails = false;
    std::deque<std::pair<api::VelmoraID, std::string>> joinRequests;
    // Runs in step with joinRequests: both are pushed and popped together. It keeps a null
    // connection string apart from an empty one, which the std::string alone cannot do.
    std::deque<bool> joinRequestHasString;
    std::vector<std::string> clearedKeys;
    // A ticket sign-in answered at the next ProcessData: persona, failure reason (0: success).
    bool signInPending = false;
    std::string signInPersona;
    int signInFailure = 0;
    int failNextSignIn = 0;
    bool losePending = false;
    size_t statsRequests = 0;
    size_t signInRequests = 0;
    // Lobbies as the last answers showed them.
    struct LobbyView {
        api::VelmoraID owner = 0;
        uint32_t members = 0;
        std::vector<std::pair<std::string, std::string>> data;
    };
    std::vector<api::VelmoraID> listed;
    // Filled by kLobbyData, and in part by the entered and owner messages, which touch just the
    // owner. A lobby known through those alone shows 0 members and no data.
    std::map<api::VelmoraID, LobbyView> lobbies;
    std::vector<std::tuple<std::string, std::string, int>> filters;
    // Without the loopback channel the instance keeps the lobbies itself; their answers wait here.
    LobbyService ownLobbies;
    std::deque<std::vector<uint8_t>> answers;
    size_t lobbyDataWrites = 0;
    // Sends a lobby request to the service (set by the instance).
    std::function<bool(const std::vector<uint8_t>&)> toService;
    // Sends a packet to another instance, and reads the channel: set while it is up.
    std::function<bool(const std::vector<uint8_t>&)> toPeer;
    std::function<void()> pollLink;
    // Round trips to the peers packets went to: when each was last probed, and the last measured (ms).
    std::map<api::VelmoraID, std::chrono::steady_clock::time_point> probed;
    std::map<api::VelmoraID, int> measured;
};

// Packets kept per side (received and not read, or sent without a channel); older ones give way.
constexpr size_t kMaxKept = 1024;
// Peers whose round trip is kept, and how often each is probed while packets go to it.
constexpr size_t kMaxProbedPeers = 256;
constexpr std::chrono::milliseconds kProbeEvery{1000};

// Built on first use, so it does not depend on the order in which globals are initialised. Nothing
// here locks, so callers have to keep to one thread.
State& S() {
    static State s;
    return s;
}

// Uses up the failure a test armed. Its place in a condition matters: SendPacket asks it first, so
// even a call with bad arguments consumes it, while SetLobbyData checks for null first and leaves
// it armed for the next call.
bool TakeFailure() {
    if (!S().failNext) return false;
    S().failNext = false;
    S().lastError = "call refused by the service";
    return true;
}

// Microseconds of the steady clock, which never runs backwards. A stamp means something just to
// the process that took it; that is enough, because the pong brings it back there unchanged.
uint64_t StampNow() {
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

// A probe of the round trip to a peer packets go to, at most one a second.
void ProbeRoundTrip(api::VelmoraID peer) {
    State& s = S();
    const auto now = std::chrono::steady_clock::now();
    auto it = s.probed.find(peer);
    if (it != s.probed.end() && now - it->second < kProbeEvery) return;
    // When a 257th peer turns up the whole table is dropped rather than one entry picked. The cost
    // is small: peers still in use are merely probed again earlier than their second is up.
    if (it == s.probed.end() && s.probed.size() >= kMaxProbedPeers) s.probed.clear();
    // Noted before the send and whatever its result, so a send that fails is not retried with each
    // following packet.
    s.probed[peer] = now;
    // The fields are receiver, sender, stamp and target. The target leaves here as 0, yet
    // TakeProbe drops a probe whose target is 0, so it has to be filled in on the way.
    s.toPeer(wire::Writer(wire::kPing).U64(peer).U64(s.self).U64(StampNow()).U64(0).Bytes());
}

// A probe for this instance's user is echoed; the echo of its own probe gives the round trip.
void TakeProbe(uint8_t kind, wire::Reader& r) {
    State& s = S();
    const api::VelmoraID to = r.U64();
    const api::VelmoraID from = r.U64();
    const uint64_t stamp = r.U64();
    const api::VelmoraID target = r.U64();
    // The fields are read before any is judged, so one Ok covers a message that was cut short.
    // Probes for another user, or arriving while signed out, are dropped.
    if (!r.Ok() || !s.signedIn || to != s.self || from == 0 || target == 0) return;
    if (kind == wire::kPing) {
        // Receiver and sender swap places, while stamp and target go back untouched: the prober
        // needs its own stamp to subtract and the target to know which entry to update.
        if (s.toPeer) s.toPeer(wire::Writer(wire::kPong).U64(from).U64(s.self).U64(stamp).U64(target).Bytes());
        return;
    }
    const uint64_t now = StampNow();
    // The first test keeps the unsigned subtraction from wrapping around. The second drops echoes
    // older than 60 seconds, which also keeps the result well inside an int.
    if (stamp > now || now - stamp > 60'000'000u) return;
    if (s.measured.count(target) == 0 && s.measured.size() >= kMaxProbedPeers) s.measured.clear();
    // Rounds up to whole milliseconds: 1 microsecond gives 1, 1500 give (1500 + 999) / 1000 = 2,
    // and 2000 give 2. It is stored under the target, the key GetPingWith looks up.
    s.measured[target] = static_cast<int>((now - stamp + 999) / 1000);
}

// A packet of the loopback channel for this instance's user (read past its kind).
void TakePacket(wire::Reader& r) {
    State& s = S();
    const api::VelmoraID to = r.U64();
    const api::VelmoraID from = r.U64();
    const uint8_t side = r.U8();
    const uint8_t channel = r.U8();
    std::vector<uint8_t> bytes = r.Block();
    // The side comes from the wire and indexes inbound next, so a value above 1 has to be stopped
    // here.
    if (!r.Ok() || !s.signedIn || to != s.self || from == 0 || side > 1) return;
    std::deque<Received>& q = s.inbound[side];
    // A full queue loses its oldest packet, so a side that nobody reads cannot grow without end
    // and the newest packets survive.
    if (q.size() >= kMaxKept) q.pop_front();
    q.push_back({from, channel, std::move(bytes)});
}

// A packet or a probe is taken at once, wherever the channel is read; false for other messages.
bool TakePeerMessage(wire::Reader& r) {
    // OnServiceMessage has already asked the same reader for its kind, so this relies on GetKind
    // giving the same answer twice and leaving the fields unread.
    const uint8_t kind = r.GetKind();
    if (kind == wire::kPacket)
        TakePacket(r);
    else if (kind == wire::kPing || kind == wire::kPong)
        TakeProbe(kind, r);
    else
        return false;
    return true;
}

class ErrorManager final : public api::IErrorManager {
public:
    const char* GetLastError() const override { return S().lastError; }
    void ClearLastError() override { S().lastError = nullptr; }
};

// Serves both ends of the peer-to-peer traffic. The player and the host object differ in host_,
// which picks the inbound queue to read and marks the packets recorded in sent.
class Networking final : public api::INetworking {
public:
    explicit Networking(bool host) : host_(host) {}

    bool SendPacket(api::VelmoraID peer, const void* bytes, uint32_t length, int sendKind, uint8_t channel) override {
        if (TakeFailure() || (bytes == nullptr && length > 0) || length > wire::kMaxPacket) return false;
        State& s = S();
        const uint8_t* b = static_cast<const uint8_t*>(bytes);
        // Over the loopback channel the packet goes to the peer's instance; the side is the hub's to set.
        if (s.toPeer) {
            if (!s.signedIn || peer == 0) return false;
            const bool sent =
                s.toPeer(wire::Writer(wire::kPacket).U64(peer).U64(s.self).U8(0).U8(channel).Block(b, length).Bytes());
            // Probing rides on real traffic: a peer no packets go to is not probed, and its last
            // measured round trip simply stays. The probe's own result does not affect what the
            // caller sees.
            if (sent) ProbeRoundTrip(peer);
            return sent;
        }
        // Without a channel the packet is recorded for TakeSent, and no sign-in or peer id is
        // asked for, so tests can send without setting up a user.
        if (s.sent.size() >= kMaxKept) s.sent.pop_front();
        s.sent.push_back({peer, host_, sendKind, channel, std::vector<uint8_t>(b, b + length)});
        return true;
    }

    bool IsPacketAvailable(uint32_t* size, uint8_t channel) override {
        // Packets arrive whenever they are asked for; other messages of the channel wait for ProcessData.
        if (Find(channel) == nullptr && S().pollLink) S().pollLink();
        // Searched again because the poll may have added a packet. The pointer goes into the
        // deque, so it must not be kept across a call that changes the queue.
        const Received* r = Find(channel);
        if (r == nullptr) return false;
        if (size) *size = static_cast<uint32_t>(r->bytes.size());
        return true;
    }

    // Takes the oldest packet of the channel and leaves those of other channels in their order.
    // Unlike IsPacketAvailable it does not read the link, so a caller asks for availability first.
    bool ReadPacket(void* dest, uint32_t capacity, uint32_t* size, api::VelmoraID* sender, uint8_t channel) override {
        auto& q = S().inbound[host_ ? 1 : 0];
        for (auto it = q.begin(); it != q.end(); ++it) {
            if (it->channel != channel) continue;
            // On refusal the packet stays queued: a caller with too small a buffer can come back
            // with a larger one, or discard it with PopPacket. An armed failure is used up just
            // when a matching packet exists, since an empty channel never gets this far.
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

    // What a test set, else the last round trip measured over the loopback channel.
    int GetPingWith(api::VelmoraID peer) override {
        auto it = S().pings.find(peer);
        if (it != S().pings.end()) return it->second;
        auto measured = S().measured.find(peer);
        // -1 means no round trip is known, which differs from a measured 0.
        return measured == S().measured.end() ? -1 : measured->second;
    }

private:
    const Received* Find(uint8_t channel) const {
        for (const Received& r : S().inbound[host_ ? 1 : 0])
            if (r.channel == channel) return &r;
        return nullptr;
    }

    bool host_;
};

// A lobby request of the signed-in user: false when there is none to send it for.
bool Request(wire::Writer& w) {
    State& s = S();
    if (!s.signedIn || !s.toService) return false;
    return s.toService(w.Bytes());
}
wire::Writer LobbyRequest(wire::Kind kind) {
    wire::Writer w(kind);
    // Two leading fields start a lobby request: a 0, which the local path skips before calling
    // Handle, then the user asking. Callers append their own fields after these, so the order must
    // stay.
    w.U64(0).U64(S().self);
    return w;
}

void CopyCut(char* out, uint32_t capacity, const std::string& text) {
    if (out == nullptr || capacity == 0) return;
    // One byte is held back for the terminator: "hello" into a capacity of 4 becomes "hel" and a
    // zero. A null buffer is skipped, so a caller may ask for the key or the value alone.
    const size_t n = std::min<size_t>(text.size(), capacity - 1);
    std::memcpy(out, text.data(), n);
    out[n] = 0;
}

// Requests go out through Request and return at once; the getters answer from what
// OnServiceMessage stored last. A caller therefore sees the effect of a request after a later
// ProcessData.
class Matchmaking final : public api::IMatchmaking {
public:
    api::VelmoraID GetLobbyOwner(api::VelmoraID lobby) override {
        // An owner set by SetLobbyOwner wins over the one the service reported, and stays until
        // Clear.
        auto it = S().owners.find(lobby);
        if (it != S().owners.end()) return it->second;
        auto view = S().lobbies.find(lobby);
        return view == S().lobbies.end() ? 0 : view->second.owner;
    }
    void LeaveLobby(api::VelmoraID lobby) override {
        if (TakeFailure()) return;
        // Recorded before the request is tried, so LeftLobbies also shows lobbies left while
        // signed out.
        S().left.push_back(lobby);
        wire::Writer w = LobbyRequest(wire::kLobbyLeave);
        Request(w.U64(lobby));
    }
    void CreateLobby(int, uint32_t maxMembers, bool, int) override {
        if (TakeFailure()) return;
        wire::Writer w = LobbyRequest(wire::kLobbyCreate);
        Request(w.U64(maxMembers));
    }
    void AddRequestLobbyListStringFilter(const char* key, const char* value, int comparison) override {
        // Filters gather here until the next RequestLobbyList; a ninth is ignored without an
        // error.
        if (key == nullptr || value == nullptr || S().filters.size() >= 8) return;
        S().filters.emplace_back(key, value, comparison);
    }
    void RequestLobbyList(bool) override {
        State& s = S();
        std::vector<std::tuple<std::string, std::string, int>> filters;
        // Taken out before the failure check, so a refused request uses up its filters too and
        // they cannot leak into the next search.
        filters.swap(s.filters);
        if (TakeFailure()) return;
        wire::Writer w = LobbyRequest(wire::kLobbyListRequest);
        w.U64(filters.size());
        for (const auto& [key, value, comparison] : filters)
            w.Text(key).Text(value).U64(static_cast<uint64_t>(comparison));
        Request(w);
    }
    // Indexes the last list received. A new answer replaces the list as a whole, so indexes must
    // not be carried over from one OnLobbyList to the next.
    api::VelmoraID GetLobbyByIndex(uint32_t index) override {
        return index < S().listed.size() ? S().listed[index] : 0;
    }
    void RequestLobbyData(api::VelmoraID lobby) override {
        if (TakeFailure()) return;
        wire::Writer w = LobbyRequest(wire::kLobbyDataRequest);
        Request(w.U64(lobby));
    }
    uint32_t GetLobbyDataCount(api::VelmoraID lobby) override {
        auto it = S().lobbies.find(lobby);
        return it == S().lobbies.end() ? 0 : static_cast<uint32_t>(it->second.data.size());
    }
    bool GetLobbyDataByIndex(api::VelmoraID lobby, uint32_t index, char* key, uint32_t keyCapacity, char* value,
                             uint32_t valueCapacity) override {
        auto it = S().lobbies.find(lobby);
        if (it == S().lobbies.end() || index >= it->second.data.size()) return false;
        CopyCut(key, keyCapacity, it->second.data[index].first);
        CopyCut(value, valueCapacity, it->second.data[index].second);
        return true;
    }
    bool SetLobbyData(api::VelmoraID lobby, const char* key, const char* value) override {
        if (key == nullptr || value == nullptr || TakeFailure()) return false;
        // Counts the attempt once its arguments pass and no failure is armed, even if Request then
        // refuses it because nobody is signed in.
        ++S().lobbyDataWrites;
        wire::Writer w = LobbyRequest(wire::kLobbySetData);
        return Request(w.U64(lobby).Text(key).Text(value));
    }
    bool SetLobbyJoinable(api::VelmoraID lobby, bool joinable) override {
        if (TakeFailure()) return false;
        wire::Writer w = LobbyRequest(wire::kLobbySetJoinable);
        return Request(w.U64(lobby).U8(joinable ? 1 : 0));
    }
    // The member count from the last kLobbyData answer; 0 for a lobby no such answer has described
    // yet.
    uint32_t GetLobbyLiveness(api::VelmoraID lobby) override {
        auto it = S().lobbies.find(lobby);
        return it == S().lobbies.end() ? 0 : it->second.members;
    }
    void JoinLobby(api::VelmoraID lobby) override {
        if (TakeFailure()) return;
        wire::Writer w = LobbyRequest(wire::kLobbyJoin);
        Request(w.U64(lobby));
    }
};

class User final : public api::IUser {
public:
    bool SignedIn() override { return S().signedIn; }
    api::VelmoraID GetVelmoraID() override { return S().signedIn ? S().self : 0; }
    // Stores the outcome for the next ProcessData, which changes the user and tells the listeners.
    // A second call before then replaces the first, so one answer follows, though both are
    // counted.
    void SignInSteam(const void* ticket, uint32_t length, const char* personaName) override {
        if (TakeFailure()) return;
        State& s = S();
        ++s.signInRequests;
        s.signInPending = true;
        s.signInPersona = personaName != nullptr ? personaName : "";
        // 1: no ticket or no name to sign in with.
        s.signInFailure = ticket == nullptr || length == 0 || s.signInPersona.empty() ? 1 : s.failNextSignIn;
        // Cleared even when the missing ticket or name decided the result, so an armed reason
        // lasts for one sign-in and no longer.
        s.failNextSignIn = 0;
    }
};

class Stats final : public api::IStats {
public:
    void RequestUserStatsAndAchievements(api::VelmoraID) override { ++S().statsRequests; }
};

// SK_VELMORA_FRIENDS: persona names, comma-separated.
std::vector<std::pair<api::VelmoraID, std::string>> FriendsFromEnvironment() {
    std::vector<std::pair<api::VelmoraID, std::string>> list;
    const char* text = std::getenv("SK_VELMORA_FRIENDS");
    if (text == nullptr) return list;
    std::string all(text);
    size_t at = 0;
    // The bound includes size() so that the last name is handled like the others, and find and
    // substr accept that position. With "a,,b" at runs 0, 2, 3 and then 5: "a" is added, the empty
    // piece skipped, "b" added, and 5 > 4 ends the loop. Spaces are kept and so change the id.
    while (at <= all.size()) {
        size_t end = all.find(',', at);
        if (end == std::string::npos) end = all.size();
        const std::string name = all.substr(at, end - at);
        if (!name.empty()) list.emplace_back(UserIdForPersona(name.c_str()), name);
        at = end + 1;
    }
    return list;
}

// SK_VELMORA_LOOPBACK: the service's port, 0-65535; -1 when unset or not a port.
int LoopbackPortFromEnvironment() {
    const char* text = std::getenv("SK_VELMORA_LOOPBACK");
    // The empty string needs its own test: strtol would return 0 with end at the terminator, which
    // the check below would accept as port 0.
    if (text == nullptr || *text == 0) return -1;
    char* end = nullptr;
    const long port = std::strtol(text, &end, 10);
    // The whole text has to be a number: "80x" stops at the x and gives -1. A number too large for
    // long comes back as the limit of long and fails the range test.
    return *end == 0 && port >= 0 && port <= 65535 ? static_cast<int>(port) : -1;
}

class Friends final : public api::IFriends {
public:
    void RequestFriendList() override {
        if (TakeFailure()) return;
        // Nothing changes for the caller yet: the getters keep showing the previous list until
        // ProcessData copies friends into visibleFriends, and after a failed request they go on
        // showing it.
        S().friendListPending = true;
        S().friendListFails = S().failFriendList;
        S().failFriendList = false;
    }
    uint32_t GetFriendCount() override { return static_cast<uint32_t>(S().visibleFriends.size()); }
    api::VelmoraID GetFriendByIndex(uint32_t index) override {
        return index < S().visibleFriends.size() ? S().visibleFriends[index].first : 0;
    }
    // The pointer belongs to the entry in visibleFriends and holds until the next successful list
    // replaces it, or Clear empties it. An unknown id gives an empty string, not null.
    const char* GetFriendPersonaName(api::VelmoraID id) override {
        for (const auto& f : S().visibleFriends)
            if (f.first == id) return f.second.c_str();
        return "";
    }
    const char* GetPersonaName() override { return S().persona.c_str(); }
    void ClearRichPresence(const char* key) override { S().clearedKeys.emplace_back(key != nullptr ? key : ""); }
};

// Registrations belong to the instance: they go with it.
class Registrar final : public api::IListenerRegistrar {
public:
    // Duplicates are kept, so a listener registered twice for a type is called twice, while one
    // Unregister removes both entries.
    void Register(int type, api::IVelmoraListener* listener) override { listeners_[type].push_back(listener); }
    void Unregister(int type, api::IVelmoraListener* listener) override {
        std::vector<api::IVelmoraListener*>& list = listeners_[type];
        list.erase(std::remove(list.begin(), list.end(), listener), list.end());
    }
    // The listeners of a type as they stand before any of them runs.
    std::vector<api::IVelmoraListener*> Of(int type) const {
        auto it = listeners_.find(type);
        return it == listeners_.end() ? std::vector<api::IVelmoraListener*>{} : it->second;
    }

private:
    std::map<int, std::vector<api::IVelmoraListener*>> listeners_;
};

class Instance final : public api::IVelmora {
public:
    bool Init(const char*, const char*, const char*, bool) override {
        if (TakeFailure()) return false;
        // A list set through SetFriends before Init wins over the environment.
        if (S().friends.empty()) S().friends = FriendsFromEnvironment();
        const int port = LoopbackPortFromEnvironment();
        // A repeated Init keeps the link that is already up. If the link does not start, Init
        // still succeeds and the instance works with its own lobbies and the sent queue.
        if (port >= 0 && !link_.IsStarted()) link_.Start(static_cast<uint16_t>(port));
        if (link_.IsStarted()) {
            S().toPeer = [this](const std::vector<uint8_t>& bytes) { return link_.Send(bytes); };
            S().pollLink = [this] {
                link_.Poll([](wire::Reader& r) {
                    // Whole keeps the complete message, so ProcessData can later parse it from the
                    // start as if it had just arrived. Once 1024 messages wait, further ones are
                    // dropped.
                    if (!TakePeerMessage(r) && S().answers.size() < kMaxKept) S().answers.push_back(r.Whole());
                });
            };
        }
        return true;
    }
    void Shutdown() override {
        link_.Stop();
        // With the hook gone SendPacket goes back to recording packets in sent. toService stays
        // set, since it checks the link at each call.
        S().toPeer = nullptr;
        S().pollLink = nullptr;
    }
    Instance() {
        S().toService = [this](const std::vector<uint8_t>& bytes) {
            if (link_.IsStarted()) return link_.Send(bytes);
            // No channel: the instance's own lobbies answer, at the next ProcessData.
            wire::Reader r(bytes.data(), bytes.size());
            // Steps over the leading 0 that LobbyRequest wrote, so Handle begins at the user id.
            r.U64();
            // Answers are queued rather than dispatched, so a listener never runs inside the
            // request that caused its answer.
            S().ownLobbies.Handle(r, [](uint64_t, const std::vector<uint8_t>& m) { S().answers.push_back(m); });
            return true;
        };
    }
    ~Instance() override {
        // The hooks hold a pointer to this object while the State stays behind after
        // ResetInstance; left set, the next send or request would call into a destroyed instance.
        S().toService = nullptr;
        S().toPeer = nullptr;
        S().pollLink = nullptr;
    }
    LoopbackLink& Link() { return link_; }
    const Registrar& Registrations() const { return registrar_; }
    // The single place where listeners are called. The order counts: messages first, judged
    // against the user signed in so far, then sign-in, loss of sign-in, the friend list and join
    // requests. A message for a user whose sign-in completes in this same call is therefore
    // dropped.
    void ProcessData() override {
        State& s = S();
        // The answers that wait now (the instance's own lobbies', or the channel's read while
        // packets were asked for), then the channel; those the listeners cause come at the next call.
        for (size_t n = s.answers.size(); n > 0 && !s.answers.empty(); --n) {
            // Moved out and popped before it is handled, because handling it may push to the same
            // deque.
            const std::vector<uint8_t> m = std::move(s.answers.front());
            s.answers.pop_front();
            wire::Reader r(m.data(), m.size());
            if (r.Ok()) OnServiceMessage(r);
        }
        link_.Poll([this](wire::Reader& r) { OnServiceMessage(r); });
        if (s.signInPending) {
            // The flag drops before the listeners run, so one that signs in again from
            // OnAuthFailure sets up a fresh attempt for the next call instead of having it erased.
            s.signInPending = false;
            const int failure = s.signInFailure;
            // A failed attempt leaves the user as it was: someone already signed in stays signed
            // in.
            if (failure == 0) {
                s.signedIn = true;
                s.self = UserIdForPersona(s.signInPersona.c_str());
                s.persona = s.signInPersona;
                link_.SetUser(s.self, s.persona);
            }
            for (api::IVelmoraListener* l : registrar_.Of(api::kListenerAuth))
                if (auto* a = dynamic_cast<api::IAuthListener*>(l))
                    failure == 0 ? a->OnAuthSuccess() : a->OnAuthFailure(failure);
        }
        // Comes after the sign-in, so when both are pending the listeners hear success and then
        // loss, and the user ends up signed out.
        if (s.losePending) {
            s.losePending = false;
            s.signedIn = false;
            link_.SetUser(0, "");
            for (api::IVelmoraListener* l : registrar_.Of(api::kListenerAuth))
                if (auto* a = dynamic_cast<api::IAuthListener*>(l)) a->OnAuthLost();
        }
        if (s.friendListPending) {
            s.friendListPending = false;
            const bool fails = s.friendListFails;
            if (!fails) s.visibleFriends = s.friends;
            for (api::IVelmoraListener* l : registrar_.Of(api::kListenerFriendList))
                if (auto* f = dynamic_cast<api::IFriendListListener*>(l))
                    fails ? f->OnFriendListRetrieveFailure() : f->OnFriendListRetrieveSuccess();
        }
        // Requests that OnServiceMessage queued earlier in this call are delivered here too. The
        // loop runs until the queue is empty, so a request injected by a listener is also
        // delivered before returning.
        while (!s.joinRequests.empty()) {
            const auto request = s.joinRequests.front();
            const bool hasString = s.joinRequestHasString.front();
            s.joinRequests.pop_front();
            s.joinRequestHasString.pop_front();
            for (api::IVelmoraListener* l : registrar_.Of(api::kListenerGameJoinRequested))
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
    api::IStats* GetStats() override { return &stats_; }

private:
    template <class L, class F>
    void Tell(int type, F call) {
        // A listener registered under a type whose interface it does not implement is skipped by
        // the cast instead of being called wrongly.
        for (api::IVelmoraListener* l : registrar_.Of(type))
            if (auto* listener = dynamic_cast<L*>(l)) call(listener);
    }
    // A message of the service for this instance's user: the lobby answers reach their listeners.
    void OnServiceMessage(wire::Reader& r) {
        State& s = S();
        const uint8_t kind = r.GetKind();
        if (TakePeerMessage(r)) return;
        const api::VelmoraID to = r.U64();
        // Answers still under way for an earlier user end here, so they cannot alter the views of
        // the one signed in now.
        if (!r.Ok() || !s.signedIn || to != s.self) return;
        switch (kind) {
        case wire::kJoinRequest: {
            const api::VelmoraID from = r.U64();
            const bool hasString = r.U8() != 0;
            const std::string text = r.Text();
            if (!r.Ok() || from == 0) return;
            s.joinRequests.emplace_back(from, text);
            s.joinRequestHasString.push_back(hasString);
            return;
        }
        case wire::kLobbyCreated:
        case wire::kLobbyEntered:
        case wire::kLobbyLeft: {
            const api::VelmoraID lobby = r.U64();
            const int result = static_cast<int>(r.U64());
            if (!r.Ok()) return;
            // The owner field is read just for a successful entry. It is stored before the
            // listeners are told, so GetLobbyOwner already answers inside OnLobbyEntered.
            if (kind == wire::kLobbyEntered && result == 0) {
                const api::VelmoraID owner = r.U64();
                if (!r.Ok()) return;
                s.lobbies[lobby].owner = owner;
            }
            if (kind == wire::kLobbyCreated)
                Tell<api::ILobbyCreatedListener>(api::kListenerLobbyCreated, [&](auto* l) { l->OnLobbyCreated(lobby, result); });
            else if (kind == wire::kLobbyEntered)
                Tell<api::ILobbyEnteredListener>(api::kListenerLobbyEntered, [&](auto* l) { l->OnLobbyEntered(lobby, result); });
            else
                Tell<api::ILobbyLeftListener>(api::kListenerLobbyLeft, [&](auto* l) { l->OnLobbyLeft(lobby, result); });
            return;
        }
        case wire::kLobbyListed: {
            const uint64_t count = r.U64();
            // The count is checked before the loop, so a huge number in a bad message cannot make
            // it run or allocate at length.
            if (!r.Ok() || count > LobbyService::kMaxLobbies) return;
            std::vector<api::VelmoraID> ids;
            for (uint64_t i = 0; i < count; ++i) ids.push_back(r.U64());
            if (!r.Ok()) return;
            s.listed = std::move(ids);
            Tell<api::ILobbyListListener>(api::kListenerLobbyList,
                                         [&](auto* l) { l->OnLobbyList(static_cast<uint32_t>(count), false); });
            return;
        }
        case wire::kLobbyData: {
            const api::VelmoraID lobby = r.U64();
            State::LobbyView view;
            view.owner = r.U64();
            view.members = static_cast<uint32_t>(r.U64());
            const uint64_t count = r.U64();
            if (!r.Ok() || count > LobbyService::kMaxEntries) return;
            for (uint64_t i = 0; i < count; ++i) {
                std::string key = r.Text();
                std::string value = r.Text();
                view.data.emplace_back(std::move(key), std::move(value));
            }
            // Checked before the view is stored, so a message cut short leaves the previous view
            // whole. A good one replaces owner, members and data together, and its order is the
            // one GetLobbyDataByIndex uses.
            if (!r.Ok()) return;
            s.lobbies[lobby] = std::move(view);
            Tell<api::ILobbyDataListener>(api::kListenerLobbyData, [&](auto* l) { l->OnLobbyDataUpdated(lobby, 0); });
            return;
        }
        case wire::kLobbyOwner: {
            const api::VelmoraID lobby = r.U64();
            const api::VelmoraID owner = r.U64();
            if (!r.Ok()) return;
            s.lobbies[lobby].owner = owner;
            Tell<api::ILobbyOwnerChangeListener>(api::kListenerLobbyOwnerChange,
                                                [&](auto* l) { l->OnLobbyOwnerChanged(lobby, owner); });
            return;
        }
        default:
            return;
        }
    }

    LoopbackLink link_;
    Stats stats_;
    Networking networking_{false};
    Networking hostNetworking_{true};
    Matchmaking matchmaking_;
    User user_;
    Friends friends_;
    Registrar registrar_;
};

std::unique_ptr<Instance> s_instance;
// Independent of the instance, so the error manager can be asked before one is created and after
// it is reset.
ErrorManager s_errors;

}  // namespace

// Goes straight into the queue: the sign-in check and the limit of TakePacket do not apply, so a
// test gets back exactly what it put in.
void Inject(bool hostSide, api::VelmoraID sender, const void* bytes, uint32_t length, uint8_t channel) {
    const uint8_t* b = static_cast<const uint8_t*>(bytes);
    S().inbound[hostSide ? 1 : 0].push_back({sender, channel, std::vector<uint8_t>(b, b + length)});
}

// Hands out packets oldest first; a null out discards the packet. While the channel is up nothing
// is recorded, so this returns false once earlier packets are taken.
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
// Acts at once and tells neither the auth listeners nor the link. Use SignInSteam and LoseSignIn
// with ProcessData where those matter.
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
size_t RegisteredListenerCount(int type) { return s_instance ? s_instance->Registrations().Of(type).size() : 0; }
std::vector<std::string> ClearedPresenceKeys() { return S().clearedKeys; }

api::VelmoraID UserIdForPersona(const char* persona) {
    // FNV-1a over the name.
    uint64_t h = 0xcbf29ce484222325ull;
    for (const char* c = persona != nullptr ? persona : ""; *c != 0; ++c) {
        // The cast keeps bytes from 0x80 up from being sign-extended where char is signed, which
        // would give other ids on other platforms.
        h ^= static_cast<uint8_t>(*c);
        h *= 0x100000001b3ull;
    }
    // 0 stands for no user throughout this code, so a hash of 0 is moved to 1.
    return h != 0 ? h : 1;
}
// A reason of 0 arms nothing, because 0 is how a successful sign-in is stored.
void FailNextSignIn(int reason) { S().failNextSignIn = reason; }
void LoseSignIn() { S().losePending = true; }
size_t StatsRequestCount() { return S().statsRequests; }
size_t SignInRequestCount() { return S().signInRequests; }

bool SendGameJoinRequest(api::VelmoraID to, const char* connectionString) {
    if (!s_instance || !S().signedIn || to == 0) return false;
    // The flag byte lets the receiver tell null from an empty string, since the text field is
    // empty in both cases. The order matches what OnServiceMessage reads.
    return s_instance->Link().Send(wire::Writer(wire::kJoinRequest)
                                       .U64(to)
                                       .U64(S().self)
                                       .U8(connectionString != nullptr ? 1 : 0)
                                       .Text(connectionString != nullptr ? connectionString : "")
                                       .Bytes());
}

// The header states the limit as a plain number for callers, while SendPacket checks against the
// wire constant; this stops the build if the two drift apart.
static_assert(kMaxPeerPacketBytes == wire::kMaxPacket);

void DeliverServiceMessage(const uint8_t* bytes, size_t length) {
    if (bytes == nullptr || length > wire::kMaxDatagram || S().answers.size() >= kMaxKept) return;
    S().answers.emplace_back(bytes, bytes + length);
}

void DeliverServiceRequest(const uint8_t* bytes, size_t length) {
    if (bytes == nullptr || length > wire::kMaxDatagram) return;
    wire::Reader r(bytes, length);
    // Skips the same leading field as the toService path, so the bytes given have to include it.
    r.U64();
    if (!r.Ok()) return;
    S().ownLobbies.Handle(r, [](uint64_t, const std::vector<uint8_t>& m) { DeliverServiceMessage(m.data(), m.size()); });
}

size_t LobbyDataWriteCount() { return S().lobbyDataWrites; }
uint16_t LoopbackServicePort() { return s_instance ? s_instance->Link().ServicePort() : 0; }
bool IsLoopbackWelcomed() { return s_instance && s_instance->Link().IsWelcomed(); }

// Resets the data but leaves toService, toPeer and pollLink, which belong to the live instance and
// would cut it off if dropped. Registered listeners stay as well. friendListFails needs no reset:
// it is read just while a request is pending, and the request sets it.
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
    s.signInPending = false;
    s.signInPersona.clear();
    s.signInFailure = 0;
    s.failNextSignIn = 0;
    s.losePending = false;
    s.statsRequests = 0;
    s.signInRequests = 0;
    s.listed.clear();
    s.lobbies.clear();
    s.filters.clear();
    s.ownLobbies.Clear();
    s.answers.clear();
    s.lobbyDataWrites = 0;
    s.probed.clear();
    s.measured.clear();
}

}  // namespace velmora::local

namespace velmora::api {

// Further calls return the same object, which stays owned here; callers must not delete it.
IVelmora* VelmoraFactory::CreateInstance() {
    if (!local::s_instance) local::s_instance = std::make_unique<local::Instance>();
    return local::s_instance.get();
}

IVelmora* VelmoraFactory::GetInstance() { return local::s_instance.get(); }
// Destroys the instance with its registrations and link, so pointers to it or its interfaces end
// here. GetInstance then returns null until CreateInstance runs again.
void VelmoraFactory::ResetInstance() { local::s_instance.reset(); }
IErrorManager* VelmoraFactory::GetErrorManager() { return &local::s_errors; }

}  // namespace velmora::api
