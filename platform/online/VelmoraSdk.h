// Our layer of the online-services SDK: the factory, the instance and the
// interfaces the program calls (peer-to-peer networking on the player and
// host side, the lobby owner and leave calls, the signed-in user, the
// friends, the listener registrar, the error manager). Results arrive at
// listeners registered by type index; they run inside ProcessData only.
// The implementation is a service of our own (VelmoraLocalService.h): no
// instance exists unless something creates one; tests drive it in-process, and
// instances of several processes reach each other over loopback when
// SK_VELMORA_LOOPBACK names the service's port.
//
//   velmora::api::IVelmora* v = velmora::api::VelmoraFactory::GetInstance();   // null: none
//   if (v) v->GetNetworking()->SendPacket(peer, bytes, n, 2, 0);
#pragma once

#include <cstdint>

namespace velmora::api {

using VelmoraID = uint64_t;

class IErrorManager {
public:
    virtual ~IErrorManager() = default;
    // Non-null after a failed call, until ClearLastError.
    virtual const char* GetLastError() const = 0;
    virtual void ClearLastError() = 0;
};

class INetworking {
public:
    virtual ~INetworking() = default;
    virtual bool SendPacket(VelmoraID peer, const void* bytes, uint32_t length, int sendKind, uint8_t channel) = 0;
    virtual bool IsPacketAvailable(uint32_t* size, uint8_t channel) = 0;
    virtual bool ReadPacket(void* dest, uint32_t capacity, uint32_t* size, VelmoraID* sender, uint8_t channel) = 0;
    // Drops the waiting packet of the channel unread.
    virtual void PopPacket(uint8_t channel) = 0;
    // Round trip in ms; negative when unknown.
    virtual int GetPingWith(VelmoraID peer) = 0;
};

// Lobbies: asked here, answered at the lobby listeners (type indices 0-6).
class IMatchmaking {
public:
    virtual ~IMatchmaking() = default;
    virtual VelmoraID GetLobbyOwner(VelmoraID lobby) = 0;
    // Listener 3.
    virtual void LeaveLobby(VelmoraID lobby) = 0;
    // Listeners 1 (created) and 2 (entered).
    virtual void CreateLobby(int kind, uint32_t maxMembers, bool flag, int topology) = 0;
    // For the next list request; comparison 0 keeps lobbies whose value equals, 1 those whose value differs.
    virtual void AddRequestLobbyListStringFilter(const char* key, const char* value, int comparison) = 0;
    // Listener 0; the ids by GetLobbyByIndex.
    virtual void RequestLobbyList(bool flag) = 0;
    virtual VelmoraID GetLobbyByIndex(uint32_t index) = 0;
    // Listener 4; the entries by GetLobbyDataByIndex.
    virtual void RequestLobbyData(VelmoraID lobby) = 0;
    virtual uint32_t GetLobbyDataCount(VelmoraID lobby) = 0;
    // False for a missing index; texts are cut to the capacities.
    virtual bool GetLobbyDataByIndex(VelmoraID lobby, uint32_t index, char* key, uint32_t keyCapacity, char* value,
                                     uint32_t valueCapacity) = 0;
    virtual bool SetLobbyData(VelmoraID lobby, const char* key, const char* value) = 0;
    virtual bool SetLobbyJoinable(VelmoraID lobby, bool joinable) = 0;
    // Non-zero while the lobby lives (its member count at the last data answer).
    virtual uint32_t GetLobbyLiveness(VelmoraID lobby) = 0;
    // Listener 2.
    virtual void JoinLobby(VelmoraID lobby) = 0;
};

// Listener type indices.
constexpr int kListenerLobbyList = 0;
constexpr int kListenerLobbyCreated = 1;
constexpr int kListenerLobbyEntered = 2;
constexpr int kListenerLobbyLeft = 3;
constexpr int kListenerLobbyData = 4;
constexpr int kListenerLobbyMemberState = 5;
constexpr int kListenerLobbyOwnerChange = 6;
constexpr int kListenerAuth = 7;
constexpr int kListenerFriendList = 23;
constexpr int kListenerGameJoinRequested = 20;

class IVelmoraListener {
public:
    virtual ~IVelmoraListener() = default;
};

class IAuthListener : public IVelmoraListener {
public:
    static constexpr int kType = kListenerAuth;
    virtual void OnAuthSuccess() = 0;
    virtual void OnAuthFailure(int reason) = 0;
    virtual void OnAuthLost() = 0;
};

class ILobbyListListener : public IVelmoraListener {
public:
    static constexpr int kType = kListenerLobbyList;
    virtual void OnLobbyList(uint32_t count, bool failure) = 0;
};
class ILobbyCreatedListener : public IVelmoraListener {
public:
    static constexpr int kType = kListenerLobbyCreated;
    // Result 0: created.
    virtual void OnLobbyCreated(VelmoraID lobby, int result) = 0;
};
class ILobbyEnteredListener : public IVelmoraListener {
public:
    static constexpr int kType = kListenerLobbyEntered;
    // Result 0: entered; 1 no such lobby, 2 full.
    virtual void OnLobbyEntered(VelmoraID lobby, int result) = 0;
};
class ILobbyLeftListener : public IVelmoraListener {
public:
    static constexpr int kType = kListenerLobbyLeft;
    virtual void OnLobbyLeft(VelmoraID lobby, int reason) = 0;
};
class ILobbyDataListener : public IVelmoraListener {
public:
    static constexpr int kType = kListenerLobbyData;
    virtual void OnLobbyDataUpdated(VelmoraID lobby, VelmoraID member) = 0;
};
class ILobbyMemberStateListener : public IVelmoraListener {
public:
    static constexpr int kType = kListenerLobbyMemberState;
    virtual void OnLobbyMemberStateChanged(VelmoraID lobby, VelmoraID member, int state) = 0;
};
class ILobbyOwnerChangeListener : public IVelmoraListener {
public:
    static constexpr int kType = kListenerLobbyOwnerChange;
    virtual void OnLobbyOwnerChanged(VelmoraID lobby, VelmoraID owner) = 0;
};

class IFriendListListener : public IVelmoraListener {
public:
    static constexpr int kType = kListenerFriendList;
    virtual void OnFriendListRetrieveSuccess() = 0;
    virtual void OnFriendListRetrieveFailure() = 0;
};

class IGameJoinRequestedListener : public IVelmoraListener {
public:
    static constexpr int kType = kListenerGameJoinRequested;
    // The connection string may be null.
    virtual void OnGameJoinRequested(VelmoraID userId, const char* connectionString) = 0;
};

class IListenerRegistrar {
public:
    virtual ~IListenerRegistrar() = default;
    virtual void Register(int type, IVelmoraListener* listener) = 0;
    virtual void Unregister(int type, IVelmoraListener* listener) = 0;
};

class IUser {
public:
    virtual ~IUser() = default;
    virtual bool SignedIn() = 0;
    virtual VelmoraID GetVelmoraID() = 0;
    // Answered at listener 7. The ticket is a secret: never logged.
    virtual void SignInSteam(const void* ticket, uint32_t length, const char* personaName) = 0;
};

class IStats {
public:
    virtual ~IStats() = default;
    // The result arrives at a listener the program does not register.
    virtual void RequestUserStatsAndAchievements(VelmoraID user) = 0;
};

class IFriends {
public:
    virtual ~IFriends() = default;
    // Answered at listener 23.
    virtual void RequestFriendList() = 0;
    virtual uint32_t GetFriendCount() = 0;
    virtual VelmoraID GetFriendByIndex(uint32_t index) = 0;
    virtual const char* GetFriendPersonaName(VelmoraID id) = 0;
    virtual const char* GetPersonaName() = 0;
    virtual void ClearRichPresence(const char* key) = 0;
};

class IVelmora {
public:
    virtual ~IVelmora() = default;
    virtual bool Init(const char* clientId, const char* clientSecret, const char* configPath, bool flag) = 0;
    virtual void Shutdown() = 0;
    virtual void ProcessData() = 0;
    virtual INetworking* GetNetworking() = 0;
    virtual INetworking* GetHostNetworking() = 0;
    virtual IMatchmaking* GetMatchmaking() = 0;
    virtual IUser* GetUser() = 0;
    virtual IFriends* GetFriends() = 0;
    virtual IListenerRegistrar* GetListenerRegistrar() = 0;
    virtual IStats* GetStats() = 0;
};

class VelmoraFactory {
public:
    // Creates the one instance (or returns it when it exists).
    static IVelmora* CreateInstance();
    // Null when no instance exists.
    static IVelmora* GetInstance();
    static void ResetInstance();
    static IErrorManager* GetErrorManager();
};

// A listener that registers itself under its type index at construction with
// the given registrar (null: the instance's) and unregisters at destruction.
template <class Interface>
class SelfRegisteringListener : public Interface {
public:
    explicit SelfRegisteringListener(IListenerRegistrar* registrar = nullptr) : registrar_(registrar) {
        if (IListenerRegistrar* r = Registrar()) r->Register(Interface::kType, this);
    }
    ~SelfRegisteringListener() override {
        if (IListenerRegistrar* r = Registrar()) r->Unregister(Interface::kType, this);
    }
    SelfRegisteringListener(const SelfRegisteringListener&) = delete;
    SelfRegisteringListener& operator=(const SelfRegisteringListener&) = delete;

private:
    IListenerRegistrar* Registrar() const {
        if (registrar_ != nullptr) return registrar_;
        IVelmora* v = VelmoraFactory::GetInstance();
        return v != nullptr ? v->GetListenerRegistrar() : nullptr;
    }
    IListenerRegistrar* registrar_;
};

}  // namespace velmora::api
