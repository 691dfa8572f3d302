#include "Source/ai/AIDifficulty.h"

#include <algorithm>
#include <cstdlib>

#include "Source/ai/AIRandomGenerator.h"
#include "Source/ai/UnitController.h"
#include "Source/ai/UnitMessage.h"
#include "Source/core/MissionSession.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/net/NetRoles.h"
#include "Source/objects/Character.h"
#include "Source/objects/DamageServices.h"
#include "Source/objects/GameObject.h"
#include "Source/objects/Team.h"

namespace {

struct State {
    int32_t index = 2;
    int32_t overrides[2][4] = {};   // [side][index]
    int32_t offsets[2] = {};        // [side]
    float eventA = 0.0f, eventB = 0.0f;
    float random = 0.0f;
    bool balanceAllowed = true;
    bool balanceEnabled = true;
    int32_t mode = 2;
};
State s_state;

int32_t ClampIndex(int32_t index) { return index >= 1 && index <= 3 ? index : 2; }

int32_t SideLevel(int32_t side, int32_t extra, bool clampTo20) {
    const int32_t s = side == AIDifficulty::kFriendly ? AIDifficulty::kFriendly : AIDifficulty::kEnemy;
    const int32_t i = ClampIndex(s_state.index);
    const int32_t base = s == AIDifficulty::kFriendly ? AIDifficulty::kFriendlyBase[i] : AIDifficulty::kEnemyBase[i];
    int64_t level = static_cast<int64_t>(s_state.overrides[s][i]) + base + s_state.offsets[s] + extra;
    if (level < 1) level = 1;
    if (clampTo20 && level > 20) level = 20;
    return level > INT32_MAX ? INT32_MAX : static_cast<int32_t>(level);
}

int32_t SideOf(UnitController* unit) {
    GameObject* o = unit != nullptr ? unit->GetControlledObject() : nullptr;
    return o != nullptr && IsLocalPlayersTeam(o->GetTeam()) ? AIDifficulty::kFriendly : AIDifficulty::kEnemy;
}

float Factor(int32_t level) { return static_cast<float>(level - 1) / 19.0f; }

}  // namespace

void AIDifficulty::Setup() {
    s_state = State{};
    s_state.index = ClampIndex(GetDifficultyLevel());
    s_state.random = AIRandomRange(0.0f, 1.0f);
    s_state.eventA = 0.0f;
    s_state.eventB = 0.0f;
}

void AIDifficulty::SetOverride(int32_t friendlyValue, int32_t enemyValue, int32_t index) {
    if (index < 1 || index > 3) return;
    s_state.overrides[kFriendly][index] = friendlyValue;
    s_state.overrides[kEnemy][index] = enemyValue;
}

void AIDifficulty::SetIndex(int32_t index) { s_state.index = ClampIndex(index); }
int32_t AIDifficulty::GetIndex() { return s_state.index; }

int32_t AIDifficulty::GetLevel(int32_t side, bool clampTo20) { return SideLevel(side, 0, clampTo20); }

int32_t AIDifficulty::GetLevel(UnitController* unit, bool clampTo20) {
    int32_t extra = 0;
    if (unit != nullptr && unit->GetAgent() != nullptr) {   // without an agent nothing answers
        UnitMessage query;
        UnitMessage::Init(query, 21);
        unit->AskAgent(query);
        extra = query.answer;
    }
    return SideLevel(SideOf(unit), extra, clampTo20);
}

float AIDifficulty::GetFactor(int32_t side, bool clampTo20) { return Factor(GetLevel(side, clampTo20)); }
float AIDifficulty::GetFactor(UnitController* unit, bool clampTo20) { return Factor(GetLevel(unit, clampTo20)); }

float AIDifficulty::Lerp(int32_t side, bool clampTo20, float low, float high) {
    return low + GetFactor(side, clampTo20) * (high - low);
}
float AIDifficulty::Lerp(UnitController* unit, bool clampTo20, float low, float high) {
    return low + GetFactor(unit, clampTo20) * (high - low);
}
float AIDifficulty::LerpCubic(UnitController* unit, float low, float high) {
    const float f = GetFactor(unit, false);
    return low + f * f * f * (high - low);
}

int32_t AIDifficulty::BalanceStep(int32_t v, int32_t threshold, int32_t divisor) {
    if (std::abs(v) <= threshold) return 0;
    const int32_t sign = v < 1 ? -1 : 1;
    return (v - threshold * sign) / (divisor > 0 ? divisor : 1);
}

void AIDifficulty::UpdateBalance() {
    s_state.index = ClampIndex(GetDifficultyLevel());
    s_state.offsets[0] = s_state.offsets[1] = 0;
    if (!s_state.balanceAllowed || !s_state.balanceEnabled) return;
    // Flag gameplay and space assault are not built: the reinforcement mode, unless a team counts above 999.
    const Team* t1 = Team::GetByIndex(1);
    const Team* t2 = Team::GetByIndex(2);
    if (t1 == nullptr || t2 == nullptr) return;
    int32_t mode = 2;
    if (t1->GetReinforcements() > 999 || t2->GetReinforcements() > 999) mode = 3;
    s_state.mode = mode;
    if (mode == 3) return;
    const bool local1 = IsLocalPlayersTeam(1), local2 = IsLocalPlayersTeam(2);
    if (local1 == local2) return;
    const Team* p = local1 ? t1 : t2;
    const Team* o = local1 ? t2 : t1;
    int32_t threshold = 15, divisor = 10;
    int32_t sp = p->GetReinforcements(), so = o->GetReinforcements();
    if (mode == 0 || mode == 1) {
        sp = p->GetPoints();
        so = o->GetPoints();
        threshold = mode == 0 ? 0 : 20;
        divisor = mode == 0 ? 1 : 10;
    }
    int32_t t = 0;
    const int32_t maxO = o->GetStartingReinforcements();
    if (o->GetReinforcements() * 4 < maxO) t = -20;
    else if (o->GetReinforcements() * 2 < maxO) t = -10;
    const int32_t v = BalanceStep(sp - t - so, threshold, divisor);
    s_state.offsets[kFriendly] = std::clamp(-v, -4, 4);
    s_state.offsets[kEnemy] = std::clamp(v, -4, 4);
    if (mode == 1) RunSpaceAssaultEvents();
}

void AIDifficulty::RunSpaceAssaultEvents() {
    if (GetMissionTime() < 30.0f) return;
    // No object is of the flyer kind yet: neither event finds its two flyers.
}

int32_t AIDifficulty::GetBalanceOffset(int32_t side) { return s_state.offsets[side == kFriendly ? 1 : 0]; }
void AIDifficulty::SetBalanceEnabled(bool on) { s_state.balanceEnabled = on; }
bool AIDifficulty::IsBalanceEnabled() { return s_state.balanceEnabled; }
void AIDifficulty::SetBalanceAllowed(bool on) { s_state.balanceAllowed = on; }

void AIDifficulty::Reset() {
    const bool enabled = s_state.balanceEnabled;
    s_state = State{};
    s_state.balanceEnabled = enabled;
}

namespace AIParam {
namespace {

enum class Who : uint8_t { Unit, Enemy, Side };
struct Row {
    float low, high;
    bool clamp;
    bool cubic;
    bool nonNegative;
    Who who;
};
constexpr Row kRows[Count] = {
    {0.0f, 1.0f, false, false, false, Who::Unit},   // BurstScale
    {0.1f, 0.9f, false, false, false, Who::Unit},   // BurstPauseSkill
    {0.1f, 0.9f, false, false, false, Who::Unit},   // PulseSkill
    {0.0f, 1.0f, false, false, false, Who::Unit},   // ChargeSkill
    {0.0f, 1.0f, true, false, false, Who::Unit},    // ChargeSkillClamped
    {0.0f, 0.7f, true, false, false, Who::Enemy},   // ThreatValue
    {-0.1f, -1.1f, false, false, false, Who::Side}, // AimErrorDecay
    {1.6f, 0.4f, false, false, true, Who::Side},    // AimErrorLimit
    {2.2f, 1.2f, false, false, true, Who::Side},    // AimErrorGainA
    {4.0f, 1.2f, false, false, true, Who::Side},    // AimErrorGainB
    {0.8f, 14.0f, false, true, false, Who::Unit},   // AimTurnRate
    {0.8f, 2.4f, false, false, false, Who::Unit},   // AimDamping
    {3.0f, 1.0f, true, false, false, Who::Unit},    // AimLagA
    {2.0f, 0.0f, true, false, false, Who::Unit},    // AimLagB
    {2.0f, 0.0f, true, false, false, Who::Enemy},   // BlastWarnDelay
    {0.0f, 0.0f, true, false, false, Who::Enemy},   // FlyerA
    {0.0f, 0.0f, true, false, false, Who::Enemy},   // FlyerB
    {0.0f, 1.5f, true, false, false, Who::Enemy},   // FlyerC
    {0.0f, 0.2f, true, false, false, Who::Enemy},   // FlyerD
    {0.5f, 1.5f, true, false, false, Who::Enemy},   // FlyerE
};

float Finish(const Row& r, float v) { return r.nonNegative ? std::max(0.0f, v) : v; }

}  // namespace

float Get(Id id, UnitController* unit) {
    if (id < 0 || id >= Count) return 0.0f;
    const Row& r = kRows[id];
    if (r.who == Who::Unit) {
        if (r.cubic) return Finish(r, AIDifficulty::LerpCubic(unit, r.low, r.high));
        return Finish(r, AIDifficulty::Lerp(unit, r.clamp, r.low, r.high));
    }
    return Finish(r, AIDifficulty::Lerp(AIDifficulty::kEnemy, r.clamp, r.low, r.high));
}

float GetForSide(Id id, int32_t side) {
    if (id < 0 || id >= Count) return 0.0f;
    const Row& r = kRows[id];
    return Finish(r, AIDifficulty::Lerp(side, r.clamp, r.low, r.high));
}

float GetFlyerRange() {
    return std::max(AIDifficulty::Lerp(AIDifficulty::kEnemy, true, 0.3f, 0.8f),
                    AIDifficulty::Lerp(AIDifficulty::kEnemy, true, 0.5f, 1.2f));
}

}  // namespace AIParam

bool IsLocalPlayersTeam(int32_t team) {
    if (IsNetworkGame()) return false;
    const Character* first = Character::GetActive(GetLocalPlayerSlot(0));
    if (first == nullptr || first->GetTeamIndex() != team) return false;
    const Character* second = GetLocalPlayerCount() > 1 ? Character::GetActive(GetLocalPlayerSlot(1)) : nullptr;
    return second == nullptr || second->GetTeamIndex() == team;
}

int32_t GetTeamAISkill(bool localPlayersTeam) {
    return AIDifficulty::GetLevel(localPlayersTeam ? AIDifficulty::kFriendly : AIDifficulty::kEnemy, false);
}
