// BonusManager: the team bonuses. Teams 1 and 2 each hold at most one bonus
// (by the NameHash of the script's bonus name); the soldier, weapon,
// vehicle-spawn and HUD code ask whether a bonus is active for a team. While
// a mission runs it is a task that carries out the bonuses acting by
// themselves: healing, turrets at the team's command posts, the leader's
// hero and the one-time garrison, and it announces bonuses to both teams by
// voice-over ("team_bonus_" + name + "_us_"/"_them_" + the side code).
//
//   CreateBonusManager();                                     // mission load (MissionRules.h)
//   BonusManager::SetBonus(1, BonusManager::kEnergyBoost, true);   // script "ActivateBonus"
//   StartBonusManager();                                      // end of loading: the task and the post entries
//   if (BonusManager::IsBonusActive(team, BonusManager::kEnergyBoost)) rate *= 3;
//   StopBonusManager(); DestroyBonusManager();                // mission unload
//
// Without a manager every query answers false and SetBonus does nothing.
// Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "base/KtlHandleRef.h"
#include "base/Thread.h"

class CommandPost;
class GameObject;
struct Matrix4;

class BonusManager : public Thread {
public:
    static constexpr uint32_t kLeader = 0xEAC1E9D4u;             // "leader"
    static constexpr uint32_t kSarvelTanks = 0xC10B9CDCu;        // "sarvel_tanks"
    static constexpr uint32_t kEnergyBoost = 0x85AD826Du;        // "energy_boost"
    static constexpr uint32_t kSabotage = 0xD265E905u;           // "sabotage"
    static constexpr uint32_t kSupplies = 0xC81956E6u;           // "supplies"
    static constexpr uint32_t kAutoTurrets = 0xDE68CB69u;        // "autoturrets"
    static constexpr uint32_t kGarrison = 0x96F36950u;           // "garrison"
    static constexpr uint32_t kCombatShielding = 0xDDB212E1u;    // "combat_shielding"
    static constexpr uint32_t kAdvancedBlasters = 0xBB03442Eu;   // "advanced_blasters"
    static constexpr uint32_t kSensorArray = 0x56E2CE71u;        // "sensor_array"
    static constexpr uint32_t kGarrisonUsedBy = 0xD6A6E644u;     // announcement only
    static constexpr uint32_t kTurretClass = 0x07673219u;        // the defense-grid turret class's name hash
    static constexpr int32_t kMaxTurretSlots = 64;               // per post
    static constexpr float kAnnouncementDelay = 5.0f;
    static constexpr float kLeaderDelay = 120.0f;
    static constexpr int kPriority = -10;
    static constexpr int kGroup = 2;

    static BonusManager* Get();   // null outside a mission

    // Teams other than 1 and 2 are ignored. On: the team's bonus becomes the
    // id (replacing any other), announced at once in a running mission whose
    // announcement delay has run out; off: the team has no bonus.
    static void SetBonus(int32_t team, uint32_t bonus, bool on);
    // True when the team is 1 or 2 and holds that bonus (never for id 0).
    static bool IsBonusActive(int32_t team, uint32_t bonus);
    // The bonus slot of team 1 or 2 (-1 for other teams): t - 1, swapped in a
    // running side-choice mission when team 2's side id is below team 1's, so
    // that a bonus stays with its side.
    static int32_t SlotOf(int32_t team);
    // The script's bonus name to its id: "0x" and eight hex digits is the id
    // itself; a name without the "team_bonus_" prefix is read with it.
    static uint32_t BonusIdOfName(const char* name);
    // "garrison" for its id; null for an id that is no bonus.
    static const char* AnnouncementName(uint32_t bonus);

    ~BonusManager() override;

    // Both teams lose their bonuses, timers and garrison flags; the
    // announcement delay starts again; every turret is removed and the post
    // entries freed.
    void ClearTeamBonuses();
    // One entry per command post with a turret slot per node of its spawn
    // path (one without a path; at most 64), and the turret pool's capacity.
    void RecordPosts();
    // Voice-overs of the bonus for team t to both teams; nothing when the id
    // is no bonus or team 1 or 2 is missing.
    void Announce(uint32_t bonus, int32_t team);
    // The per-frame update (nothing on a multiplayer client); true.
    bool Run(float dt) override;

    // Tests: the post entries and the turret in a slot.
    int32_t GetPostEntryCount() const { return static_cast<int32_t>(posts_.size()); }
    int32_t GetTurretSlotCount(int32_t entry) const;
    GameObject* GetTurret(int32_t entry, int32_t slot);
    bool IsGarrisonUsed(int32_t team) const { return team == 1 || team == 2 ? garrisonUsed_[team - 1] : false; }
    float GetAnnouncementDelay() const { return announcementDelay_; }

private:
    struct PostEntry {
        int32_t postSlot = -1;   // the command post's table slot
        std::vector<KtlHandleRef<GameObject>> turrets;
    };

    void Heal(int32_t team, float dt);
    void UpdateTurrets(int32_t team, bool on);
    void PlaceTurrets(PostEntry& entry, CommandPost* post, int32_t team);
    void RemoveTurrets(PostEntry& entry);
    GameObject* MakeTurret(const Matrix4& at, int32_t team);
    void UpdateLeader(int32_t team, float dt);
    void UpdateGarrison(int32_t team);

    uint32_t active_[2] = {};
    std::vector<PostEntry> posts_;
    float leaderTimer_[2] = {};
    bool garrisonUsed_[2] = {};
    bool heroUnlockedByBonus_[2] = {};
    float announcementDelay_ = kAnnouncementDelay;
};
