/*
 * Sets how many characters each team gets, creates them at the end of loading and runs the timers
 * that pace respawns. Setup code stores counts and delays first; Begin then sizes the character
 * array, places players and bots through Team::AddMember, and starts the wave timers that Run
 * counts down. The host and an optional client view have their own manager, and s_current selects
 * the one that Get and Begin use. The counters in created_ steer the filling, so they are reset
 * before the first member is added. Spawn post selection reads the post table and keeps no state
 * here.
 */
#include "Source/objects/SpawnManager.h"

#include "Source/ai/AICharacterServices.h"

#include <cstdio>
#include <initializer_list>
#include <new>

#include "Source/ai/AIRandomGenerator.h"
#include "Source/core/LocalPlayerRecord.h"
#include "Source/core/MissionSession.h"
#include "Source/core/PlayerProfile.h"
#include "Source/hud/PlayerHudServices.h"
#include "Source/net/NetFriendServices.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetServices.h"
#include "Source/net/NetSpawnServices.h"
#include "Source/objects/Character.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/GameObject.h"
#include "Source/objects/Team.h"
#include "Source/posts/CommandPost.h"
#include "base/Log.h"
#include "base/MemoryPool.h"
#include "base/WideString.h"

namespace {

constexpr float kSideDelay = 15.0f;
constexpr float kSideSpacing = 0.5f;
constexpr float kLocalFirstWave = 0.1f;
constexpr float kCountdownWave = 0.5f;
constexpr float kAttractWave = 1.0f;
constexpr int32_t kTipFriendOnTeam = 31;   // a friend of the local player is on the team
constexpr int32_t kAttractWaves = 3;
constexpr int32_t kPlayerNameLength = 32;

// s_host and s_client own their managers, while s_current merely points at one of them. Whatever
// deletes a manager must therefore also move or clear s_current.
SpawnManager* s_current = nullptr;
SpawnManager* s_host = nullptr;
SpawnManager* s_client = nullptr;
bool s_noBotSpawn = false;

float DistanceSq(const Vector3& a, const Vector3& b) {
    const Vector3 d = a - b;
    return D3DXVec3LengthSq(&d);
}

// Widens byte by byte through unsigned char, so a byte above 127 does not become a negative value.
// At most capacity - 1 characters are copied, and a null text gives an empty name.
void WidenName(char16_t* out, int32_t capacity, const char* text) {
    int32_t i = 0;
    for (; text != nullptr && text[i] != 0 && i < capacity - 1; ++i) out[i] = static_cast<unsigned char>(text[i]);
    out[i] = 0;
}

}  // namespace

// Teams 1 and 2 begin with 15 seconds between waves and 0.5 between characters. The other teams
// stay at zero until SetSpawnDelay is called for them.
SpawnManager::SpawnManager() {
    for (int32_t t = 1; t <= 2; ++t) {
        spawnDelay_[t] = kSideDelay;
        spawnSpacing_[t] = kSideSpacing;
    }
    Thread::Start(0, 1);
}

SpawnManager::~SpawnManager() { Thread::Stop(); }

SpawnManager* SpawnManager::Get() { return s_current; }

void SpawnManager::SetUnitCount(int32_t team, int32_t count) {
    if (ValidTeam(team)) unitCount_[team] = count < 0 ? 0 : count;
}

void SpawnManager::SetSpawnDelay(int32_t team, float delay, float spacing) {
    if (!ValidTeam(team)) return;
    // In a network game teams 1 and 2 keep the 15 second delay whatever the caller asks for; the
    // spacing is still taken from the caller.
    spawnDelay_[team] = IsNetworkGame() && (team == 1 || team == 2) ? kSideDelay : delay;
    spawnSpacing_[team] = spacing;
}

int32_t SpawnManager::GetTotalCharacters() const {
    // The sum is 64-bit because two large counts could overflow 32 bits before the cap is applied.
    int64_t total = static_cast<int64_t>(unitCount_[1]) + unitCount_[2];
    if (IsNetworkGame()) {
        // A network game needs room for a full session even when the mission asks for less. With
        // counts 10 and 10, a player limit of 16 and 8 bots, the floor is 16 + 2 * 8 = 32, so 32
        // replaces 20. The minor teams are added on top of that afterwards.
        const int64_t floor = static_cast<int64_t>(GetSessionPlayerLimit()) + 2 * int64_t{GetSessionBotCount()};
        if (total < floor) total = floor;
    }
    for (int32_t t : {0, 3, 4, 5, 6, 7}) total += unitCount_[t];
    return total > kMaxTotal ? kMaxTotal : static_cast<int32_t>(total);
}

void SpawnManager::AddPlayerCharacter(int32_t team, int32_t playerIndex) {
    char16_t name[kPlayerNameLength] = {};
    if (IsNetworkGame()) {
        Utf8ToWide(name, GetNetPlayerName(playerIndex), kPlayerNameLength);
    } else {
        const PlayerProfile* profile = GetProfile(GetLocalPlayerIndex(playerIndex));
        const char16_t* display = profile != nullptr ? profile->GetDisplayName() : nullptr;
        if (display != nullptr && display[0] != 0) {
            // The copy stops one short of the buffer, and the zero-filled array supplies the
            // terminator.
            for (int32_t i = 0; i < kPlayerNameLength - 1 && display[i] != 0; ++i) name[i] = display[i];
        } else {
            char text[kPlayerNameLength];
            // Player indices start at 0, so index 0 is shown as "Player 1".
            std::snprintf(text, sizeof text, "Player %d", playerIndex + 1);
            WidenName(name, kPlayerNameLength, text);
        }
    }
    Team* t = Team::GetByIndex(team);
    // Leaving here keeps created_ equal to the members really added, which the filling loops in
    // BeginCharacters depend on.
    if (t == nullptr || t->AddMember(name, playerIndex) == nullptr) return;
    if (ValidTeam(team)) ++created_[team];
    // A friend of the local player playing on the team: the tool tip that says so.
    if (!IsNetworkGame() || !ToolTipsDisplay::CanShowTip(kTipFriendOnTeam)) return;
    for (int32_t i = 0; i < t->GetMemberCount(); ++i) {
        const Character* member = t->GetMember(i);
        if (member == nullptr) continue;
        // A member counts as playing once something it controls has an entity. The
        // remote-controlled object is tried first, then the vehicle, then its own unit.
        Controllable* controlled = member->GetRemoteControlled();
        if (controlled == nullptr) controlled = member->GetVehicle();
        if (controlled == nullptr) controlled = member->GetUnit();
        if (controlled != nullptr && controlled->GetEntity() != nullptr && IsPlayerOnFriendList(member->GetPlayerIndex()))
            ToolTipsDisplay::RequestTip(kTipFriendOnTeam);
    }
}

void SpawnManager::Begin() {
    if (s_current != nullptr) s_current->BeginCharacters();
}

void SpawnManager::BeginCharacters() {
    // The client view takes over the host's numbers before the total is computed, so both views
    // size their characters from the same counts.
    if (this == s_client && s_host != nullptr) {
        for (int32_t t = 0; t < kTeams; ++t) {
            unitCount_[t] = s_host->unitCount_[t];
            spawnDelay_[t] = s_host->spawnDelay_[t];
            spawnSpacing_[t] = s_host->spawnSpacing_[t];
        }
    }
    // This must come before the first AddMember, which takes its records from the array made here.
    CreateCharacters(GetTotalCharacters());
    const bool quickFirstWave = IsDemoMode() || !IsNetworkGame();
    for (int32_t t = 0; t < kTeams; ++t) {
        waveTimer_[t] = quickFirstWave ? kLocalFirstWave : spawnDelay_[t];
        spacingTimer_[t] = spawnSpacing_[t];
        waveNumber_[t] = 0;
        created_[t] = 0;
    }
    if (IsNetworkGame()) {
        const int32_t limit = GetSessionPlayerLimit();
        // One character is made for each session slot: a player where the slot is in use,
        // otherwise a bot.
        for (int32_t slot = 0; slot < limit; ++slot) {
            int32_t team = GetNetPlayerTeam(slot);
            if (team != 1 && team != 2) team = 1;   // a network team outside 1..2 is team 1
            if (created_[team] >= unitCount_[team]) {
                // 3 - team swaps the sides: 1 becomes 2 and 2 becomes 1. The new team is written
                // back so that the network layer agrees with the team the character joins.
                team = 3 - team;
                SetNetPlayerTeam(slot, team);
            }
            // Both names are drawn for each slot, even when a player takes it and neither is used.
            // MakeMemberName advances the team's name generator, so the names of later bots do not
            // depend on which slots hold players. names[0] belongs to team and names[1] to the
            // other side.
            char16_t names[2][Team::kNameLength];
            if (Team* t = Team::GetByIndex(team)) t->MakeMemberName(names[0]);
            if (Team* t = Team::GetByIndex(3 - team)) t->MakeMemberName(names[1]);
            if (IsPlayerSlotInUse(slot)) {
                AddPlayerCharacter(team, slot);
                continue;
            }
            // The bot joins the side with fewer characters, and a tie goes to team 2: 3 against 3
            // gives 2, 3 against 4 gives 1. A full side passes the bot to the other one.
            int32_t botTeam = created_[1] >= created_[2] ? 2 : 1;
            if (created_[botTeam] >= unitCount_[botTeam]) botTeam = 3 - botTeam;
            Team* t = Team::GetByIndex(botTeam);
            if (t != nullptr && t->AddMember(botTeam == team ? names[0] : names[1], -1) != nullptr) ++created_[botTeam];
        }
    } else if (!IsDemoMode()) {
        for (int32_t local = 0; local < GetLocalPlayerCount(); ++local)
            AddPlayerCharacter(LocalPlayerTeam(local), GetLocalPlayerSlot(local));
    }
    for (int32_t t = 1; t < kTeams; ++t) {
        Team* team = Team::GetByIndex(t);
        if (team == nullptr) continue;
        // Tops up the teams with bots, counting the characters added above. The loop ends at the
        // team's count or when the character array is full, and a refused AddMember breaks it,
        // since created_ would then stop growing.
        while (created_[t] < unitCount_[t] && Character::GetCount() < Character::GetCapacity()) {
            char16_t name[Team::kNameLength];
            team->MakeMemberName(name);
            if (team->AddMember(name, -1) == nullptr) break;
            ++created_[t];
        }
        if (unitCount_[t] > 0)
            SK_LOG(LOG_INFORM, "spawn manager: team %d has %d characters of %d", t, created_[t], unitCount_[t]);
    }
}

int32_t SpawnManager::LocalPlayerTeam(int32_t local) {
    const LocalPlayerRecord* record = GetLocalPlayerRecord(local);
    if (record == nullptr) return 1;
    if (GetSideChoiceFlag()) {
        // The first team of the side chosen for the player.
        const int32_t side = GetMetagameSide(local);
        // A negative side means no choice and skips the search.
        for (int32_t t = 1; t < kTeams && side >= 0; ++t)
            if (const Team* team = Team::GetByIndex(t); team != nullptr && team->GetSideId() == side) return t;
        return 1;
    }
    return record->teamChoice >= 1 && record->teamChoice < kTeams ? record->teamChoice : 1;
}

bool SpawnManager::Run(float dt) {
    int64_t supported = 0;
    const Team* locals = Team::GetByIndex(3);
    for (int32_t i = 0; i < CommandPost::kMaxPosts; ++i) {
        CommandPost* post = CommandPost::Get(i);
        GameObject* host = post != nullptr ? post->GetHost() : nullptr;
        // A post counts when team 3 is friendly to the team of the post's host; neutral and
        // hostile hosts add nothing.
        if (host == nullptr || locals == nullptr || locals->GetRelation(host->GetTeam()) <= 0) continue;
        supported += post->GetLocalAllowance();
    }
    // The sum of allowances is capped at team 3's own count: allowances of 4 + 4 with a count of 6
    // give 6.
    supportedLocalUnits_ = static_cast<int32_t>(supported > unitCount_[3] ? unitCount_[3] : supported);
    for (int32_t t = 0; t < kTeams; ++t) {
        waveTimer_[t] -= dt;
        if (waveTimer_[t] <= 0.0f) {
            if (IsPreGameCountdownActive()) {
                // Adding to the timer keeps the overshoot, so waves do not drift with the frame
                // time: a timer at -0.03 with a delay of 15 restarts at 14.97. With a delay of 0
                // it stays at or below zero, and a new wave starts on each run.
                waveTimer_[t] += kCountdownWave;
            } else if (IsDemoMode() && waveNumber_[t] < kAttractWaves) {
                // In demo mode waves 0 to 2 are followed by a one second timer; from then on the
                // team's own delay applies.
                waveTimer_[t] = kAttractWave;
            } else {
                waveTimer_[t] += spawnDelay_[t];
            }
            spacingTimer_[t] = spawnSpacing_[t];
            ++waveNumber_[t];
        }
        spacingTimer_[t] -= dt;
    }
    // The teams update after the timers, so they see this frame's wave and spacing values.
    for (int32_t t = 1; t < kTeams; ++t)
        if (Team* team = Team::GetByIndex(t)) team->Update(dt);
    return true;
}

// A human's request goes to ValidatePlayerSpawnPost, which looks for the nearest replacement. A
// bot keeps a requested post that is alive and open to its team.
CommandPost* SpawnManager::ChooseSpawnPost(CommandPost* requested, const Character* character) const {
    if (character == nullptr) return nullptr;
    if (character->IsHuman()) return ValidatePlayerSpawnPost(requested, character->GetTeamIndex());
    GameObject* host = requested != nullptr ? requested->GetHost() : nullptr;
    if (host != nullptr && host->IsAlive() && requested->IsSpawnPointFor(character->GetTeamIndex())) return requested;
    // The bot's goal chooses first (a bot without goal, or a goal without post, takes the default).
    if (CommandPost* post = AIGetSpawnPost(const_cast<Character*>(character))) return post;
    return PickDefaultSpawnPost(character->GetTeamIndex());
}

CommandPost* SpawnManager::ValidatePlayerSpawnPost(CommandPost* post, int32_t team) {
    GameObject* host = post != nullptr ? post->GetHost() : nullptr;
    if (host == nullptr) return PickDefaultSpawnPost(team);
    if (host->IsAlive() && post->IsSpawnPointFor(team)) return post;
    // The refused post has a host, so its position is known and the nearest open post can replace
    // it. Squared distances are enough for comparing, and on a tie the lower index stays. The
    // result is null when no post is open to the team.
    const Vector3 from = post->GetHostMatrix().Row(3);
    CommandPost* best = nullptr;
    float bestDistance = 0.0f;
    for (int32_t i = 0; i < CommandPost::kMaxPosts; ++i) {
        CommandPost* p = CommandPost::Get(i);
        if (p == nullptr || !p->IsSpawnPointFor(team)) continue;
        const float d = DistanceSq(p->GetHostMatrix().Row(3), from);
        if (best == nullptr || d < bestDistance) {
            best = p;
            bestDistance = d;
        }
    }
    return best;
}

CommandPost* SpawnManager::PickRandomSpawnPost(int32_t team) {
    CommandPost* posts[CommandPost::kMaxPosts];
    uint32_t n = 0;
    for (int32_t i = 0; i < CommandPost::kMaxPosts; ++i) {
        CommandPost* p = NetResolveCommandPost(CommandPost::Get(i));
        if (p != nullptr && p->IsSpawnPointFor(team)) posts[n++] = p;
    }
    // The empty case is tested first because the remainder by n needs n above zero.
    return n == 0 ? nullptr : posts[GetAIRandomGenerator().NextInt() % n];
}

void SpawnManager::SetNoBotSpawn(bool on) { s_noBotSpawn = on; }
bool SpawnManager::IsNoBotSpawn() { return s_noBotSpawn; }
int32_t SpawnManager::GetMaxBotsPerTeam() { return GetSessionBotCount(); }
void SpawnManager::SetMaxBotsPerTeam(int32_t n) { SetSessionBotCount(n); }
bool SpawnManager::IsBotLimitOverridden() { return false; }

void CreateSpawnManager() {
    delete s_host;
    // The comparison prevents a second delete when both pointers name the same manager.
    if (s_client != s_host) delete s_client;
    s_host = new (std::nothrow) SpawnManager();
    s_current = s_host;
    s_client = nullptr;
}

void CreateClientViewSpawnManager() {
    if (IsSingleWorldNet()) {
        if (s_host != nullptr) {
            // With a single world there is no separate client manager; the host's thread is
            // stopped and started again with the constructor's arguments.
            s_host->Stop();
            s_host->Thread::Start(0, 1);
        }
        return;
    }
    delete s_client;
    s_client = new (std::nothrow) SpawnManager();
}

void DestroySpawnManager() {
    if (s_client != s_host) delete s_client;
    delete s_host;
    s_current = s_host = s_client = nullptr;
    // -1 means no override: FinishTeamSetup applies values from 0 up, so an override does not
    // carry over into the next mission.
    SetNetReinforcementOverride(1, -1);
    SetNetReinforcementOverride(2, -1);
    DestroyCharacters();
}

void SelectClientViewSpawnManager() {
    if (!IsSingleWorldNet() && s_client != nullptr) s_current = s_client;
}

void SelectHostSpawnManager() {
    if (!IsSingleWorldNet()) s_current = s_host;
}

void ResizeSoldierPool() {
    if (IsMultiplayerClient() || s_current == nullptr) return;
    // Just the element count changes; the element size and growth are handed back as they were.
    if (MemoryPool* pool = MemoryPool::Find("EntitySoldier"))
        pool->SetLayout(static_cast<uint32_t>(s_current->GetTotalCharacters()), pool->GetElementSize(),
                        pool->GetGrowth());
}
