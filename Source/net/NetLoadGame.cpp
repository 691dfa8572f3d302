/*
 * Holds the start of a network game until every player in use has loaded. Both sides repeat a
 * loaded signal; the host collects the signals in loaded_ and sends the masks of players and
 * loaded slots back, and a client is done when the two agree. The host then lingers briefly so
 * that the final masks get through, or drops the slots that are late. One global step is created
 * by CreateNetLoadGame and driven by polling NetLoadGameComplete, which also deletes it.
 */
#include "Source/net/NetLoadGame.h"

#include <new>

#include "Source/net/BitStream.h"
#include "Source/net/LaunchMessages.h"
#include "Source/net/NetHostServices.h"
#include "Source/net/NetLatency.h"
#include "Source/net/NetPacket.h"
#include "Source/net/NetPlayerSlots.h"
#include "Source/net/NetPlayerTable.h"
#include "Source/net/NetSessionServices.h"
#include "Source/net/NetSettings.h"
#include "Source/net/NetTransport.h"
#include "base/Log.h"

namespace {

constexpr int kSlots = 64;
constexpr int kSendsPerUpdate = 8;
constexpr float kResend = 0.2f;
constexpr float kLoadedEvery = 0.1f;
constexpr float kGiveUp = 60.0f;
constexpr float kHostLinger = 0.3f;
// Ticks added to the host's tick to get the client's start tick: an info sent at tick 100 starts
// the client at 104.
constexpr uint32_t kStartTickLead = 4;

uint64_t Bit(int slot) { return uint64_t{1} << slot; }

// A slot and its extra slot.
uint64_t WithExtra(int slot) {
    // Slot 3 with extra slot 9 gives bits 3 and 9.
    uint64_t mask = Bit(slot);
    for (int other = 0; other < kSlots; ++other)
        if (GetPrimarySlot(other) == slot) mask |= Bit(other);
    return mask;
}

}  // namespace

// The time limit in Update compares the net time itself with kGiveUp and subtracts no start time,
// so it relies on the clock counting from about 0 when the step begins.
CNetLoadGame::CNetLoadGame(bool host) : host_(host) { NetAdvanceClock(false); }

uint64_t CNetLoadGame::InUseMask() const {
    uint64_t mask = 0;
    for (int slot = 0; slot < kSlots; ++slot)
        if (IsPlayerSlotInUse(slot, false)) mask |= Bit(slot);
    return mask;
}

// One info serves all receivers of this update. Slots in use but with a primary slot get no copy
// of their own.
void CNetLoadGame::SendLoadInfos(float now) {
    LoadInfo info;
    info.players = InUseMask();
    // Ends as the highest slot in use plus one, not the number of players: slots 0, 2 and 5 give
    // 6.
    for (int slot = 0; slot < kSlots; ++slot)
        if (info.players & Bit(slot)) info.playerCount = slot + 1;
    info.loaded = loaded_;
    info.tick = GetNetTick();
    info.huntScoreLimit = GetHuntScoreLimit();
    info.huntScoreLimitShown = GetHuntScoreLimitShown();
    info.assaultScoreLimit = GetNetSettings().assaultScoreLimit;
    uint64_t candidates = 0;
    const int count = NetGetSlotCount();
    for (int slot = 0; slot < count && slot < kSlots; ++slot)
        if ((info.players & Bit(slot)) != 0 && GetPrimarySlot(slot) < 0) candidates |= Bit(slot);
    for (int n = 0; n < kSendsPerUpdate; ++n) {
        const int pick = PickStalestSlot(candidates, lastSent_, now, kResend);
        if (pick < 0) return;
        BitStream s;
        s.BeginWrite();
        WriteLoadInfo(s, info);
        s.EndWrite();
        NetSendMessage(pick, kLoadInfoType, s);
        lastSent_[pick] = now;
    }
}

// The host sends before it reads, so a loaded signal taken in this update reaches the clients with
// a later info.
void CNetLoadGame::Update() {
    NetAdvanceClock(true);
    const float now = GetNetTime();
    NetPump();
    if (host_) SendLoadInfos(now);
    if (now >= nextLoaded_) {
        nextLoaded_ = now + kLoadedEvery;
        // Repeated every 0.1 s for as long as the step runs, so a lost signal only delays the
        // start.
        if (GetLocalPlayerSlot(0) >= 0) SendLaunchSignal(kLoadedType);
    }

    if (!host_) {
        while (NetPacket* p = NetTakePacket(kLaunchInfoType)) FreeNetPacket(p);
        while (NetPacket* p = NetTakePacket(kLoadInfoType)) {
            // Once done, later infos are discarded unread, so the start tick cannot move.
            if (done_) {
                FreeNetPacket(p);
                continue;
            }
            seen_ = true;
            BitStream in;
            // The packet belongs to the stream from here on, and FreePackets releases it.
            in.PushBack(p);
            in.BeginRead();
            LoadInfo info;
            ReadLoadInfo(in, &info);
            in.FreePackets();
            NetSetSlotCount(info.playerCount);
            // Players 0111 and loaded 0101 leave 0010, so slot 1 is still loading. Loaded bits of
            // slots no longer in use do not matter.
            if ((info.players & ~info.loaded) == 0) {
                done_ = true;
                NetSetStartTick(info.tick + kStartTickLead);
                SK_LOG(LOG_INFORM, "load: every player loaded; the game starts at tick %u",
                       static_cast<unsigned>(info.tick + kStartTickLead));
            }
            SetHuntScoreLimits(info.huntScoreLimit, info.huntScoreLimitShown);
            // A negative limit leaves the client's own setting alone.
            if (info.assaultScoreLimit >= 0) GetNetSettings().assaultScoreLimit = info.assaultScoreLimit;
        }
        if (!done_ && now > kGiveUp) {
            done_ = true;
            // Without word from the host the client cuts the connection to it, yet the step still
            // ends as done.
            NetResetPeer(kNetHostPeer);
            SK_LOG(LOG_WARNING, "load: no word from the host that everybody loaded within %.0f s", kGiveUp);
        }
        return;
    }

    while (NetPacket* p = NetTakePacket(kLoadedType)) {
        const int a = p->peer_;
        FreeNetPacket(p);
        // Bits are only added, so repeated signals do no harm, and extra slots count as loaded
        // with their primary.
        if (a >= 0 && a < kSlots) loaded_ |= WithExtra(a);
    }
    while (NetPacket* p = NetTakePacket(kLoadInfoType)) FreeNetPacket(p);
    // Tested before the time limit: once everyone has loaded, passing 60 s during the linger drops
    // nobody.
    if (allLoaded_) {
        if (now > finish_) done_ = true;
        return;
    }
    const uint64_t inUse = InUseMask();
    if (now > kGiveUp) {
        // The loop works on the mask taken above, so dropping one slot does not change which
        // others are visited.
        for (int slot = 0; slot < kSlots; ++slot) {
            if ((inUse & Bit(slot)) == 0 || (loaded_ & Bit(slot)) != 0) continue;
            SK_LOG(LOG_WARNING, "load: slot %d did not load within %.0f s and leaves the game", slot, kGiveUp);
            DropNetPlayer(slot);
            NetResetPeer(slot);
            ResetVoiceSlot(slot);
        }
        done_ = true;
        return;
    }
    if ((inUse & ~loaded_) == 0) {
        allLoaded_ = true;
        finish_ = now + kHostLinger;
        SK_LOG(LOG_INFORM, "load: every player loaded");
    }
}

// Replaces a step still pending. If the allocation fails the pointer is null, and
// NetLoadGameComplete then reports the load as complete.
void CreateNetLoadGame(bool participant) {
    delete g_netLoadGame;
    g_netLoadGame = new (std::nothrow) CNetLoadGame(participant);
}

bool NetHasLoadGame() { return g_netLoadGame != nullptr; }

// Each call runs one Update, so it must be called repeatedly until it returns true. With no step,
// including after completion, it returns true at once.
bool NetLoadGameComplete() {
    if (g_netLoadGame == nullptr) return true;
    g_netLoadGame->Update();
    if (!g_netLoadGame->IsDone()) return false;
    delete g_netLoadGame;
    g_netLoadGame = nullptr;
    return true;
}
