// The seven steps of a network session before and during play, each an
// interface with one concrete class of its own (the host lobby, the finder,
// the joiner, the launch, the load and the two post-load steps), and the one
// running instance of each. A null pointer means the step is not running;
// the code that deletes an instance nulls its pointer, except the finder,
// whose destructor does.
//
//   if (g_netFindGame != nullptr) g_netFindGame->Update();
//
// Main thread only.
#pragma once

#include <cstdint>

struct SessionDetails;

// What the finder tells of the session under its cursor.
struct FinderSessionInfo {
    char name[64] = {};
    char mapName[32] = {};
    int32_t playerCount = 0;
    int32_t playerLimit = 0;
    bool metagame = false;
    float ping = 0.0f;
    int32_t serverType = 0;
    int32_t ref = 0;
    bool hasPassword = false;
    int32_t flag = 0;
    char version[16] = {};
    bool local = false;
};

class NetHostGame {
public:
    virtual ~NetHostGame() = default;
    virtual void BeginLeave() = 0;
    virtual void Update() = 0;
    virtual int GetRevision() = 0;
    virtual int GetConfirmedCount() = 0;
    virtual int GetConfirmedSlot(int n) = 0;
    virtual const char* GetPlayerName(int slot) = 0;
    virtual int GetPlayerTeam(int slot) = 0;
    virtual bool CanLaunch() = 0;
    virtual bool IsHeld() = 0;
    virtual bool IsLeaveDone() = 0;
    virtual void BootPlayer(int index) = 0;
    virtual void SendNow() = 0;
    virtual void QueueStateToAll() = 0;
};

class NetFindGame {
public:
    virtual ~NetFindGame() = default;
    virtual void Update() = 0;
    virtual void Stop() = 0;
    virtual void Pause() = 0;
    virtual int GetSessionCount() = 0;
    virtual bool SelectFirst() = 0;
    virtual bool Step(int n) = 0;
    virtual bool SelectByRef(int ref) = 0;
    virtual const char* GetSessionName() = 0;
    virtual int GetPlayerLimit() = 0;
    virtual int GetBotCount() = 0;
    virtual bool GetSessionInfo(FinderSessionInfo* out) = 0;
    virtual bool GetFavorite() = 0;
    virtual void SetFavorite(bool flag) = 0;
    virtual bool GetExtraInfo(SessionDetails* out) = 0;
    virtual bool IsReady() = 0;
    virtual bool IsExhausted() = 0;
    virtual void Restart() = 0;
    virtual int GetMode() = 0;
    virtual void SetDetailIndex(int index) = 0;
    virtual int GetDetailIndex() = 0;
    virtual bool GetFilterFlag() = 0;
    virtual void SetChanged(bool flag) = 0;
    virtual bool GetChanged() = 0;
    virtual void SetRef(int ref) = 0;
    virtual bool GetLocalFlag() = 0;
    virtual void NoOp() = 0;
    virtual void SetUserValue(int value) = 0;
    virtual int GetUserValue() = 0;
    virtual int GetProgress() = 0;
    virtual const char* GetPasswordDigest() = 0;
};

class NetJoinGame {
public:
    virtual ~NetJoinGame() = default;
    virtual void Update() = 0;
    virtual void BeginLeave() = 0;
    virtual bool IsLaunched() = 0;
    virtual bool HasServerLaunched() = 0;
    virtual void SetReady() = 0;
    virtual int GetRevision() = 0;
    virtual int GetPlayerCount() = 0;
    virtual int GetPlayerSlot(int n) = 0;
    virtual const char* GetPlayerName(int slot) = 0;
    virtual int GetPlayerTeam(int slot) = 0;
    virtual const char* GetMetagameInfo() = 0;
    virtual bool HasFailed() = 0;
    virtual bool IsJoined() = 0;
    virtual bool IsLeaveDone() = 0;
    virtual void SendNow() = 0;
};

class NetLaunchGame {
public:
    virtual ~NetLaunchGame() = default;
    virtual void Update() = 0;
    virtual bool IsDone() = 0;
};

class NetLoadGame {
public:
    virtual ~NetLoadGame() = default;
    virtual void Update() = 0;
    virtual bool IsDone() = 0;
    virtual bool WasLoadInfoSeen() = 0;
};

class NetPostLoadHostGame {
public:
    virtual ~NetPostLoadHostGame() = default;
    virtual void Quit() = 0;
    virtual void Update() = 0;
    virtual void NoOp() = 0;
};

class NetPostLoadJoinGame {
public:
    virtual ~NetPostLoadJoinGame() = default;
    virtual void Quit() = 0;
    virtual void Update() = 0;
};

extern NetHostGame* g_netHostGame;
extern NetFindGame* g_netFindGame;
extern NetJoinGame* g_netJoinGame;
extern NetLoadGame* g_netLoadGame;
extern NetPostLoadHostGame* g_netPostLoadHostGame;
extern NetPostLoadJoinGame* g_netPostLoadJoinGame;
