/*
 * Keeps the list of found sessions and a cursor over it, fed from two sides. The session service
 * reports through the Finder functions, which pass on to the finder in s_running; in direct mode
 * Update also sends detail requests and merges the replies. An entry is added invalid and stays
 * hidden from counting and stepping until a report or reply marks it valid. A cursor equal to the
 * list's size means there is no current entry, and the getters then return their empty defaults.
 * Entries move in memory when sessions are added or removed, so pointers to them don't outlast
 * such a change.
 */
#include "Source/net/NetFindGame.h"

#include <strings.h>

#include <cstring>
#include <new>

#include "Source/net/BitStream.h"
#include "Source/net/NetOnlineLobby.h"
#include "Source/net/NetPacket.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetSessionFlow.h"
#include "Source/net/NetSessionGlue.h"
#include "Source/net/NetTransport.h"
#include "base/KtlString.h"

namespace {

// The tick rate this machine plays at without a profile.
constexpr int kOwnTickRate = 30;
// Seconds the detail index must stay unchanged before entries not yet being queried are started.
constexpr float kDetailSettle = 1.0f;
constexpr float kQuickRejoinWait = 2.0f;
// Seconds from the end of the search until IsExhausted says so.
constexpr float kExhaustedDelay = 3.0f;

// The finder built last; it receives the service's reports.
CNetFindGame* s_running = nullptr;

// Without an IP address on both sides the online id alone decides, and whatever ip and port hold
// is ignored.
bool SameAddress(const SessionAddress& a, const SessionAddress& b) {
    if (a.onlineId != b.onlineId || a.hasAddress != b.hasAddress) return false;
    return a.hasAddress == 0 || (a.ip == b.ip && a.port == b.port);
}

// Waits are counted from the first request, not from the previous one: with queryBase 10.0 and
// three requests sent, the fourth is due at 11.8.
float QueryDue(const FinderEntry& e) {
    return e.queryBase + 0.2f * static_cast<float>(e.queryAttempts * e.queryAttempts);
}

// A prefix test that ignores case; what follows the eight letters is the text GetMetagameInfo
// returns.
bool IsMetagameType(const char* type) { return strncasecmp(type, "metagame", 8) == 0; }

}  // namespace

CNetFindGame::CNetFindGame(int mode, const uint8_t* sessionId) : mode_(mode) {
    if (SessionUsesDirectSockets()) ResetSessionIdentity();
    // The clock is advanced first so that startTime_, from which mode 3 counts its wait, is
    // current.
    NetAdvanceClock(true);
    startTime_ = GetNetTime();
    if (sessionId != nullptr) std::memcpy(sessionId_, sessionId, sizeof sessionId_);
    // Set before the search starts, so that sessions reported during the start already reach this
    // finder.
    s_running = this;
    StartSessionSearch();
}

CNetFindGame::~CNetFindGame() {
    entries_.clear();
    StopSessionSearch(stopped_);
    // Each global is cleared only if it still points here, so destroying an older finder leaves a
    // newer one registered.
    if (s_running == this) s_running = nullptr;
    if (g_netFindGame == this) g_netFindGame = nullptr;
    SetInNetGame(false);
}

int CNetFindGame::ValidCount() const {
    int n = 0;
    for (const FinderEntry& e : entries_)
        if (e.valid) ++n;
    return n;
}

int CNetFindGame::GetSessionCount() { return ValidCount(); }

const FinderEntry* CNetFindGame::Current() const { return cursor_ < entries_.size() ? &entries_[cursor_] : nullptr; }

// Counts valid entries only, from 0. A negative or too large n gives null.
const FinderEntry* CNetFindGame::GetValidEntry(int n) const {
    for (const FinderEntry& e : entries_)
        if (e.valid && n-- == 0) return &e;
    return nullptr;
}

bool CNetFindGame::SelectFirst() {
    // With no valid entry the cursor stays at the end, which means no current entry.
    cursor_ = entries_.size();
    for (size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].valid) {
            cursor_ = i;
            return true;
        }
    return false;
}

bool CNetFindGame::Step(int n) {
    // The inner loop below ends only at a valid entry, so it would never stop without one.
    if (ValidCount() == 0) return false;
    const size_t size = entries_.size();
    // From the end the cursor is first put on the first valid entry and then moved, so Step(1)
    // lands on the second.
    if (cursor_ >= size) SelectFirst();
    const int dir = n > 0 ? 1 : -1;
    for (int moved = 0; moved != n; moved += dir) {
        do {
            // Wraps at both ends; size is added before subtracting because cursor_ is unsigned.
            // With entries 0 and 2 valid out of three, one step forward from 2 skips nothing and
            // lands on 0, and one step on from there skips 1.
            cursor_ = dir > 0 ? (cursor_ + 1) % size : (cursor_ + size - 1) % size;
        } while (!entries_[cursor_].valid);
    }
    return true;
}

// Looks only past the cursor and does not wrap, so repeated calls walk through the entries sharing
// a ref. The cursor stays put when none is found.
bool CNetFindGame::SelectByRef(int ref) {
    for (size_t i = cursor_ < entries_.size() ? cursor_ + 1 : entries_.size(); i < entries_.size(); ++i)
        if (entries_[i].valid && entries_[i].ref == ref) {
            cursor_ = i;
            return true;
        }
    return false;
}

const char* CNetFindGame::GetSessionName() {
    const FinderEntry* e = Current();
    return e != nullptr ? e->name : "";
}

int CNetFindGame::GetPlayerLimit() {
    const FinderEntry* e = Current();
    return e != nullptr ? e->playerLimit : 0;
}

int CNetFindGame::GetBotCount() {
    const FinderEntry* e = Current();
    return e != nullptr ? e->details.bots : 0;
}

bool CNetFindGame::GetSessionInfo(FinderSessionInfo* out) {
    const FinderEntry* e = Current();
    if (e == nullptr || out == nullptr) return false;
    StringCopy(out->name, e->name, sizeof out->name);
    StringCopy(out->mapName, e->mapName, sizeof out->mapName);
    out->playerCount = e->playerCount;
    out->playerLimit = e->playerLimit;
    out->metagame = IsMetagameType(e->gameType);
    out->ping = e->ping;
    out->serverType = e->serverType;
    out->ref = e->ref;
    out->hasPassword = e->hasPassword;
    out->flag = e->flag;
    StringCopy(out->version, e->version, sizeof out->version);
    out->local = e->local;
    // out is filled even when this returns false for a server type of 0 or less.
    return e->serverType > 0;
}

bool CNetFindGame::GetFavorite() {
    const FinderEntry* e = Current();
    return e == nullptr || e->favorite;
}

void CNetFindGame::SetFavorite(bool flag) {
    if (cursor_ < entries_.size()) entries_[cursor_].favorite = flag;
}

bool CNetFindGame::GetExtraInfo(SessionDetails* out) {
    const FinderEntry* e = Current();
    if (e == nullptr) return false;
    // Copied even before a reply has come; the return value tells whether the details are a host's
    // or just defaults.
    if (out != nullptr) *out = e->details;
    return e->hasDetails;
}

// Not a pure test: outside mode 0 it moves the cursor to the entry to join. Mode 1 takes the first
// valid one with a free place; mode 3 holds back for two seconds and then, like mode 2, takes the
// first valid one.
bool CNetFindGame::IsReady() {
    switch (mode_) {
    case 0:
        return true;
    case 1:
        for (size_t i = 0; i < entries_.size(); ++i)
            if (entries_[i].valid && entries_[i].playerCount < entries_[i].playerLimit) {
                cursor_ = i;
                return true;
            }
        return false;
    case 3:
        if (GetNetTime() - startTime_ < kQuickRejoinWait) return false;
        [[fallthrough]];
    default:
        return SelectFirst();
    }
}

bool CNetFindGame::IsExhausted() { return exhausted_ && GetNetTime() >= exhaustedAt_; }

// The entries found so far stay listed; only the search and the exhausted state begin again.
void CNetFindGame::Restart() {
    exhausted_ = false;
    StopSessionSearch(false);
    StartSessionSearch();
}

void CNetFindGame::SetDetailIndex(int index) {
    if (index < 0 || static_cast<size_t>(index) >= entries_.size()) return;
    // Only a real change restarts the settle time, so setting the same index every frame does not
    // hold back queries. The index is a position in entries_, invalid ones included.
    if (index != detailIndex_) {
        detailIndex_ = index;
        detailChangedAt_ = GetNetTime();
    }
    // The lobby data of an online entry is asked for once (the online glue has none to give yet).
    entries_[static_cast<size_t>(index)].lobbyDataRequested = true;
}

void CNetFindGame::SetRef(int ref) {
    if (cursor_ < entries_.size()) entries_[cursor_].ref = ref;
}

bool CNetFindGame::GetLocalFlag() {
    const FinderEntry* e = Current();
    return e != nullptr && e->local;
}

const char* CNetFindGame::GetPasswordDigest() {
    const FinderEntry* e = Current();
    return e != nullptr ? e->passwordDigest : nullptr;
}

bool CNetFindGame::IsMetagame() {
    const FinderEntry* e = Current();
    return e != nullptr && IsMetagameType(e->gameType);
}

const char* CNetFindGame::GetMetagameInfo() {
    // The text lives in a member buffer that the next call overwrites.
    metagameInfo_[0] = 0;
    if (IsMetagame()) StringCopy(metagameInfo_, Current()->gameType + 8, sizeof metagameInfo_);
    return metagameInfo_;
}

void CNetFindGame::TakeCurrent() {
    if (cursor_ >= entries_.size()) return;
    entries_[cursor_].connected = false;
    // Using up the attempts is what keeps QueryDetails from asking again; clearing connected gives
    // back one of the 64 places.
    entries_[cursor_].queryAttempts = kQueryAttempts;
}

int CNetFindGame::Find(const SessionAddress& address) const {
    for (size_t i = 0; i < entries_.size(); ++i)
        if (SameAddress(entries_[i].address, address)) return static_cast<int>(i);
    return -1;
}

bool CNetFindGame::AddSession(const SessionAddress& address) {
    if (entries_.size() >= kMaxSessions || Find(address) >= 0) return false;
    FinderEntry e;
    e.address = address;
    // The nonce goes out in the requests and comes back in the reply, which is how
    // ReadDetailsReplies finds the entry.
    e.nonce = NextSessionRandom();
    entries_.push_back(e);
    changed_ = true;
    return true;
}

void CNetFindGame::UpdateSession(const FoundSession& session) {
    const int i = Find(session.address);
    if (i < 0) return;
    FinderEntry& e = entries_[static_cast<size_t>(i)];
    e.valid = true;
    e.address = session.address;
    // A discovery reply's 6-bit counts wrap at 64: once a details reply gave
    // the 7-bit counts, those stand.
    if (!e.hasDetails) {
        e.playerCount = session.summary.playerCount;
        e.playerLimit = session.summary.playerLimit;
    }
    StringCopy(e.name, session.gameName, sizeof e.name);
    StringCopy(e.hostName, session.sessionName, sizeof e.hostName);
    e.replyWord = session.word;
    // Zero or empty fields in a report leave what an earlier one gave.
    if (session.sessionId != 0) e.onlineId = session.sessionId;
    if (session.version[0] != 0) StringCopy(e.version, session.version, sizeof e.version);
    if (session.lobbyId != 0) e.lobbyId = session.lobbyId;
    if (const OnlineLobbyDetails* data = session.lobbyData) {
        StringCopy(e.mapName, data->details.missionName, sizeof e.mapName);
        e.hasPassword = data->details.hasPassword;
        e.serverType = data->details.serverType;
        std::memcpy(e.passwordDigest, data->passwordDigest, sizeof e.passwordDigest);
    }
    e.lastSeen = GetNetTime();
    // Joining a given session or rejoining accepts the entry without waiting for a details reply.
    if (mode_ == 2 || mode_ == 3) e.detailsOk = true;
    // The first valid entry becomes the current one.
    if (ValidCount() == 1) cursor_ = static_cast<size_t>(i);
}

void CNetFindGame::RemoveSession(const SessionAddress& address) {
    // Goes backwards so that erasing does not shift entries still to be checked. A cursor past the
    // erased entry moves down to stay on its session; one on the erased entry comes to rest on the
    // next.
    for (size_t i = entries_.size(); i-- > 0;) {
        if (!SameAddress(entries_[i].address, address)) continue;
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
        if (cursor_ > i) --cursor_;
    }
    if (cursor_ > entries_.size()) cursor_ = entries_.size();
    changed_ = true;
}

void CNetFindGame::Update() {
    NetAdvanceClock(true);
    NetPump();
    // Polled before querying, so a session reported now can be asked for its details in this same
    // update.
    PollSessionSearch();
    const float now = GetNetTime();
    repliesRead_ = false;
    // While a join is under way the finder neither sends requests nor takes replies.
    if (g_netJoinGame == nullptr && SessionUsesDirectSockets()) {
        QueryDetails(now);
        ReadDetailsReplies(now);
    }
    progress_ = GetSessionSearchProgress();
    if (!SessionUsesDirectSockets() && progress_ >= 101 && !exhausted_) {
        bool waiting = false;
        // A valid entry without accepted details that still has attempts left holds off the end of
        // the search.
        for (const FinderEntry& e : entries_)
            if (e.valid && !e.detailsOk && e.queryAttempts < kQueryAttempts) waiting = true;
        if (!waiting) {
            exhausted_ = true;
            exhaustedAt_ = now + kExhaustedDelay;
        }
    }
}

// Works in two passes: the first picks due entries and copies their addresses, the second sends.
// Sending inside the first loop could change entries_ while it is being walked.
void CNetFindGame::QueryDetails(float now) {
    int connected = 0;
    for (const FinderEntry& e : entries_)
        if (e.connected) ++connected;
    const bool settled = now - detailChangedAt_ >= kDetailSettle;
    int budget = kQueriesPerUpdate;
    std::vector<SessionAddress> due;
    for (FinderEntry& e : entries_) {
        if (budget == 0) break;
        // Entries already being queried carry on while the detail index changes; only new ones
        // wait for it to settle.
        if (!e.valid || (!e.connected && !settled)) continue;
        // An entry out of attempts gives its place back at once, so a later entry in this pass can
        // take it.
        if (e.queryAttempts >= kQueryAttempts) {
            if (e.connected) {
                e.connected = false;
                --connected;
            }
            continue;
        }
        if (e.queryAttempts > 0 && now < QueryDue(e)) continue;
        --budget;
        if (!e.connected && connected < kMaxQueried) {
            e.connected = true;
            ++connected;
        }
        if (e.connected) due.push_back(e.address);
    }
    // A send reads waiting datagrams, whose replies may add or drop sessions:
    // each entry is looked up again by its address after its request went.
    for (const SessionAddress& address : due) {
        int i = Find(address);
        if (i < 0) continue;
        const int peer = NetFindTempSender(address.ToNetAddress());
        // Without a peer the attempt is not counted, so the entry is tried again in a later
        // update.
        if (peer < 0) continue;
        const FinderEntry& queried = entries_[static_cast<size_t>(i)];
        BitStream request;
        request.BeginWrite();
        // Sent before the count goes up, so the first request carries attempt 0. The reply's
        // attempt number is used to time it.
        WriteDetailsRequest(request, queried.nonce, queried.queryAttempts);
        request.EndWrite();
        NetSendMessage(peer, 2, request);
        i = Find(address);
        if (i < 0) continue;
        FinderEntry& e = entries_[static_cast<size_t>(i)];
        if (e.queryAttempts == 0) e.queryBase = now;
        ++e.queryAttempts;
    }
}

void CNetFindGame::ReadDetailsReplies(float now) {
    BitStream in;
    while (NetReceiveMessage(in, 3)) {
        in.BeginRead();
        SessionDetails d;
        ReadDetailsReply(in, &d);
        in.FreePackets();
        FinderEntry* e = nullptr;
        // Mode 2 takes a reply without checking its nonce and files it under the target id.
        // AddSession also returns false for an entry already there, so Find decides whether there
        // is one to fill.
        if (mode_ == 2) {
            found_ = true;
            SessionAddress target;
            target.onlineId = targetId_;
            AddSession(target);
            const int i = Find(target);
            if (i < 0) continue;
            e = &entries_[static_cast<size_t>(i)];
            e->valid = true;
            StringCopy(e->version, "1.1", sizeof e->version);
        } else {
            for (FinderEntry& candidate : entries_)
                if (candidate.valid && candidate.nonce == d.nonce) e = &candidate;
            if (e == nullptr) continue;
        }
        // Measured from when the attempt was due, not from when it was sent: with queryBase 10.0,
        // attempt 2 was due at 10.8, so a reply at 10.95 gives 0.15 s. The lowest value is kept.
        const float delay = now - (e->queryBase + 0.2f * static_cast<float>(d.attempt * d.attempt));
        if (delay < e->ping) e->ping = delay < 0.0f ? 0.0f : delay;
        e->lastSeen = now;
        // A host ticking faster than this machine is not accepted: 30 passes, 60 does not.
        e->detailsOk = kOwnTickRate >= d.ticksPerSecond;
        e->hasDetails = true;
        e->details = d;
        e->hasPassword = d.hasPassword;
        e->serverType = d.serverType;
        StringCopy(e->name, d.gameName, sizeof e->name);
        StringCopy(e->mapName, d.missionName, sizeof e->mapName);
        e->playerCount = d.players;
        e->playerLimit = d.playerLimit;
        e->local = false;
        // The reply brings no digest, so one from an earlier lobby report is wiped.
        std::memset(e->passwordDigest, 0, sizeof e->passwordDigest);
        if (e->detailsOk && ValidCount() == 1) cursor_ = static_cast<size_t>(e - entries_.data());
        repliesRead_ = true;
    }
}

NetFindGame* CreateNetFindGame(int mode, int, const uint8_t* sessionId) {
    // Returns null instead of throwing when the object cannot be allocated.
    return new (std::nothrow) CNetFindGame(mode, sessionId);
}

CNetFindGame* GetRunningFinder() { return s_running; }

// With no finder running, reports are dropped and an add returns false.
bool FinderAddSession(const SessionAddress& address) { return s_running != nullptr && s_running->AddSession(address); }

void FinderUpdateSession(const FoundSession& session) {
    if (s_running != nullptr) s_running->UpdateSession(session);
}

void FinderRemoveSession(const SessionAddress& address) {
    if (s_running != nullptr) s_running->RemoveSession(address);
}
