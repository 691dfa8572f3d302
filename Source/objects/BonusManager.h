// BonusManager: the team bonuses. Teams 1 and 2 each hold at most one bonus
// (by the NameHash of the script's bonus name); the soldier, weapon,
// vehicle-spawn and HUD code ask whether a bonus is active for a team.
//
//   CreateBonusManager();                                     // mission load (MissionRules.h)
//   BonusManager::SetBonus(1, BonusManager::kEnergyBoost, true);   // script "ActivateBonus"
//   if (BonusManager::IsBonusActive(team, BonusManager::kEnergyBoost)) rate *= 3;
//   DestroyBonusManager();                                    // mission unload
//
// Without a manager every query answers false and SetBonus does nothing.
// Main thread only.
#pragma once

#include <cstdint>

class BonusManager {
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

    static BonusManager* Get();   // null outside a mission

    // Teams other than 1 and 2 are ignored. On: the team's bonus becomes the
    // id (replacing any other); off: the team has no bonus.
    static void SetBonus(int32_t team, uint32_t bonus, bool on);
    // True when the team is 1 or 2 and holds that bonus (never for id 0).
    static bool IsBonusActive(int32_t team, uint32_t bonus);
    // The bonus slot of team 1 or 2 (-1 for other teams): t - 1, swapped in a
    // running side-choice mission when team 2's side id is below team 1's, so
    // that a bonus stays with its side.
    static int32_t SlotOf(int32_t team);

    // Both teams lose their bonuses.
    void ResetBonuses();

private:
    uint32_t active_[2] = {};
};
