/*
 * Keeps one active bonus id for each of the two teams and, while its task runs, turns some of
 * those bonuses into effects: healing, turrets at command posts, a hero unlock and extra
 * reinforcements. The free functions at the end drive the single instance: create clears it, start
 * schedules the task and records the posts, stop clears and halts it, destroy frees it. SlotOf
 * picks a team's index into active_, while the other per-team arrays are indexed by team minus
 * one. Run does nothing on a multiplayer client. The turrets are owned through the handles in the
 * post entries, so the entries must be emptied before they are dropped.
 */
#include "Source/objects/BonusManager.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Source/core/GameState.h"
#include "Source/core/MissionSession.h"
#include "Source/net/NetCharacterServices.h"
#include "Source/net/NetMessageServices.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/net/NetRoles.h"
#include "Source/objects/Character.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/EntityClass.h"
#include "Source/objects/MissionRules.h"
#include "Source/objects/Team.h"
#include "Source/posts/PostClasses.h"
#include "Source/posts/PostLevelServices.h"   // the command posts
#include "Source/shell/NetGameSettingsServices.h"
#include "Source/world/RedPath.h"
#include "base/Log.h"
#include "base/MemoryPool.h"
#include "base/KeywordHash.h"
#include "base/NameHash.h"
#include "base/VectorMath.h"

namespace {

BonusManager* s_instance = nullptr;

struct BonusName {
    uint32_t id;
    const char* name;
};
constexpr BonusName kNames[] = {
    {BonusManager::kLeader, "leader"},
    {BonusManager::kSarvelTanks, "sarvel_tanks"},
    {BonusManager::kEnergyBoost, "energy_boost"},
    {BonusManager::kSabotage, "sabotage"},
    {BonusManager::kSupplies, "supplies"},
    {BonusManager::kAutoTurrets, "autoturrets"},
    {BonusManager::kGarrison, "garrison"},
    {BonusManager::kCombatShielding, "combat_shielding"},
    {BonusManager::kAdvancedBlasters, "advanced_blasters"},
    {BonusManager::kSensorArray, "sensor_array"},
    {BonusManager::kGarrisonUsedBy, "garrison_used_by"},
};
constexpr char kPrefix[] = "team_bonus_";

// Side 1 and any side without a case share the default code.
const char* SideCode(int32_t side) {
    switch (side) {
    case 2: return "ulm";
    case 3: return "arv";
    case 4: return "tav";
    default: return "oru";
    }
}

bool InRunningMission() { return GameState::GetCurrentId() == GameState::kMissionId; }

}  // namespace

BonusManager* BonusManager::Get() { return s_instance; }

BonusManager::~BonusManager() {
    for (PostEntry& e : posts_) RemoveTurrets(e);
}

// Index into active_, or -1 for a team other than 1 and 2. In a running mission with the side
// choice flag set, the team with the lower side id takes slot 0: with team 1 on side 3 and team 2
// on side 1, team 1 gets 2 - 1 = 1 and team 2 gets 0. Equal sides keep the plain order.
int32_t BonusManager::SlotOf(int32_t team) {
    if (team != 1 && team != 2) return -1;
    if (InRunningMission() && GetSideChoiceFlag()) {
        const Team* first = Team::GetByIndex(1);
        const Team* second = Team::GetByIndex(2);
        if (first != nullptr && second != nullptr && second->GetSideId() < first->GetSideId()) return 2 - team;
    }
    return team - 1;
}

// A slot holds a single id, so a new bonus replaces the last one, and switching off empties the
// slot whichever bonus is named.
void BonusManager::SetBonus(int32_t team, uint32_t bonus, bool on) {
    const int32_t slot = SlotOf(team);
    if (s_instance == nullptr || slot < 0) return;
    s_instance->active_[slot] = on ? bonus : 0u;
    // A delay still at or above zero means Run will announce the stored bonus when it expires;
    // announcing here as well would play it twice.
    if (on && bonus != 0 && InRunningMission() && s_instance->announcementDelay_ < 0.0f)
        s_instance->Announce(bonus, team);
}

// Id 0 marks an empty slot, so it never counts as active.
bool BonusManager::IsBonusActive(int32_t team, uint32_t bonus) {
    const int32_t slot = SlotOf(team);
    return s_instance != nullptr && slot >= 0 && bonus != 0 && s_instance->active_[slot] == bonus;
}

const char* BonusManager::AnnouncementName(uint32_t bonus) {
    for (const BonusName& n : kNames)
        if (n.id == bonus) return n.name;
    return nullptr;
}

uint32_t BonusManager::BonusIdOfName(const char* name) {
    if (name == nullptr) return 0;
    // The full name is hashed as it stands; sizeof counts the terminator, hence the minus one.
    if (std::strncmp(name, kPrefix, sizeof(kPrefix) - 1) == 0) return HashName(name);
    const uint32_t keyword = KeywordHash(name);
    if (keyword != HashName(name)) return keyword;   // "0x" and eight hex digits
    // A short name continues the prefix's hash, so "leader" gives the id of "team_bonus_leader".
    return HashNameContinue(name, HashName(kPrefix));
}

// Rearms the announcement delay, so bonuses set before it runs out are held back and announced
// together by Run.
void BonusManager::ClearTeamBonuses() {
    announcementDelay_ = kAnnouncementDelay;
    for (int i = 0; i < 2; ++i) {
        active_[i] = 0;
        leaderTimer_[i] = 0.0f;
        garrisonUsed_[i] = false;
        heroUnlockedByBonus_[i] = false;
    }
    for (PostEntry& e : posts_) RemoveTurrets(e);
    posts_.clear();
    posts_.shrink_to_fit();
}

// Rebuilds one entry per occupied post slot, sized by the spawn path's nodes and kept between 1
// and kMaxTurretSlots. A post without a path still gets one turret slot, filled at its host's
// matrix.
void BonusManager::RecordPosts() {
    for (PostEntry& e : posts_) RemoveTurrets(e);
    posts_.clear();
    for (int32_t slot = 0; slot < CommandPost::kMaxPosts; ++slot) {
        CommandPost* post = GetCommandPostInSlot(slot);
        if (post == nullptr) continue;
        const RedPath* path = post->GetSpawnPath();
        uint32_t nodes = path != nullptr ? path->GetNodeCount() : 1u;
        if (nodes == 0) nodes = 1;
        if (nodes > static_cast<uint32_t>(kMaxTurretSlots)) nodes = kMaxTurretSlots;
        PostEntry entry;
        entry.postSlot = slot;
        entry.turrets.resize(nodes);
        posts_.push_back(std::move(entry));
    }
    // Room for a turret on every slot of every post.
    size_t slots = 0;
    for (const PostEntry& e : posts_) slots += e.turrets.size();
    // The pool is only ever grown here; a larger capacity is left alone.
    if (MemoryPool* pool = MemoryPool::Find("EntityDefenseGridTurret"))
        if (pool->GetCapacity() < slots) pool->SetCapacity(static_cast<uint32_t>(slots));
}

int32_t BonusManager::GetTurretSlotCount(int32_t entry) const {
    return entry >= 0 && entry < GetPostEntryCount() ? static_cast<int32_t>(posts_[entry].turrets.size()) : 0;
}

GameObject* BonusManager::GetTurret(int32_t entry, int32_t slot) {
    // A bad entry index has a slot count of 0, so this one test rejects it too.
    if (slot < 0 || slot >= GetTurretSlotCount(entry)) return nullptr;
    return posts_[entry].turrets[slot].Get();
}

// Sends each team its own line, worded by whether it holds the bonus and ending in the listener's
// own side code. For "leader" held by team 2, a team 1 on side 3 gets
// "team_bonus_leader_them_arv", sent with mask 1 << 1 = 2.
void BonusManager::Announce(uint32_t bonus, int32_t team) {
    const char* name = AnnouncementName(bonus);
    const Team* teams[2] = {Team::GetByIndex(1), Team::GetByIndex(2)};
    if (name == nullptr || teams[0] == nullptr || teams[1] == nullptr) return;
    char text[128];
    for (int32_t listener = 1; listener <= 2; ++listener) {
        std::snprintf(text, sizeof(text), "%s%s%s%s", kPrefix, name, listener == team ? "_us_" : "_them_",
                      SideCode(teams[listener - 1]->GetSideId()));
        SendVoiceOverEvent(HashName(text), 1u << listener);
    }
}

bool BonusManager::Run(float dt) {
    if (IsMultiplayerClient()) return true;
    if (announcementDelay_ >= 0.0f) {
        announcementDelay_ -= dt;
        // Crossing below zero happens once: the negative value then skips this block and lets
        // SetBonus announce at once, until ClearTeamBonuses sets the delay again.
        if (announcementDelay_ < 0.0f)
            for (int32_t team = 1; team <= 2; ++team) {
                const int32_t slot = SlotOf(team);
                if (active_[slot] != 0) Announce(active_[slot], team);
            }
    }
    for (int32_t team = 1; team <= 2; ++team) {
        const uint32_t bonus = active_[SlotOf(team)];
        if (bonus == kSarvelTanks) Heal(team, dt);
        // Called with the bonus off as well, since that call is what removes turrets.
        UpdateTurrets(team, bonus == kAutoTurrets);
        if (bonus == kLeader) UpdateLeader(team, dt);
        if (bonus == kGarrison && !garrisonUsed_[team - 1]) UpdateGarrison(team);
    }
    return true;
}

void BonusManager::Heal(int32_t team, float dt) {
    const Team* t = Team::GetByIndex(team);
    if (t == nullptr) return;
    for (int32_t i = 0; i < t->GetMemberCount(); ++i) {
        const Character* c = t->GetMember(i);
        Controllable* unit = c != nullptr ? c->GetUnit() : nullptr;
        GameObject* object = unit != nullptr ? unit->GetEntity() : nullptr;
        // Units at zero health are skipped, so healing can't revive them; the negated test also
        // rejects NaN.
        if (object == nullptr || !(object->GetHealth() > 0.0f)) continue;
        const float maximum = object->GetMaxHealth();
        // One percent of the maximum per unit of dt: a maximum of 500 and a dt of 0.1 add 0.5.
        const float health = object->GetHealth() + maximum * 0.01f * dt;
        object->SetHealth(health < maximum ? health : maximum, false);
    }
}

// Matches posts by their host's current team, so a captured post follows its new owner's bonus.
// With the bonus on and the host dead, turrets are neither added nor removed.
void BonusManager::UpdateTurrets(int32_t team, bool on) {
    for (PostEntry& e : posts_) {
        CommandPost* post = GetCommandPostInSlot(e.postSlot);
        GameObject* host = post != nullptr ? post->GetHost() : nullptr;
        if (host == nullptr || host->GetTeam() != team) continue;
        if (on && host->IsAlive()) PlaceTurrets(e, post, team);
        else if (!on) RemoveTurrets(e);
    }
}

// Fills the slots that hold no turret and keeps the team's existing ones, so calling it on each
// run is cheap and replaces missing turrets.
void BonusManager::PlaceTurrets(PostEntry& entry, CommandPost* post, int32_t team) {
    const RedPath* path = post->GetSpawnPath();
    const bool onPath = path != nullptr && path->GetNodeCount() > 0;
    for (size_t i = 0; i < entry.turrets.size(); ++i) {
        KtlHandleRef<GameObject>& slot = entry.turrets[i];
        if (GameObject* turret = slot.Get()) {
            // A turret left from the post's previous owner goes now; its emptied slot is filled on
            // the next call.
            if (turret->GetTeam() != team) {
                delete turret;
                slot.Clear();
            }
            continue;
        }
        Matrix4 at;
        if (onPath && i < path->GetNodeCount()) {
            Quaternion q = path->GetNodeRotation(static_cast<uint32_t>(i));
            D3DXQuaternionNormalize(&q, &q);
            D3DXMatrixRotationQuaternion(&at, &q);
            at.Row(3) = path->GetNodePosition(static_cast<uint32_t>(i));
            // Set after the row assignment, so the translation row ends in 1 whatever the position
            // wrote there.
            at.m[3][3] = 1.0f;
        } else {
            at = post->GetHostMatrix();
        }
        slot.Set(MakeTurret(at, team));
    }
}

void BonusManager::RemoveTurrets(PostEntry& entry) {
    for (KtlHandleRef<GameObject>& slot : entry.turrets) {
        delete slot.Get();
        slot.Clear();
    }
}

// Returns null when the class is missing or of the wrong kind, or creation fails; the slot then
// stays empty and the next run tries again.
GameObject* BonusManager::MakeTurret(const Matrix4& at, int32_t team) {
    EntityClass* cls = FindEntityClass(kTurretClass);
    if (cls == nullptr || !cls->IsKindOf(EntityDefenseGridTurretClass::kTypeId)) return nullptr;
    EntityDesc desc;
    desc.placement = at;
    Entity* made = cls->CreateObject(desc);
    GameObject* object = made != nullptr ? made->AsGameObject() : nullptr;
    if (object == nullptr) {
        delete made;
        return nullptr;
    }
    // Both teams are set before Initialize runs.
    object->SetTeam(team);
    object->SetDisguiseTeam(team);
    object->Initialize();
    return object;
}

// Rewrites the hero settings on each run while the bonus is held, then unlocks the hero at most
// once until ClearTeamBonuses.
void BonusManager::UpdateLeader(int32_t team, float dt) {
    SetHeroesEnabled(true);
    SetNetGameSetting(NetGameSetting::HeroUnlock, 7);
    SetNetGameSetting(NetGameSetting::HeroUnlockValue, 5);
    SetNetGameSetting(NetGameSetting::HeroPlayer, 2);
    SetNetGameSetting(NetGameSetting::HeroTeam, 3);
    SetNetGameSetting(NetGameSetting::HeroRespawn, 2);
    SetNetGameSetting(NetGameSetting::HeroRespawnValue, 120);
    const int32_t i = team - 1;
    if (GetPendingHeroCandidate(team) >= 0 || GetDesignatedHeroCharacter(team) >= 0 || heroUnlockedByBonus_[i]) return;
    // The timer is cleared to 0, so the first positive dt takes it below zero and unlocks at once.
    leaderTimer_[i] -= dt;
    if (leaderTimer_[i] < 0.0f) {
        leaderTimer_[i] = kLeaderDelay;
        NetSetHeroUnlocked(team);
        heroUnlockedByBonus_[i] = true;
    }
}

// Tops the team up once, when its reinforcements fall to a fifth of the starting count or lower:
// from a start of 150, reaching 30 adds 30.
void BonusManager::UpdateGarrison(int32_t team) {
    Team* t = Team::GetByIndex(team);
    if (t == nullptr) return;
    const int32_t left = t->GetReinforcements();
    const int32_t start = t->GetStartingReinforcements();
    // Unlimited reinforcements never run low: the garrison stays for later.
    if (left < 0 || left == Team::kUnlimited || start < 0 || start == Team::kUnlimited) return;
    // Multiplied in 64 bits because start * 20 can overflow 32; the cap below keeps the amount
    // from equalling the unlimited marker.
    int64_t fifth = static_cast<int64_t>(start) * 20 / 100;
    if (fifth > Team::kUnlimited - 1) fifth = Team::kUnlimited - 1;
    if (left > fifth) return;
    t->AddReinforcements(static_cast<int32_t>(fifth));
    garrisonUsed_[team - 1] = true;
    Announce(kGarrisonUsedBy, team);
}

// Reuses an existing instance, stopping its task before the state is cleared.
void CreateBonusManager() {
    if (s_instance == nullptr) s_instance = new BonusManager;
    s_instance->Stop();
    s_instance->ClearTeamBonuses();
}

// Posts are recorded here, so the command posts must already be in their slots.
void StartBonusManager() {
    if (s_instance == nullptr) return;
    s_instance->Start(BonusManager::kPriority, BonusManager::kGroup);
    s_instance->RecordPosts();
}

void StopBonusManager() {
    if (s_instance == nullptr) return;
    s_instance->ClearTeamBonuses();
    s_instance->Stop();
}

// The task is stopped before deletion; the destructor removes remaining turrets, and the null
// pointer makes later static calls do nothing.
void DestroyBonusManager() {
    if (s_instance != nullptr) s_instance->Stop();
    delete s_instance;
    s_instance = nullptr;
}
