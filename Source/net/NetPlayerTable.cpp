/*
 * Answers who occupies each player slot, which slots belong to this machine, who is on which team
 * and who watches whom, and runs the pre-game countdown and the checks that let a game start.
 * Per-slot facts live in the NetPlayer records; this code adds the connection masks, tick
 * counters, countdown times and the pool of object tables shared by all slots. Characters and
 * views are reached through a set of hooks that can be replaced. The Write and Read pairs must
 * handle the same fields in the same order, and NetResetPlayerTable returns the shared state to
 * its start.
 */
#include "Source/net/NetPlayerTable.h"

#include <cstring>

#include "Source/net/BitStream.h"
#include "Source/net/NetPlayer.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetServices.h"
#include "Source/net/NetSessionFlow.h"
#include "Source/net/NetSessionServices.h"
#include "Source/core/MissionSession.h"
#include "Source/net/NetTickCode.h"
#include "Source/net/NetTickLoop.h"
#include "Source/net/NetTransport.h"
#include "Source/net/NetCharacterServices.h"
#include "Source/net/NetCollisionServices.h"
#include "Source/net/NetDisplayServices.h"
#include "Source/net/NetEntry.h"
#include "Source/net/NetHostServices.h"
#include "Source/net/PlayerInput.h"
#include "Source/control/ControlRecord.h"
#include "Source/objects/Character.h"
#include "Source/objects/UnitRelease.h"
#include "Source/objects/PlayerView.h"
#include "Source/objects/Trackable.h"
#include "base/MemHeap.h"
#include "base/KtlString.h"
#include "base/RandomGenerator.h"

namespace {

// Bounds the key array as well: at most one key is added per record, so checking the record count
// covers both.
constexpr int kStaticRegistryCapacity = 512;

// The game's characters and views as the table sees them.
bool CharacterHasUnit(int slot) {
    const Character* c = Character::GetActive(slot);
    return c != nullptr && c->GetUnit() != nullptr;
}

int CharacterTeam(int slot) {
    const Character* c = Character::GetActive(slot);
    return c != nullptr ? c->GetTeamIndex() : 0;
}

int CharacterSlot(int slot) {
    const Character* c = GetCharacter(slot);
    return c != nullptr ? c->GetPlayerIndex() : kNoNetCharacter;
}

void ReleaseCharacterUnit(int slot) { ReleasePlayerUnit(GetCharacter(slot)); }

void SetViewSpectating(int slot, bool spectating) {
    if (PlayerView* view = GetPlayerView(slot)) view->SetSpectating(spectating);
}

// The default hooks, bound to the real characters and views. SetNetCharacterHooks replaces the
// whole set, and a hook left null is skipped or answered with false or 0.
NetCharacterHooks GameCharacterHooks() {
    NetCharacterHooks hooks;
    hooks.hasControlledUnit = CharacterHasUnit;
    hooks.characterTeam = CharacterTeam;
    hooks.characterSlot = CharacterSlot;
    hooks.joinNetSlot = OnNetPlayerJoined;
    hooks.setViewSpectating = SetViewSpectating;
    hooks.releaseUnit = ReleaseCharacterUnit;
    return hooks;
}

NetCharacterHooks s_hooks = GameCharacterHooks();
int s_localPlayerCount = 1;
// One bit per slot. The host mask answers IsSlotInHostMask, the client mask serves a client view,
// and the previous mask is what IsPlayerSlotInUse reads on a host.
uint64_t s_hostMask = 0;
uint64_t s_clientMask = 0;
uint64_t s_previousMask = 0;
bool s_forceTeam1 = false;
uint8_t s_visible[kNetPlayerSlots];
bool s_visibleSet = false;
uint32_t s_localTick = 0;
uint32_t s_hostTick = 0;

// Pre-game countdown.
bool s_countdownActive = false;
float s_countdownStart = 0.0f;
float s_countdownStop = 0.0f;
int s_remaining = 0;
int s_preGameTime = 45;
// Host tick at which the countdown ended. It is signed and 64 bits wide, so -1 can mean none
// without taking away a valid tick.
int64_t s_endTick = -1;
int s_minimumPlayers = 1;
bool s_noCountdown = false;
bool s_allReadyTimeTaken = false;
float s_endWaitTime = -1.0f;   // below 0: none recorded
float s_startupDeadline = -1.0f;

// Object tables.
NetObjectTable* s_freeTables = nullptr;
// Set by both WriteObjectTableIds and ReadObjectTableIds, so it describes only the slot handled
// last and must be read before the next one.
bool s_baselineMatches = false;

// Static registry: keys in registration order (the list) and their count.
StaticNetObjectRecord* s_static[kStaticRegistryCapacity];
int s_staticCount = 0;
uint32_t s_staticKeys[kStaticRegistryCapacity];
int s_staticKeyCount = 0;

Vector3 s_localPositions[2] = {};
uint32_t s_hostAiSeed = 0;
uint32_t s_clientAiSeed = 0;

bool ValidSlot(int slot) { return slot >= 0 && slot < kNetPlayerSlots; }
// Widened to 64 bits before the shift, since shifting a plain int would fail for slots 32 to 63.
uint64_t Bit(int slot) { return uint64_t{1} << slot; }

bool HasUnit(int slot) { return s_hooks.hasControlledUnit != nullptr && s_hooks.hasControlledUnit(slot); }
int UnitTeam(int slot) { return s_hooks.characterTeam != nullptr ? s_hooks.characterTeam(slot) : 0; }

// Start, stop and elapsed time all use this one clock. Mixing network time and simulation time
// would make the difference meaningless.
float CountdownNow() { return IsNetworkGame() ? GetNetTime() : GetNetSimTime(); }

// Someone who can be watched must be connected, have a unit and not be a spectator, so the target
// searches never pick a player who is watching somebody else.
bool IsCandidate(int candidate) {
    return IsPlayerSlotInUse(candidate, false) && !IsSpectating(candidate) && HasUnit(candidate);
}

}  // namespace

int g_netLocalSlots[2] = {0, -1};

void SetNetCharacterHooks(const NetCharacterHooks& hooks) { s_hooks = hooks; }
void RestoreNetCharacterHooks() { s_hooks = GameCharacterHooks(); }

// ---------------------------------------------------------------------------
// Local players
// ---------------------------------------------------------------------------

int GetLocalPlayerSlot(int local) { return NetGetLocalSlot(local); }
int NetGetLocalSlot(int local) { return local == 0 || local == 1 ? g_netLocalSlots[local] : -1; }
int* NetGetLocalSlotRef(int local) { return local == 0 || local == 1 ? &g_netLocalSlots[local] : nullptr; }

void NetSetLocalSlot(int local, int slot) {
    if (local != 0 && local != 1) return;
    g_netLocalSlots[local] = ValidSlot(slot) ? slot : -1;
}

int GetLocalPlayerIndex(int slot) { return NetGetLocalIndexOfSlot(slot); }

int NetGetLocalIndexOfSlot(int slot) {
    // Without this, a slot of -1 would match the unused second entry of g_netLocalSlots and be
    // reported as local player 1.
    if (slot < 0) return -1;
    // In the shell the slot assignments are not consulted: slots 0 and 1 are the local players
    // themselves.
    if (IsInShell()) return slot <= 1 ? slot : -1;
    if (slot == g_netLocalSlots[0]) return 0;
    if (slot == g_netLocalSlots[1]) return 1;
    return -1;
}

int GetLocalPlayerCount() { return s_localPlayerCount; }
void SetLocalPlayerCount(int count) { s_localPlayerCount = count >= 2 ? 2 : 1; }

Character* GetLocalPlayerCharacter(int local) {
    if (local < 0 || local >= s_localPlayerCount) return nullptr;
    const int slot = GetLocalPlayerSlot(local);
    return slot >= 0 ? Character::GetActive(slot) : nullptr;
}

// Follows the spectated slot one step only, so watching a spectator yields that spectator's own
// character.
Character* GetWatchedViewCharacter(int local) {
    int slot = NetGetLocalSlot(local);
    if (ValidSlot(slot))
        if (const int spectated = GetNetPlayer(slot).spectatedSlot_; spectated != -1) slot = spectated;
    return Character::GetActive(slot);
}

bool IsSameMachine(int a, int b) {
    if (b < 0) return false;
    // Reads only a's partner field, so the order of the arguments matters when just one of the two
    // records names the other.
    return a == b || (ValidSlot(a) && GetNetPlayer(a).partnerSlot_ == b);
}

int GetMachineSlot(int slot, int i) {
    // Index 0 is the slot itself and 1 its partner, so a caller can loop over a machine's players.
    // GetPartnerSlot counts the partner as index 0 instead.
    if (i == 0) return slot;
    if (i == 1) return ValidSlot(slot) ? GetNetPlayer(slot).partnerSlot_ : -1;
    return -1;
}

int GetPartnerSlot(int slot, int i) {
    if (!ValidSlot(slot) || i != 0) return -1;
    return GetNetPlayer(slot).partnerSlot_;
}

int GetPrimarySlot(int slot) { return ValidSlot(slot) ? GetNetPlayer(slot).primarySlot_ : -1; }

// ---------------------------------------------------------------------------
// Slots and identity
// ---------------------------------------------------------------------------

bool IsPlayerSlotInUse(int slot, bool useClientMask) {
    if (!ValidSlot(slot)) return false;
    // A local game has no masks: the first one or two slots are the players.
    if (!IsNetworkGame()) return slot < s_localPlayerCount;
    if (useClientMask || (IsNetGameActive() && IsNetClientViewActive())) return (s_clientMask & Bit(slot)) != 0;
    // The host answers from the previous mask, so a bit set only in s_hostMask does not yet make
    // the slot count as in use here.
    return (s_previousMask & Bit(slot)) != 0;
}

bool IsSlotInHostMask(int slot) { return ValidSlot(slot) && (s_hostMask & Bit(slot)) != 0; }

void SetConnectedPlayersMask(uint64_t hostMask, uint64_t clientMask) {
    s_hostMask = hostMask;
    s_clientMask = clientMask;
}

uint64_t GetHostConnectedMask() { return s_hostMask; }
uint64_t GetClientConnectedMask() { return s_clientMask; }
uint64_t GetPreviousConnectedMask() { return s_previousMask; }
void SetPreviousConnectedMask(uint64_t mask) { s_previousMask = mask; }

const char* GetNetPlayerName(int slot) { return ValidSlot(slot) ? GetNetPlayer(slot).name_ : ""; }

void SetNetPlayerName(int slot, const char* name) {
    if (!ValidSlot(slot)) return;
    char* out = GetNetPlayer(slot).name_;
    // Zeroing all 32 bytes first supplies the terminator and leaves no tail of a longer old name.
    // The new name must not point into this same record, since it would be erased before being
    // read.
    std::memset(out, 0, 32);
    if (name == nullptr) return;
    size_t n = std::strlen(name);
    // At most 31 bytes are kept. If a two-byte character sits at bytes 30 and 31, byte 31 is a
    // continuation byte, so the cut moves back to 30 and the whole character is dropped.
    if (n > 31) {
        n = 31;
        // Never end inside a multi-byte character.
        while (n > 0 && (static_cast<unsigned char>(name[n]) & 0xC0) == 0x80) --n;
    }
    std::memcpy(out, name, n);
}

uint64_t GetPlayerOnlineId(int slot) { return ValidSlot(slot) ? GetNetPlayer(slot).onlineId_ : 0; }

void SetPlayerOnlineId(int slot, uint64_t id) {
    if (ValidSlot(slot)) GetNetPlayer(slot).onlineId_ = id;
}

int FindPlayerByOnlineId(uint64_t id) {
    const int count = NetGetSlotCount();
    for (int slot = 0; slot < count && slot < kNetPlayerSlots; ++slot)
        if (NetIsPeerActive(slot) && GetNetPlayer(slot).onlineId_ == id) return slot;
    return -1;
}

// Any output pointer may be null. The loss is a whole percentage rounded down, 3 lost of 200
// giving 1, and 0 when nothing was sent. The product is formed in 64 bits so that large counts do
// not overflow.
void GetPlayerTransferStats(int slot, uint32_t* updates, uint32_t* missed, uint32_t* lossPercent) {
    const NetPlayer& p = GetNetPlayer(slot);
    if (updates) *updates = p.updateCount_;
    if (missed) *missed = p.missedControls_;
    if (lossPercent)
        *lossPercent = p.sentCount_ == 0 ? 0u : static_cast<uint32_t>(uint64_t{p.lostCount_} * 100u / p.sentCount_);
}

uint32_t GetPlayerHostTickHeard(int slot) { return ValidSlot(slot) ? GetNetPlayer(slot).hostTickHeard_ : 0; }

void StampPlayerSpawnTick(int slot) {
    if (ValidSlot(slot)) GetNetPlayer(slot).spawnTick_ = s_hostTick;
}

bool HasClientSeenSpawn(int slot) {
    if (!ValidSlot(slot)) return false;
    const NetPlayer& p = GetNetPlayer(slot);
    // More than 10 ticks must have passed: a spawn stamped at tick 100 counts as seen once the
    // client reports tick 111. The 64-bit sum cannot wrap near the top of the tick range.
    return uint64_t{p.hostTickHeard_} > uint64_t{p.spawnTick_} + 10u;
}

// ---------------------------------------------------------------------------
// Teams
// ---------------------------------------------------------------------------

int GetNetPlayerTeam(int slot) { return ValidSlot(slot) && GetNetPlayer(slot).onTeam1_ ? 1 : 2; }

void SetNetPlayerTeam(int slot, int team) {
    if (!ValidSlot(slot)) return;
    const int watched = GetSpectatedSlot(slot);
    // A spectator takes the side of the player it watches, whatever team was asked for.
    if (ValidSlot(watched)) team = GetNetPlayerTeam(watched);
    const uint8_t onTeam1 = team == 1 ? 1 : 0;
    // Tested before the field is written, because only a real change of side affects the voice
    // modes.
    if (GetNetPlayer(slot).onTeam1_ != onTeam1) MarkVoiceModesDirty();
    GetNetPlayer(slot).onTeam1_ = onTeam1;
}

// Turning it on moves every slot to team 1 directly, bypassing the spectator rule and the voice
// update of SetNetPlayerTeam. Turning it off only clears the flag: teams stay as they are and side
// switching is not enabled again.
void ForceHumansOntoTeam1Flag(bool on) {
    s_forceTeam1 = on;
    if (!on) return;
    SetCanSwitchSides(false);
    for (int slot = 0; slot < kNetPlayerSlots; ++slot) GetNetPlayer(slot).onTeam1_ = 1;
}

bool GetForceHumansOntoTeam1Flag() { return s_forceTeam1; }

void AddToTeamOrder(int slot) {
    if (!IsPlayerSlotInUse(slot, false)) return;
    NetPlayer& p = GetNetPlayer(slot);
    if (p.teamOrder_ != -1) return;
    // Starting at -1 gives the first player on a side order 0. Later ones go behind the highest
    // order in use, and a player who already has an order keeps it.
    int highest = -1;
    for (int other = 0; other < kNetPlayerSlots; ++other) {
        if (other == slot || !IsPlayerSlotInUse(other, false)) continue;
        const NetPlayer& o = GetNetPlayer(other);
        if (o.onTeam1_ == p.onTeam1_ && o.teamOrder_ > highest) highest = o.teamOrder_;
    }
    p.teamOrder_ = highest + 1;
}

void RemoveFromTeamOrder(int slot) {
    if (!IsPlayerSlotInUse(slot, false)) return;
    NetPlayer& p = GetNetPlayer(slot);
    if (p.teamOrder_ == -1) return;
    // Closes the gap: with orders 0, 1, 2 and 3, removing 1 turns 2 into 1 and 3 into 2. Only
    // players on the slot's present side are shifted, so removal has to come before a change of
    // team.
    for (int other = 0; other < kNetPlayerSlots; ++other) {
        if (other == slot || !IsPlayerSlotInUse(other, false)) continue;
        NetPlayer& o = GetNetPlayer(other);
        if (o.onTeam1_ == p.onTeam1_ && o.teamOrder_ > p.teamOrder_) --o.teamOrder_;
    }
    p.teamOrder_ = -1;
}

int GetTeamOrder(int slot) {
    if (!ValidSlot(slot) || slot >= NetGetSlotCount() || !IsPlayerSlotInUse(slot, false)) return -1;
    return GetNetPlayer(slot).teamOrder_;
}

// ---------------------------------------------------------------------------
// Spectating
// ---------------------------------------------------------------------------

void SetSpectatedSlot(int slot, int target) {
    if (!ValidSlot(slot)) return;
    GetNetPlayer(slot).spectatedSlot_ = ValidSlot(target) ? target : -1;
    // The view is told whether it is spectating, so code that writes spectatedSlot_ directly
    // leaves the view unchanged.
    if (s_hooks.setViewSpectating != nullptr) s_hooks.setViewSpectating(slot, ValidSlot(target));
}

int GetSpectatedSlot(int slot) { return ValidSlot(slot) ? GetNetPlayer(slot).spectatedSlot_ : -1; }
bool IsSpectating(int slot) { return GetSpectatedSlot(slot) != -1; }

void SetSpectateOwnTeam(int slot, bool on) {
    if (ValidSlot(slot)) GetNetPlayer(slot).spectateOwnTeam_ = on ? 1 : 0;
}

bool GetSpectateOwnTeam(int slot) { return ValidSlot(slot) && GetNetPlayer(slot).spectateOwnTeam_ != 0; }

int NextSpectateTarget(int slot) {
    const int count = NetGetSlotCount();
    const int watched = GetSpectatedSlot(slot);
    if (count > 0) {
        const int from = watched < 0 ? slot : watched;
        // Starts just after the watched slot, wraps round and tries the watched slot itself last:
        // with 8 slots and 6 watched, the order is 7, 0, 1 and so on up to 6.
        for (int i = 0; i < count; ++i) {
            const int candidate = ((from + i + 1) % count + count) % count;
            if (IsCandidate(candidate)) return candidate;
        }
    }
    // With no candidate the present target stays, or the slot itself is returned when it watches
    // nobody.
    return watched == -1 ? slot : watched;
}

int NextSpectateTargetOnTeam(int slot, int team) {
    // With a count of 0 the loop is skipped, so the modulo never divides by zero, and the result
    // is -1.
    const int count = NetGetSlotCount();
    for (int i = 0; i < count; ++i) {
        const int candidate = ((slot + i + 1) % count + count) % count;
        if (IsCandidate(candidate) && UnitTeam(candidate) == team) return candidate;
    }
    return -1;
}

// Moves spectators on when their target has no unit or bit 0 of their buttons is down. The
// callback may be null, which leaves only the lost unit as a reason.
void UpdateSpectators(uint32_t (*buttons)(int slot)) {
    const int count = NetGetSlotCount();
    for (int slot = 0; slot < count && slot < kNetPlayerSlots; ++slot) {
        NetPlayer& p = GetNetPlayer(slot);
        if (p.spectatedSlot_ == -1) continue;
        const bool pressed = buttons != nullptr && (buttons(slot) & 1u) != 0;
        if (!HasUnit(p.spectatedSlot_) || pressed) {
            // Works as a latch: after a switch nothing more happens until one pass finds the
            // target with a unit and the button up. A held button therefore advances one player,
            // not one per update.
            if (p.spectatePending_) continue;
            const int target = p.spectateOwnTeam_ ? NextSpectateTargetOnTeam(p.spectatedSlot_, UnitTeam(slot))
                                                  : NextSpectateTarget(slot);
            // If the search finds nobody new, the latch stays open and the search runs again on
            // the next update.
            if (target != p.spectatedSlot_ && ValidSlot(target)) {
                SetSpectatedSlot(slot, target);
                p.spectatePending_ = true;
            }
        } else {
            p.spectatePending_ = false;
        }
    }
}

void FixCharacterSlots() {
    if (s_hooks.characterSlot == nullptr || s_hooks.joinNetSlot == nullptr) return;
    const int count = NetGetSlotCount();
    for (int slot = 0; slot < count && slot < kNetPlayerSlots; ++slot) {
        if (!IsPlayerSlotInUse(slot, false) || IsSpectating(slot)) continue;
        // Rejoins a slot whose character reports a different player index. kNoNetCharacter is left
        // alone, as there is no character to correct.
        const int carried = s_hooks.characterSlot(slot);
        if (carried != kNoNetCharacter && carried != slot) s_hooks.joinNetSlot(slot);
    }
}

void RetargetView(int slot, int target) {
    const int current = GetSpectatedSlot(slot);
    // Applies only to a slot that already spectates and is given a different valid target. The
    // spectated slot itself is not changed here.
    if (!ValidSlot(current) || !ValidSlot(target) || target == current) return;
    const PlayerView* own = GetPlayerView(slot);
    const PlayerView* watched = GetPlayerView(target);
    if (own == nullptr || watched == nullptr || watched->GetTarget() == nullptr) return;
    if (own->GetTarget() != watched->GetTarget()) watched->GetTarget()->BecomeViewOf(slot);
}

void NetRefreshSpectatorTarget(int32_t player) {
    if (!ValidSlot(player) || !IsNetParticipant() || IsNetClientViewActive()) return;
    const int count = NetGetSlotCount();
    for (int slot = 0; slot < count && slot < kNetPlayerSlots; ++slot) {
        const NetPlayer& p = GetNetPlayer(slot);
        // Touches only those who watch this player and are limited to their own team. When the
        // player's team no longer matches theirs, they move to the next teammate, or stay if there
        // is none.
        if (slot == player || p.spectatedSlot_ != player || !p.spectateOwnTeam_) continue;
        const int team = UnitTeam(slot);
        if (UnitTeam(player) == team) continue;
        const int target = NextSpectateTargetOnTeam(player, team);
        if (ValidSlot(target)) SetSpectatedSlot(slot, target);
    }
}

void SpectateNextOnTeam(int slot) {
    if (!ValidSlot(slot) || !IsNetParticipant() || IsNetClientViewActive()) return;
    const int target = NextSpectateTargetOnTeam(slot, UnitTeam(slot));
    if (target != -1) SetSpectatedSlot(slot, target);
}

void WriteSpectatorTable(BitStream& stream) {
    for (int slot = 0; slot < kNetPlayerSlots; ++slot)
        stream.WriteBits(static_cast<uint32_t>(GetNetPlayer(slot).spectatedSlot_ + 1), 6);
}

void ReadSpectatorTable(BitStream& stream) {
    // Goes through all slots in the writer's order, 64 times 6 bits, or 384 bits in total. The
    // value goes straight into the record, so the spectating hook is not called.
    for (int slot = 0; slot < kNetPlayerSlots; ++slot)
        GetNetPlayer(slot).spectatedSlot_ = static_cast<int>(stream.ReadBits(6)) - 1;
}

// ---------------------------------------------------------------------------
// Pre-game countdown
// ---------------------------------------------------------------------------

bool IsPreGameCountdownActive() { return s_countdownActive; }

void SetPreGameCountdown(bool on) {
    s_countdownActive = on;
    if (on) s_countdownStart = CountdownNow();
    else s_countdownStop = CountdownNow();
}

// Runs where the game is hosted; a client view gets the active flag and the remaining time from
// ReadPreGameCountdown instead.
void UpdatePreGameCountdown() {
    if (!IsNetworkGame() || IsNetClientViewActive() || !s_countdownActive) return;
    const float elapsedSeconds = CountdownNow() - s_countdownStart;
    // Capped before the cast, since converting a float beyond the int range is undefined.
    const int elapsed = elapsedSeconds >= 2147483647.0f ? 2147483647 : static_cast<int>(elapsedSeconds);
    // The comparison is strict on whole seconds: with 45 set, second 45 still shows 0 remaining
    // and the countdown ends at 46.
    if (s_preGameTime < elapsed) {
        const int count = NetGetSlotCount();
        for (int slot = 0; slot < count && slot < kNetPlayerSlots; ++slot)
            if (IsPlayerSlotInUse(slot, false) && HasUnit(slot) && s_hooks.releaseUnit != nullptr)
                s_hooks.releaseUnit(slot);
        SetPreGameCountdown(false);
        // Starts the short period in which HasPreGameJustEnded is true.
        s_endTick = s_hostTick;
    } else {
        s_remaining = s_preGameTime - elapsed;
    }
}

void NetHostPerPlayerUpdates() {
    // Passes each slot's button word; a slot without an input record counts as pressing nothing.
    UpdateSpectators([](int slot) -> uint32_t {
        const ControlRecord* in = GetPlayerInput(slot);
        return in != nullptr ? in->bits : 0u;
    });
    // A dedicated host's first input record, else local player 0's.
    const bool dedicatedHost = IsNetworkGame() && IsNetParticipant() && IsDedicatedServer();
    const ControlRecord* in = GetPlayerInput(dedicatedHost ? 0 : GetLocalPlayerSlot(0));
    if (in != nullptr && IsPreGameCountdownActive()) SkipPreGameCountdownIfReady(in->bits);
}

void NetHostCheckTiming() { UpdatePreGameCountdown(); }

void WritePreGameCountdown(BitStream& stream) {
    stream.WriteBool(s_countdownActive);
    // Clamped to what 10 bits can hold, so a longer time is sent as 1023 instead of wrapping to a
    // small number.
    const int remaining = s_remaining < 0 ? 0 : s_remaining > 1023 ? 1023 : s_remaining;
    stream.WriteBits(static_cast<uint32_t>(remaining), 10);
}

void ReadPreGameCountdown(BitStream& stream) {
    s_countdownActive = stream.ReadBool();
    s_remaining = static_cast<int>(stream.ReadBits(10));
}

int GetPreGameRemaining() { return s_remaining; }
int GetPreGameTime() { return s_preGameTime; }
void SetPreGameTime(int seconds) { s_preGameTime = seconds; }

bool HasPreGameJustEnded() {
    // True for 11 host ticks: an end at tick 200 covers ticks 200 to 210.
    return s_endTick >= 0 && static_cast<int64_t>(s_hostTick) < s_endTick + 11;
}

void SkipPreGameCountdownIfReady(uint32_t firstButtonWord) {
    // Moves the start back instead of ending the countdown here, so the next
    // UpdatePreGameCountdown does its normal release of units. With 45 seconds the start becomes
    // -46, which makes the elapsed time at least 46.
    if ((firstButtonWord & 8u) != 0) s_countdownStart = -static_cast<float>(s_preGameTime) - 1.0f;
}

// A load in progress blocks the start everywhere. After that the host decides from its tick and
// player count, and a client waits until it has heard a host tick.
bool MayGameStart() {
    if (NetHasLoadGame()) return false;
    if (IsNetParticipant() && !IsNetClientViewActive()) {
        // A host whose tick has advanced is already running, so a player leaving later cannot hold
        // the game back.
        if (s_hostTick > 0) return true;
        int inUse = 0;
        for (int slot = 0; slot < kNetPlayerSlots; ++slot)
            if (((s_hostMask | s_clientMask) & Bit(slot)) != 0) ++inUse;
        if (inUse < s_minimumPlayers) return false;
        if (s_noCountdown) return true;
        SetPreGameCountdown(true);
        return true;
    }
    return NetGetLastHostTickHeard() != 0;
}

// Negative times become 0, because a stored value below 0 means that none was recorded.
void NetRecordEndWaitTime(float seconds) { s_endWaitTime = seconds >= 0.0f ? seconds : 0.0f; }

bool GetNetEndWaitTime(float* seconds) {
    if (s_endWaitTime < 0.0f) return false;
    if (seconds != nullptr) *seconds = s_endWaitTime;
    return true;
}

bool AreAllPlayersReady() {
    if (!IsNetGameActive()) return true;
    if (GetAmHost()) {
        // The time is taken on the first call only, even if players are not ready yet.
        // NetResetPlayerTable allows it again.
        if (!s_allReadyTimeTaken) {
            s_allReadyTimeTaken = true;
            NetRecordEndWaitTime(GetNetTime());
        }
        const int count = NetGetSlotCount();
        for (int slot = 0; slot < count && slot < kNetPlayerSlots; ++slot)
            if (!IsPlayerSlotInUse(slot, false) && NetIsPeerActive(slot)) return false;
        return NetTeamSelectionHostComplete();
    }
    return NetTeamSelectionClientComplete();
}

bool HasLoadFinished() {
    if (IsNetParticipant()) return true;
    return NetHasLoadGame() ? NetLoadGameComplete() : true;
}

bool IsNetStartupDelayOver() {
    if (!IsNetworkGame()) return true;
    // The first call starts the wait, 6 seconds for a participant and 3 for a client, and later
    // calls compare with that same deadline. The result of that first call is therefore false in a
    // network game.
    if (s_startupDeadline < 0.0f) s_startupDeadline = GetNetTime() + (IsNetParticipant() ? 6.0f : 3.0f);
    return GetNetTime() > s_startupDeadline;
}

int GetMinimumPlayerCount() { return s_minimumPlayers; }

void SetMinimumPlayerCount(int count) { s_minimumPlayers = count; }
void SetNoCountdown(bool on) { s_noCountdown = on; }

// ---------------------------------------------------------------------------
// Object tables
// ---------------------------------------------------------------------------

NetObjectTable* NetAllocObjectTable() {
    // Takes the head of the free list when there is one. The table is reset to its defaults below
    // in either case, so nothing from its last use remains.
    NetObjectTable* t = s_freeTables;
    if (t != nullptr) {
        s_freeTables = t->link;
    } else {
        // The free list outlives level loads: tables come from the application heap.
        const int previous = MemHeapSelect(kHeapApplication);
        t = new NetObjectTable;
        // The earlier heap has to be selected again, or later allocations by the caller would land
        // in the application heap.
        MemHeapSelect(previous);
    }
    *t = NetObjectTable{};
    return t;
}

// A table owns the object states in its entries, so they are freed with it. The table itself is
// kept for reuse, and the caller must drop its pointer because the next allocation may hand it out
// again.
void NetFreeObjectTable(NetObjectTable* table) {
    if (table == nullptr) return;
    for (void*& entry : table->entries) {
        if (entry != nullptr) FreeNetObjState(entry);
        entry = nullptr;
    }
    table->link = s_freeTables;
    s_freeTables = table;
}

int NetObjectTablesFree() {
    int n = 0;
    for (NetObjectTable* t = s_freeTables; t != nullptr; t = t->link) ++n;
    return n;
}

void WriteObjectTableIds(BitStream& stream, int slot) {
    const NetPlayer& p = GetNetPlayer(slot);
    const int32_t current = p.currentObjects_ ? p.currentObjects_->id : -1;
    const int32_t previous = p.previousObjects_ ? p.previousObjects_->id : -1;
    WriteTickCode(stream, current);
    WriteTickCode(stream, previous);
    // Records whether the previous table belongs to the current host tick, for
    // GetObjectTableBaselineMatches.
    s_baselineMatches = previous == static_cast<int32_t>(s_hostTick);
}

void ReadObjectTableIds(BitStream& stream, int slot) {
    NetPlayer& p = GetNetPlayer(slot);
    const int32_t a = ReadTickCode(stream);
    const int32_t b = ReadTickCode(stream);
    const int32_t current = p.currentObjects_ ? p.currentObjects_->id : -1;
    // The sender has moved on from the table held as current. For example, with 90 current and 95
    // previous, a received 95 frees table 90, makes 95 current and adds an empty previous table.
    if (a != current) {
        NetFreeObjectTable(p.currentObjects_);
        p.currentObjects_ = p.previousObjects_;
        p.previousObjects_ = NetAllocObjectTable();
    }
    // The sender's previous table is for the very host tick heard last, so it is acknowledged with
    // mode 1 and the local previous table takes that id.
    if (b != -1 && static_cast<uint32_t>(b) == NetGetLastHostTickHeard()) {
        s_baselineMatches = true;
        p.tableAckMode_ = 1;
        p.tableAckTick_ = b;
        if (p.previousObjects_) p.previousObjects_->id = b;
    } else {
        s_baselineMatches = false;
        if (b == -1) {
            p.tableAckMode_ = 0;
        } else if (p.tableAckMode_ != 1 || b != p.tableAckTick_) {
            p.tableAckMode_ = 2;
            p.tableAckTick_ = b;
        }
    }
}

bool GetObjectTableBaselineMatches() { return s_baselineMatches; }

void WriteOptionalTick(BitStream& stream, int mode, int32_t tick) {
    stream.WriteBool(mode == 1);
    // Mode 0 is sent as -1 with the flag off, which is how ReadOptionalTick tells it from mode 2.
    WriteTickCode(stream, mode != 0 ? tick : -1);
}

void ReadOptionalTick(BitStream& stream, int* mode, int32_t* tick) {
    const bool one = stream.ReadBool();
    const int32_t t = ReadTickCode(stream);
    if (one) {
        *mode = 1;
        *tick = t;
    } else if (t == -1) {
        *mode = 0;
        *tick = -1;
    } else {
        *mode = 2;
        *tick = t;
    }
}

// Returns the received mode when its tick equals the given one, else 0. Both fields are read
// before any return, so the stream position stays right on a mismatch.
int MatchOptionalTick(BitStream& stream, int32_t tick) {
    const bool one = stream.ReadBool();
    const int32_t t = ReadTickCode(stream);
    if (one) return t == tick ? 1 : 0;
    // The test for -1 keeps an absent tick from matching when the caller also passes -1.
    return t != -1 && t == tick ? 2 : 0;
}

// ---------------------------------------------------------------------------
// Error pop-up and file heap
// ---------------------------------------------------------------------------

bool HasNetErrorPending() {
    if (!IsNetGameActive()) return false;
    const char* net = nullptr;
    const char* join = nullptr;
    GetNetErrorText(&net);
    GetJoinErrorText(&join);
    return net != nullptr || join != nullptr;
}

void ShowNetErrorStep() { ShowNetErrorBox(); }

bool IsFileHeapOptionSet() { return GetNetNearObjectsMode() != 0; }

// ---------------------------------------------------------------------------
// Small operations
// ---------------------------------------------------------------------------

bool IsNearLocalPlayer(const Vector3& position) {
    for (const Vector3& local : s_localPositions) {
        const float dx = position.x - local.x;
        const float dz = position.z - local.z;
        // Tests a square reaching 100 units along x and z and ignores height. A point 99 away on
        // both axes is near, although it is about 140 away in a straight line.
        if (dx * dx < 10000.0f && dz * dz < 10000.0f) return true;
    }
    return false;
}

void SetLocalPosition(int local, const Vector3& position) {
    if (local == 0 || local == 1) s_localPositions[local] = position;
}

// Swaps the random seed for the client's; RestoreHostAiSeed swaps it back and keeps the client's
// progress. Calls must alternate, since saving twice in a row would overwrite the host's seed with
// the client's.
void SaveHostAiSeed() {
    s_hostAiSeed = GetAiRandomSeed();
    SetAiRandomSeed(s_clientAiSeed);
}

void RestoreHostAiSeed() {
    s_clientAiSeed = GetAiRandomSeed();
    SetAiRandomSeed(s_hostAiSeed);
}

bool GetSlotVisibleFlag(int slot) {
    // A query before any flags were set makes every slot visible first.
    if (!s_visibleSet) SetSlotVisibleFlags(1);
    return ValidSlot(slot) && s_visible[slot] != 0;
}

void SetSlotVisibleFlags(uint8_t value) {
    std::memset(s_visible, value, sizeof s_visible);
    s_visibleSet = true;
}

uint32_t GetLocalNetTick() { return s_localTick; }
void SetLocalNetTick(uint32_t tick) { s_localTick = tick; }
uint32_t GetNetHostTick() { return s_hostTick; }
void SetNetHostTick(uint32_t tick) { s_hostTick = tick; }

// Each record is added even if its key is known; only the key list skips duplicates. Three records
// with two different keys give a record count of 3 and a key count of 2. A null record or a full
// registry returns false and leaves the record with the caller.
bool RegisterStaticNetObject(StaticNetObjectRecord* record, uint32_t key) {
    if (record == nullptr || s_staticCount >= kStaticRegistryCapacity) return false;
    bool known = false;
    for (int i = 0; i < s_staticKeyCount; ++i)
        if (s_staticKeys[i] == key) known = true;
    if (!known) s_staticKeys[s_staticKeyCount++] = key;
    record->key = key;
    record->listPosition = s_staticCount;
    // Indices start at 64, above the slot numbers 0 to 63, so the third record gets 66.
    record->twinNetIndex = s_staticCount + 64;
    s_static[s_staticCount++] = record;
    return true;
}

int GetStaticNetObjectCount() { return s_staticCount; }
int GetStaticNetObjectKeyCount() { return s_staticKeyCount; }

void ClearStaticNetObjects() {
    // The registry owns what it accepted, so records must come from new and must not be deleted
    // elsewhere.
    for (int i = 0; i < s_staticCount; ++i) delete s_static[i];
    s_staticCount = 0;
    s_staticKeyCount = 0;
}

// Resets every slot record and the shared ticks, times and positions. A mission load keeps the
// client mask so the connected players stay known. The host and previous masks, the teams flag and
// the static registry are not touched here.
void NetResetPlayerTable(bool missionLoad) {
    for (int slot = 0; slot < kNetPlayerSlots; ++slot) GetNetPlayer(slot).ResetForLoad(missionLoad);
    s_localTick = 0;
    s_hostTick = 0;
    s_endTick = -1;
    s_allReadyTimeTaken = false;
    s_endWaitTime = -1.0f;
    for (Vector3& p : s_localPositions) p = Vector3(0.0f, 0.0f, 0.0f);
    // Makes the next IsNetStartupDelayOver call start a fresh wait.
    s_startupDeadline = -1.0f;
    if (!missionLoad) s_clientMask = 0;
}
