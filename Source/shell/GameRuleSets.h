// The game-rule sets of the next game ("instantaction", "mp", "campaign",
// "metagame"): per set its bot counts, hero rules and mode limits. Choosing a
// set saves the running bot count and hero rules into the set left (the first
// two sets only) and loads the chosen set's; the shell's option scripts read
// the limits of the current set (the fifth column while none is chosen).
//
//   SelectRuleSet(FindRuleSet("campaign"));   // 16 bots, campaign flag on
//   int captures = GetRuleSetValue(RuleSetValue::CtfCaptureLimit);
//
// Main thread only.
#pragma once

#include <cstdint>

constexpr int kRuleSetCount = 4;
constexpr int kNoRuleSet = 4;

enum class RuleSetValue : int {
    ConBots = 0,
    CtfBots,
    EliBots,
    AssBots,
    CtfCaptureLimit,
    HuntTimeLimit,
    HuntScoreLimit,
    AssaultScoreLimit,
    DmMultiplier,
    ConMultiplier,
    CtfTimeLimit,
    ConTimeLimit,
    Count
};

// The set named `name` (by name hash), -1 for any other name or null.
int FindRuleSet(const char* name);
// "" for kNoRuleSet.
const char* GetRuleSetName(int index);
int GetCurrentRuleSet();
void SelectRuleSet(int index);
// A value of the current set; the mode bot counts read the running bot count while no set is chosen.
int32_t GetRuleSetValue(RuleSetValue value);
// Ignored for the mode bot counts while no set is chosen.
void SetRuleSetValue(RuleSetValue value, int32_t v);
// The metagame-rules flag the loading display reads (the campaign flag is the session's).
void SetMetagameRulesFlag(bool on);
bool GetMetagameRulesFlag();
// Tests: the tables and the current set back to their start-up state.
void ResetRuleSets();
