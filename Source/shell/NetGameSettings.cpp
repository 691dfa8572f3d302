// The network game settings the mission scripts read: the reinforcement
// percentages of the current rule set and the session's hero rules.
#include "Source/shell/NetGameSettingsServices.h"

#include "Source/shell/GameRuleSets.h"

namespace {

// Sizes the array over the whole enum, so a setting's number is its index; the two multipliers
// have entries that stay unused.
constexpr int kCount = static_cast<int>(NetGameSetting::Count);
int32_t s_heroRules[kCount] = {};

bool Valid(NetGameSetting setting) {
    const int i = static_cast<int>(setting);
    return i >= 0 && i < kCount;
}

}  // namespace

// The two multipliers are read from the rule set and not kept here; other settings come from the
// local array, and an invalid one gives 0.
int32_t GetNetGameSetting(NetGameSetting setting) {
    switch (setting) {
    case NetGameSetting::ConquestMultiplier: return GetRuleSetValue(RuleSetValue::ConMultiplier);
    case NetGameSetting::DeathmatchMultiplier: return GetRuleSetValue(RuleSetValue::DmMultiplier);
    default: return Valid(setting) ? s_heroRules[static_cast<int>(setting)] : 0;
    }
}

void SetNetGameSetting(NetGameSetting setting, int32_t value) {
    switch (setting) {
    case NetGameSetting::ConquestMultiplier: SetRuleSetValue(RuleSetValue::ConMultiplier, value); break;
    case NetGameSetting::DeathmatchMultiplier: SetRuleSetValue(RuleSetValue::DmMultiplier, value); break;
    default:
        // A setting out of range is ignored, which keeps the write inside the array.
        if (Valid(setting)) s_heroRules[static_cast<int>(setting)] = value;
        break;
    }
}

// Both multipliers return to 100 percent and every hero rule to 0, its starting value.
void ResetNetGameSettings() {
    SetRuleSetValue(RuleSetValue::ConMultiplier, 100);
    SetRuleSetValue(RuleSetValue::DmMultiplier, 100);
    for (int32_t& rule : s_heroRules) rule = 0;
}
