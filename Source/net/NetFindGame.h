// The session finder: the list of sessions a player can join (at most 2000)
// and the cursor the session list, quick match and join callbacks move over
// it. Sessions arrive from the session service (LAN discovery replies or
// online lobbies) through FinderAddSession / FinderUpdateSession /
// FinderRemoveSession; in direct mode the finder asks every listed host for
// its details (at most four queries an update, 64 hosts at a time, retried at
// 0.2, 0.8, 1.8 ... 9.8 s, eight attempts) and reads the replies.
//
//   g_netFindGame = CreateNetFindGame(0, 0, nullptr);   // mode 0: session list
//   each frame: g_netFindGame->Update();
//   if (g_netFindGame->IsReady() && g_netFindGame->GetSessionCount() > 0) ... join the current entry
//
// Modes: 0 session list, 1 quick match, 2 join a given session, 3 rejoin the
// previous session. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Source/net/NetSessionService.h"
#include "Source/net/NetSessionSteps.h"
#include "Source/net/SessionAddress.h"

struct FoundSession;

// One listed session.
struct FinderEntry {
    bool valid = false;
    bool hasDetails = false;
    bool detailsOk = false;
    SessionAddress address;
    uint64_t onlineId = 0;
    uint64_t lobbyId = 0;
    float lastSeen = 0.0f;
    int32_t playerCount = 0;
    int32_t playerLimit = 0;
    char name[64] = {};
    // The discovery reply's host-name text and first reserved word.
    char hostName[32] = {};
    uint32_t replyWord = 0;
    char mapName[32] = {};
    char gameType[32] = {};
    float ping = 9.999f;
    bool hasPassword = false;
    int32_t serverType = 0;
    int32_t ref = 65535;
    int32_t flag = 0;
    bool local = false;
    bool lobbyDataRequested = false;
    float queryBase = -1.0f;
    int32_t queryAttempts = 0;
    uint32_t nonce = 0;
    bool connected = false;
    bool favorite = true;
    char passwordDigest[64] = {};
    SessionDetails details;
    char version[16] = {};
};

class CNetFindGame : public NetFindGame {
public:
    static constexpr int kMaxSessions = 2000;
    static constexpr int kMaxQueried = 64;
    static constexpr int kQueriesPerUpdate = 4;
    static constexpr int kQueryAttempts = 8;

    CNetFindGame(int mode, const uint8_t* sessionId);
    ~CNetFindGame() override;
    // Update answers through GetRepliesRead whether details replies were processed.
    void Update() override;
    void Stop() override { stopped_ = true; }
    void Pause() override {}
    int GetSessionCount() override;
    bool SelectFirst() override;
    bool Step(int n) override;
    bool SelectByRef(int ref) override;
    const char* GetSessionName() override;
    int GetPlayerLimit() override;
    int GetBotCount() override;
    bool GetSessionInfo(FinderSessionInfo* out) override;
    bool GetFavorite() override;
    void SetFavorite(bool flag) override;
    bool GetExtraInfo(SessionDetails* out) override;
    bool IsReady() override;
    bool IsExhausted() override;
    void Restart() override;
    int GetMode() override { return mode_; }
    void SetDetailIndex(int index) override;
    int GetDetailIndex() override { return detailIndex_; }
    bool GetFilterFlag() override { return false; }
    void SetChanged(bool flag) override { changed_ = flag; }
    bool GetChanged() override { return changed_; }
    void SetRef(int ref) override;
    bool GetLocalFlag() override;
    void NoOp() override {}
    void SetUserValue(int value) override { userValue_ = value; }
    int GetUserValue() override { return userValue_; }
    int GetProgress() override { return progress_; }
    const char* GetPasswordDigest() override;
    bool IsMetagame();
    const char* GetMetagameInfo();

    // The session service's reports.
    bool AddSession(const SessionAddress& address);
    void UpdateSession(const FoundSession& session);
    void RemoveSession(const SessionAddress& address);

    // The entry under the cursor (null at the list end); the n-th valid entry.
    const FinderEntry* Current() const;
    const FinderEntry* GetValidEntry(int n) const;
    // Marks the current entry as taken by a joiner: it is no longer queried.
    void TakeCurrent();
    bool GetRepliesRead() const { return repliesRead_; }
    // For mode 2: the session id looked for.
    void SetTargetId(uint64_t id) { targetId_ = id; }

private:
    int Find(const SessionAddress& address) const;
    void QueryDetails(float now);
    void ReadDetailsReplies(float now);
    int ValidCount() const;

    int mode_ = 0;
    std::vector<FinderEntry> entries_;
    size_t cursor_ = 0;
    bool changed_ = true;
    int userValue_ = 0;
    bool stopped_ = false;
    float startTime_ = 0.0f;
    bool found_ = false;
    uint64_t targetId_ = 0;
    uint8_t sessionId_[8] = {};
    bool exhausted_ = false;
    float exhaustedAt_ = 0.0f;
    int detailIndex_ = -1;
    float detailChangedAt_ = -1000.0f;
    int progress_ = 0;
    bool repliesRead_ = false;
    char metagameInfo_[32] = {};
};

// Null when memory is short. The id (8 bytes, may be null) is the session
// searched for again in mode 3.
NetFindGame* CreateNetFindGame(int mode, int unused, const uint8_t* sessionId);
// The running finder, or null.
CNetFindGame* GetRunningFinder();
