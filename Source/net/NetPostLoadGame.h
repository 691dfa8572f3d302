// The two long-lived steps of a running networked mission: on the host
// CNetPostLoadHostGame admits players into the running game (join request
// and answer as in the lobby, then a launch info and a load info for the
// newcomer alone), keeps late joiners informed with session states and times
// them out; on a client CNetPostLoadJoinGame keeps the session alive and, at
// the end of a mission, lingers until the host stops sending.
//
//   CreateNetPostLoadGame(GetAmHost());   // the networked mission's start (NetBeginSession)
//   g_netPostLoadHostGame->Update();      // host, each frame (at most every 0.2 s of work)
//   ClearNetPostLoadGames();              // deletion: Quit ends the session, else it goes on
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Source/net/NetSessionSteps.h"

class CNetPostLoadHostGame : public NetPostLoadHostGame {
public:
    CNetPostLoadHostGame();
    ~CNetPostLoadHostGame() override;
    void Quit() override { quit_ = true; }
    void Update() override;
    void NoOp() override {}

    // Tests: slots owed a session state, slots sent a launch info and not yet loaded.
    uint64_t GetPendingMask() const { return pending_; }
    uint64_t GetAwaitingLoadMask() const { return awaitingLoad_; }

private:
    struct Player {
        bool confirmed = false;
        uint32_t key = 0;
        uint32_t actionCounter = 0;
        bool leaveAcknowledged = false;
        int32_t extraSlot = -1;
    };

    void ReadJoinRequests();
    void ReadJoinerInfos();
    void ReadLaunchAcknowledgements();
    void ReadLoaded();
    void TimeOut(float now);
    void DropJoiner(int slot);
    void SendSessionStates();
    void SendSessionState(int slot);

    float nextUpdate_ = 0.0f;
    Player players_[64];
    uint64_t pending_ = 0;
    uint64_t awaitingLoad_ = 0;
    bool quit_ = false;
};

class CNetPostLoadJoinGame : public NetPostLoadJoinGame {
public:
    CNetPostLoadJoinGame() = default;
    ~CNetPostLoadJoinGame() override;
    void Quit() override { quit_ = true; }
    void Update() override;

private:
    bool quit_ = false;
};
