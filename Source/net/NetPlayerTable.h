// The session's 64 player slots: which slots this machine plays, which are
// connected, team order, spectating, the host's pre-game countdown, the pool
// of per-player object tables, the optional-tick field and the static net
// object registry. Slot i is also peer i of the transport.
//
//   NetSetLocalSlot(0, 0);                    // local player 0 plays slot 0
//   if (IsPlayerSlotInUse(3, false)) ...
//   SetSpectatedSlot(2, 5);                   // slot 2 watches slot 5
//
// Main thread only. Queries on slots outside 0-63 return -1 or false.
#pragma once

#include <cstdint>

#include "platform/d3d9/D3DXMath.h"

class BitStream;
class Character;

constexpr int kNetPlayerSlots = 64;

// A replication snapshot table: 64 object references, a link and an id (the
// host tick it was filled at, -1 when fresh).
struct NetObjectTable {
    void* entries[64] = {};
    NetObjectTable* link = nullptr;
    int32_t id = -1;
};

// What the player table asks of the game's characters (slot -> unit). It
// starts with the game's characters and player views; tests install their own
// (a null hook does nothing).
constexpr int kNoNetCharacter = -2;
struct NetCharacterHooks {
    // The slot's character is active and controls an object.
    bool (*hasControlledUnit)(int slot) = nullptr;
    // The team of the slot's character, 0 when none.
    int (*characterTeam)(int slot) = nullptr;
    // The slot number the slot's character record carries (-1: a bot's), kNoNetCharacter without a record.
    int (*characterSlot)(int slot) = nullptr;
    // Sets the slot's character up again for this slot.
    void (*joinNetSlot)(int slot) = nullptr;
    // The slot has a player view: its spectating flag.
    void (*setViewSpectating)(int slot, bool spectating) = nullptr;
    // Releases the slot's controlled object for play at the end of the countdown.
    void (*releaseUnit)(int slot) = nullptr;
};
void SetNetCharacterHooks(const NetCharacterHooks& hooks);
// Back to the game's characters (the hooks the table starts with).
void RestoreNetCharacterHooks();

// Local players.
int GetLocalPlayerSlot(int local);
int NetGetLocalSlot(int local);
int* NetGetLocalSlotRef(int local);
void NetSetLocalSlot(int local, int slot);
int GetLocalPlayerIndex(int slot);
int NetGetLocalIndexOfSlot(int slot);
int GetLocalPlayerCount();
void SetLocalPlayerCount(int count);
// The active character of local player i's slot; null when i is not below the count.
Character* GetLocalPlayerCharacter(int local);
bool IsSameMachine(int a, int b);
int GetMachineSlot(int slot, int i);
int GetPartnerSlot(int slot, int i);
int GetPrimarySlot(int slot);

// Slots and identity.
bool IsPlayerSlotInUse(int slot, bool useClientMask = false);
bool IsSlotInHostMask(int slot);
void SetConnectedPlayersMask(uint64_t hostMask, uint64_t clientMask);
uint64_t GetHostConnectedMask();
uint64_t GetClientConnectedMask();
uint64_t GetPreviousConnectedMask();
void SetPreviousConnectedMask(uint64_t mask);
const char* GetNetPlayerName(int slot);
// Stores a network name: at most 31 bytes, cut at a character boundary of its UTF-8.
void SetNetPlayerName(int slot, const char* name);
uint64_t GetPlayerOnlineId(int slot);
void SetPlayerOnlineId(int slot, uint64_t id);
int FindPlayerByOnlineId(uint64_t id);
void GetPlayerTransferStats(int slot, uint32_t* updates, uint32_t* missed, uint32_t* lossPercent);
uint32_t GetPlayerHostTickHeard(int slot);
void StampPlayerSpawnTick(int slot);
bool HasClientSeenSpawn(int slot);

// Teams.
int GetNetPlayerTeam(int slot);
void SetNetPlayerTeam(int slot, int team);
void ForceHumansOntoTeam1Flag(bool on);
bool GetForceHumansOntoTeam1Flag();
void AddToTeamOrder(int slot);
void RemoveFromTeamOrder(int slot);
int GetTeamOrder(int slot);

// Spectating.
void SetSpectatedSlot(int slot, int target);
int GetSpectatedSlot(int slot);
bool IsSpectating(int slot);
void SetSpectateOwnTeam(int slot, bool on);
bool GetSpectateOwnTeam(int slot);
int NextSpectateTarget(int slot);
int NextSpectateTargetOnTeam(int slot, int team);
// Each frame; buttons(slot) gives the spectator's first button word (null: none pressed).
void UpdateSpectators(uint32_t (*buttons)(int slot) = nullptr);
// End of the client receive step: a slot in play whose character record
// carries another slot (or a bot) is set up again for its own slot.
void FixCharacterSlots();
// When the slot watches a valid slot other than `target` and the two slots'
// views follow different trackables, the slot's view follows the target's.
void RetargetView(int slot, int target);
// Host side outside the client view: the slot watches the next live slot of its own team.
void SpectateNextOnTeam(int slot);
void WriteSpectatorTable(BitStream& stream);
void ReadSpectatorTable(BitStream& stream);

// Pre-game countdown (host).
bool IsPreGameCountdownActive();
void SetPreGameCountdown(bool on);
void UpdatePreGameCountdown();
void WritePreGameCountdown(BitStream& stream);
void ReadPreGameCountdown(BitStream& stream);
int GetPreGameRemaining();
int GetPreGameTime();
void SetPreGameTime(int seconds);
bool HasPreGameJustEnded();
void SkipPreGameCountdownIfReady(uint32_t firstButtonWord);
bool MayGameStart();
bool AreAllPlayersReady();
bool HasLoadFinished();
bool IsNetStartupDelayOver();
// The start count: the players a host side needs before the game starts (1 by default).
int GetMinimumPlayerCount();
void SetMinimumPlayerCount(int count);
void SetNoCountdown(bool on);

// Object tables.
NetObjectTable* NetAllocObjectTable();
void NetFreeObjectTable(NetObjectTable* table);
int NetObjectTablesFree();
void WriteObjectTableIds(BitStream& stream, int slot);
void ReadObjectTableIds(BitStream& stream, int slot);
// The baseline-matches flag of the last object-table ids written or read.
bool GetObjectTableBaselineMatches();

// Optional tick: 1 bit (mode = 1), then the tick (or -1) as a tick code.
void WriteOptionalTick(BitStream& stream, int mode, int32_t tick);
void ReadOptionalTick(BitStream& stream, int* mode, int32_t* tick);
int MatchOptionalTick(BitStream& stream, int32_t tick);

// What the game update asks of the error pop-up and the file layer.
// False outside an active network game; then a network or a join error is pending.
bool HasNetErrorPending();
void ShowNetErrorStep();
// The command-line flag the file layer's heap choice reads (the near-objects debug display).
bool IsFileHeapOptionSet();

// Small operations.
inline bool IsLevelPlacedKind(int kind) { return kind == 11 || kind == 15 || kind == 17 || kind == 18 || kind == 19; }
// Within 100 units on x and on z of where a local player's view was at the last game update.
bool IsNearLocalPlayer(const Vector3& position);
// Local player 0 or 1's view position (the client's game-update reader).
void SetLocalPosition(int local, const Vector3& position);
void SaveHostAiSeed();
void RestoreHostAiSeed();
bool GetSlotVisibleFlag(int slot);
void SetSlotVisibleFlags(uint8_t value);
uint32_t GetLocalNetTick();
void SetLocalNetTick(uint32_t tick);
uint32_t GetNetHostTick();
void SetNetHostTick(uint32_t tick);

// Static net object registry (level-placed objects), at most 512 keys.
struct StaticNetObjectRecord {
    uint32_t key = 0;
    int32_t listPosition = -1;
    int32_t twinNetIndex = -1;
};
// False when the registry is full.
bool RegisterStaticNetObject(StaticNetObjectRecord* record, uint32_t key);
int GetStaticNetObjectCount();
int GetStaticNetObjectKeyCount();
void ClearStaticNetObjects();

// Resets every record and mask for a level load (NetLevelLoad step 6 and the masks of step 5).
void NetResetPlayerTable(bool missionLoad);
