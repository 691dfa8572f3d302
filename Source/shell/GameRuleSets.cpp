// The game-rule set tables and their choice.
#include "Source/shell/GameRuleSets.h"

#include "Source/core/MissionSession.h"
#include "Source/net/NetCharacterServices.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/shell/NetGameSettingsServices.h"
#include "Source/shell/ShellServices.h"
#include "base/NameHash.h"

namespace {

// Keeps bot counts, hero rules and mode limits for four rule sets and moves them in and out of the
// running session. SelectRuleSet does the exchange: it settles undecided bot counts, stores the
// session's settings under the set being left, loads the chosen set and adjusts the campaign,
// metagame and side flags. GetRuleSetValue and SetRuleSetValue then work on the row that s_current
// points to.
constexpr const char* kNames[kRuleSetCount] = {"instantaction", "mp", "campaign", "metagame"};
constexpr int kValueCount = static_cast<int>(RuleSetValue::Count);
// The mode bot counts are the first four RuleSetValue entries, so one comparison tells them from
// the limits; another bot count has to go before CtfCaptureLimit and raise this number.
constexpr int kModeBots = 4;
constexpr int kHeroRules = 6;
// Same order as the columns of Tables::hero, because saving and loading pair the two by index.
constexpr NetGameSetting kHeroSettings[kHeroRules] = {NetGameSetting::HeroUnlock,  NetGameSetting::HeroUnlockValue,
                                                      NetGameSetting::HeroTeam,    NetGameSetting::HeroPlayer,
                                                      NetGameSetting::HeroRespawn, NetGameSetting::HeroRespawnValue};

struct Tables {
    int32_t bots[kRuleSetCount];
    uint8_t heroes[kRuleSetCount];
    int32_t hero[kRuleSetCount][kHeroRules];  // unlock, unlock value, team, player, respawn, respawn value
    // One row more than there are sets: kNoRuleSet (4) is a real row here, while the arrays above
    // accept only 0 to 3.
    int32_t values[kRuleSetCount + 1][kValueCount];
};

// A bot count of -1 means undecided; SelectRuleSet replaces it with the running count.
constexpr Tables kStartTables = {
    {-1, -1, 16, 16},
    {1, 1, 1, 0},
    {{3, 10, 3, 1, 2, 90}, {3, 10, 3, 1, 2, 90}, {7, 1, 3, 1, 1, -1}, {1, 1, 3, 1, 1, -1}},
    {{-1, -1, -1, -1, 5, 5, 50, 180, 100, 100, 0, 0},
     {-1, -1, -1, -1, 5, 5, 50, 180, 100, 100, 0, 0},
     {-1, -1, -1, -1, 5, 5, 50, 180, 100, 100, 0, 0},
     {-1, -1, -1, -1, 5, 5, 50, 180, 100, 100, 0, 0},
     {-1, -1, -1, -1, 5, 5, 50, 180, 100, 100, 0, 0}},
};

Tables s_tables = kStartTables;
int s_current = kNoRuleSet;
bool s_metagameRules = false;

// A negative value would pass too, so callers check ValidValue first.
bool IsModeBots(RuleSetValue value) { return static_cast<int>(value) < kModeBots; }
bool ValidValue(RuleSetValue value) {
    const int i = static_cast<int>(value);
    return i >= 0 && i < kValueCount;
}

}  // namespace

int FindRuleSet(const char* name) {
    if (name == nullptr) return -1;
    static const uint32_t hashes[kRuleSetCount] = {HashName(kNames[0]), HashName(kNames[1]), HashName(kNames[2]),
                                                   HashName(kNames[3])};
    const uint32_t hash = HashName(name);
    for (int i = 0; i < kRuleSetCount; ++i)
        if (hashes[i] == hash) return i;
    return -1;
}

const char* GetRuleSetName(int index) { return index >= 0 && index < kRuleSetCount ? kNames[index] : ""; }

int GetCurrentRuleSet() { return s_current; }

void SelectRuleSet(int index) {
    const int32_t running = GetSessionBotCount();
    for (int set = 0; set < kRuleSetCount; ++set) {
        // With 12 bots running, a first choice of "campaign" fixes the undecided counts at 12
        // before the session itself goes to 16.
        if (s_tables.bots[set] == -1) s_tables.bots[set] = running;
        for (int mode = 0; mode < kModeBots; ++mode)
            if (s_tables.values[set][mode] == -1) s_tables.values[set][mode] = running;
    }
    // Must come before the load below, which overwrites the session settings saved here. Sets 2
    // and 3 are not saved, so they load their table figures again each time.
    if (s_current == 0 || s_current == 1) {
        s_tables.bots[s_current] = running;
        s_tables.heroes[s_current] = AreHeroesEnabled() ? 1 : 0;
        for (int r = 0; r < kHeroRules; ++r) s_tables.hero[s_current][r] = GetNetGameSetting(kHeroSettings[r]);
    }
    if (index >= 0 && index < kRuleSetCount) {
        SetSessionBotCount(s_tables.bots[index]);
        SetHeroesEnabled(s_tables.heroes[index] != 0);
        for (int r = 0; r < kHeroRules; ++r) SetNetGameSetting(kHeroSettings[r], s_tables.hero[index][r]);
    }
    s_current = index >= 0 && index < kRuleSetCount ? index : kNoRuleSet;
    switch (s_current) {
    case 0:
        SetCanSwitchSides(true);
        SetCampaignFlag(false);
        s_metagameRules = false;
        break;
    case 1:
        SetCampaignFlag(false);
        s_metagameRules = false;
        break;
    case 2:
        SetCampaignFlag(true);
        s_metagameRules = false;
        SetCanSwitchSides(false);
        break;
    case 3:
        s_metagameRules = true;
        SetCampaignFlag(false);
        SetCanSwitchSides(false);
        break;
    // With no set chosen, the flags stay as the previous set left them.
    default:
        break;
    }
}

int32_t GetRuleSetValue(RuleSetValue value) {
    if (!ValidValue(value)) return 0;
    if (IsModeBots(value) && s_current == kNoRuleSet) return GetSessionBotCount();
    const int32_t v = s_tables.values[s_current][static_cast<int>(value)];
    // SetRuleSetValue can store -1 again; it then reads as the running count until the next
    // SelectRuleSet fixes it.
    return IsModeBots(value) && v == -1 ? GetSessionBotCount() : v;
}

void SetRuleSetValue(RuleSetValue value, int32_t v) {
    if (!ValidValue(value) || (IsModeBots(value) && s_current == kNoRuleSet)) return;
    s_tables.values[s_current][static_cast<int>(value)] = v;
}

void SetMetagameRulesFlag(bool on) { s_metagameRules = on; }
void SetMetagameSession(bool metagame) { SetMetagameRulesFlag(metagame); }
bool GetMetagameRulesFlag() { return s_metagameRules; }

void ResetRuleSets() {
    s_tables = kStartTables;
    s_current = kNoRuleSet;
    s_metagameRules = false;
}
