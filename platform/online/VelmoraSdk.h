// Our layer of the online-services SDK: the factory, the instance and the
// interfaces the network transport calls (peer-to-peer networking on the
// player and host side, the lobby owner and leave calls, the error manager).
// The implementation is an in-process service of our own (VelmoraLocalService.h):
// no instance exists unless something creates one, and tests drive it.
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

class IMatchmaking {
public:
    virtual ~IMatchmaking() = default;
    virtual VelmoraID GetLobbyOwner(VelmoraID lobby) = 0;
    virtual void LeaveLobby(VelmoraID lobby) = 0;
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

}  // namespace velmora::api
