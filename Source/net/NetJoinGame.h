// The client's side of joining a session: made from the finder's current
// entry (and owning that finder until the connection stands), it sends join
// requests to the host until the host assigns a slot (0.5 s apart six times,
// then 1 s six times, then every 3 s), then joiner infos while it reads the
// host's session states in the lobby. Refusals, a boot, a silent host (60 s
// without a slot, 15 s with one) and missing content end it with a join-error
// code (Part of the session flow's table) that stays until it is deleted.
//
//   g_netJoinGame = CreateNetJoinGame(finder);   // takes the finder over
//   each shell frame: g_netJoinGame->Update();
//   if (g_netJoinGame->IsJoined()) ...  if (g_netJoinGame->HasFailed()) GetFailCode();
//
// The joiner sends to the host's address alone; addresses a session state
// carries are stored, never used. Main thread only.
#pragma once

#include <cstdint>

#include "Source/net/NetFileReceiver.h"
#include "Source/net/NetSessionSteps.h"
#include "Source/net/SessionAddress.h"

class CNetFindGame;
struct SessionStateMessage;

class CNetJoinGame : public NetJoinGame {
public:
    explicit CNetJoinGame(CNetFindGame* finder);
    ~CNetJoinGame() override;
    void Update() override;
    void BeginLeave() override;
    bool IsLaunched() override { return launched_ && files_.IsFinished(); }
    bool HasServerLaunched() override { return gameRunning_ || tick_ != 0; }
    void SetReady() override;
    int GetRevision() override { return revision_; }
    int GetPlayerCount() override;
    int GetPlayerSlot(int n) override;
    const char* GetPlayerName(int slot) override;
    int GetPlayerTeam(int slot) override;
    const char* GetMetagameInfo() override { return metagameInfo_; }
    bool HasFailed() override { return failed_; }
    bool IsJoined() override;
    bool IsLeaveDone() override;
    void SendNow() override;
    void BumpLobbyRevision() { ++actionCounter_; }

    int GetFailCode() const { return code_; }
    const SessionAddress& GetHostAddress() const { return host_; }
    const FileReceiver& GetFileReceiver() const { return files_; }
    uint32_t GetSessionKey() const { return key_; }
    int GetAttempts() const { return attempts_; }

private:
    void SendJoinRequest();
    void SendJoinerInfo();
    void ReadJoinAnswers();
    void ReadSessionStates();
    bool ApplySessionState(const SessionStateMessage& m);
    void Fail(int code);
    void TearDown(int code);

    float nextSend_ = 0.0f;
    int attempts_ = 0;
    int revision_ = 0;
    bool launched_ = false;
    bool ready_ = false;
    CNetFindGame* finder_ = nullptr;
    char sessionName_[64] = {};
    char metagameInfo_[64] = {};
    uint32_t actionCounter_ = 0;
    uint32_t sendCounter_ = 0;
    uint32_t highestEcho_ = 0;
    bool connecting_ = false;
    bool connected_ = false;
    bool hasSession_ = false;
    SessionAddress host_;
    bool leaving_ = false;
    bool beganLeave_ = false;
    bool gameRunning_ = false;
    uint32_t tick_ = 0;
    uint64_t usedMask_ = 0;
    uint64_t leaveAckMask_ = 0;
    uint64_t kickMask_ = 0;
    // The host's file transfer ("nothing to send" finishes it at once).
    FileReceiver files_;
    bool missingContent_ = false;
    bool hostDedicated_ = false;
    uint32_t key_ = 0;
    bool failed_ = false;
    int code_ = 0;
    float leaveDeadline_ = 0.0f;
    bool loggedSlot_ = false;
};

// The joiner of the finder's current entry (empty when the finder lists no
// session); takes the finder over. Null when memory is short.
NetJoinGame* CreateNetJoinGame(CNetFindGame* finder);

// A player's join of the finder's current session with the typed password
// (null for none): the password becomes the session password; outside the
// direct-socket mode a password whose SHA-512 digest is not the one the
// session publishes sets join error 2 ("ifs.mp.joinerrors.password") and
// gives null, without contacting the host. Otherwise CreateNetJoinGame.
NetJoinGame* BeginSessionJoin(CNetFindGame* finder, const char* password);
