// The host's side of the pre-game lobby: admits joiners (join requests),
// answers refusals, keeps every joined player informed with its own session
// state, reads their joiner infos, times out silent players, boots players on
// request and tells the shell when the game may launch. The host's own local
// player takes part through a joiner info delivered back to itself.
//
//   g_netHostGame = CreateNetHostGame();
//   each shell frame: g_netHostGame->Update();
//   if (g_netHostGame->CanLaunch()) ...        // every active slot confirmed, grace over
//
// A wrong join key is answered at most five times a minute per address: the
// address then gets no answer at all for a minute (one line says so). One
// address holds at most four slots that have not confirmed (its further
// requests go unanswered until one does), and a slot not confirmed 10 s after
// its admission is dropped. Main thread only.
#pragma once

#include <cstdint>

#include "Source/net/NetFileSender.h"
#include "Source/net/NetSessionSteps.h"

class CNetHostGame : public NetHostGame {
public:
    CNetHostGame();
    ~CNetHostGame() override;
    void BeginLeave() override;
    void Update() override;
    int GetRevision() override { return revision_; }
    int GetConfirmedCount() override { return confirmedCount_; }
    int GetConfirmedSlot(int n) override;
    const char* GetPlayerName(int slot) override;
    int GetPlayerTeam(int slot) override;
    bool CanLaunch() override;
    bool IsHeld() override { return false; }
    bool IsLeaveDone() override;
    void BootPlayer(int index) override;
    void SendNow() override;
    void QueueStateToAll() override;

    // Tests and the benchmark: the slots owed a session state, the kick mask.
    uint64_t GetPendingMask() const { return pending_; }
    uint64_t GetKickMask() const { return kickMask_; }
    bool IsSlotConfirmed(int slot) const;
    const FileSender& GetFileSender(int slot) const { return files_[slot & 63]; }

private:
    struct Player {
        bool confirmed = false;
        uint32_t sequence = 0;
        uint32_t actionCounter = 0;
        uint32_t key = 0;
        bool leaveAcknowledged = false;
        int32_t extraSlot = -1;
        float kickDeadline = 0.0f;
        float admittedAt = -1.0f;   // admitted by this lobby (-1: not)
    };
    // Per source: an IPv4 address, or an online id on the online service.
    struct Refusals {
        uint64_t ip = 0;
        float windowStart = 0.0f;
        int32_t count = 0;
        float silentUntil = 0.0f;
    };

    void ReadJoinRequests(float now);
    void ReadJoinerInfos();
    void SendOwnJoinerInfo();
    void CountConfirmed();
    void TimeOut(float now);
    void DropPlayer(int slot);
    void SendSessionStates();
    void SendSessionState(int slot);
    bool IsSilenced(uint64_t ip, float now) const;
    void CountWrongKey(uint64_t ip, float now);
    int CountUnconfirmed(uint64_t ip) const;

    float nextSend_ = 0.0f;
    int revision_ = 0;
    int confirmedCount_ = 0;
    float graceStart_ = 0.0f;
    bool graceOver_ = false;
    bool leaving_ = false;
    Player players_[64];
    uint64_t kickMask_ = 0;
    uint64_t pending_ = 0;
    Refusals refusals_[64];
    // Each joined player's file transfer (empty unless SetLobbyFileToSend named a file).
    FileSender files_[64];
    char nameCopy_[64] = {};
};

// Null when memory is short.
NetHostGame* CreateNetHostGame();

struct JoinRequest;
struct NetAddress;

// A joiner admitted into `slot` (and `extra`, -1 none): its peer, name, id,
// address and status word, as the lobby and the running game record them.
void RecordAdmittedJoiner(int slot, int extra, const JoinRequest& request, const NetAddress& source, uint32_t key);
// What a session state tells one joined player of its own record.
struct SessionStateRecord {
    int32_t extraSlot = -1;
    uint32_t key = 0;
    uint32_t extraKey = 0;
    uint32_t echo = 0;
    bool booted = false;
    bool leavePresent = false;
    bool leaveAcknowledged = false;
    bool gameRunning = false;
    FileSender* files = nullptr;
};
// Sends the slot its session state (type 6); a leave acknowledged clears its name.
void SendSessionStateTo(int slot, const SessionStateRecord& record);
// At most four pending slots leave `pending` a call, each pass from a random start slot; `send(owner, slot)`
// runs for those whose peer is active and that are no one's extra player.
void SendPendingSessionStates(uint64_t& pending, void (*send)(void* owner, int slot), void* owner);

// The file the host lobby sends each player it admits from then on, into the
// joiner's working folder as "dl_NAME" (null or "": none, the default). The
// path is the host's own choice (a command line), never a joiner's.
void SetLobbyFileToSend(const char* path);
const char* GetLobbyFileToSend();
