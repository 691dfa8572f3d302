/*
 * Turns the difficulty setting into AI skill levels and those into tuning values. A level is the
 * sum of a base, an override and a balance offset, plus an agent's answer when a unit asks; Factor
 * maps it to a fraction, and the Lerp functions and the AIParam table blend between two ends with
 * it. UpdateBalance sets the offsets from the state of the match, and in assault mode also stages
 * losses out of the cameras' sight. All of this shares s_state, which Setup fills before use.
 */
#include "Source/ai/AIDifficulty.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "Source/ai/AIRandomGenerator.h"
#include "Source/ai/AIUtil.h"
#include "Source/ai/CombatHelper.h"
#include "Source/ai/UnitController.h"
#include "Source/ai/UnitMessage.h"
#include "Source/control/CameraServices.h"
#include "Source/control/ControlLevelServices.h"
#include "Source/core/MissionSession.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/net/NetRoles.h"
#include "Source/objects/Character.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/DamageDesc.h"
#include "Source/objects/DamageOwner.h"
#include "Source/objects/DamageServices.h"
#include "Source/objects/GameObject.h"
#include "Source/objects/SpaceAssault.h"
#include "Source/objects/Team.h"
#include "Source/posts/FlagItem.h"

namespace {

// Setup and Reset replace the whole state. The index runs from 1 to 3, so column 0 of overrides is
// never written.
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

// Out-of-range values fall to the middle, not to the nearest end: both 0 and 7 become 2.
int32_t ClampIndex(int32_t index) { return index >= 1 && index <= 3 ? index : 2; }

int32_t SideLevel(int32_t side, int32_t extra, bool clampTo20) {
    const int32_t s = side == AIDifficulty::kFriendly ? AIDifficulty::kFriendly : AIDifficulty::kEnemy;
    const int32_t i = ClampIndex(s_state.index);
    const int32_t base = s == AIDifficulty::kFriendly ? AIDifficulty::kFriendlyBase[i] : AIDifficulty::kEnemyBase[i];
    // Summed in 64 bits so that large overrides cannot overflow. With a base of 10, an override of
    // 3, an offset of 4 and an extra of 5 the level is 22, or 20 when clamped. The floor of 1
    // applies either way.
    int64_t level = static_cast<int64_t>(s_state.overrides[s][i]) + base + s_state.offsets[s] + extra;
    if (level < 1) level = 1;
    if (clampTo20 && level > 20) level = 20;
    return level > INT32_MAX ? INT32_MAX : static_cast<int32_t>(level);
}

int32_t SideOf(UnitController* unit) {
    GameObject* o = unit != nullptr ? unit->GetControlledObject() : nullptr;
    // A unit without an object counts as enemy. So does every unit in a network game, where
    // IsLocalPlayersTeam is false for all teams.
    return o != nullptr && IsLocalPlayersTeam(o->GetTeam()) ? AIDifficulty::kFriendly : AIDifficulty::kEnemy;
}

// Level 1 gives 0 and level 20 gives 1. Unclamped levels go on past 1: level 39 gives 2.
float Factor(int32_t level) { return static_cast<float>(level - 1) / 19.0f; }

float EventInterval(bool flyerLost);

}  // namespace

void AIDifficulty::Setup() {
    s_state = State{};
    // The index has to be set before the intervals are drawn, because EventInterval reads the
    // enemy level through it. The reset above also wipes the overrides, so SetOverride has to be
    // called after Setup.
    s_state.index = ClampIndex(GetDifficultyLevel());
    s_state.eventA = EventInterval(true);
    s_state.eventB = EventInterval(false);
    s_state.random = AIRandomRange(0.0f, 1.0f);
}

void AIDifficulty::SetOverride(int32_t friendlyValue, int32_t enemyValue, int32_t index) {
    // A wrong index is ignored here, not turned into 2. The values stored are added to the base
    // level and do not replace it.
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
    // low may be the larger end, in which case the value falls as the level rises. Without the
    // clamp, levels above 20 carry the result beyond high.
    return low + GetFactor(side, clampTo20) * (high - low);
}
float AIDifficulty::Lerp(UnitController* unit, bool clampTo20, float low, float high) {
    return low + GetFactor(unit, clampTo20) * (high - low);
}
float AIDifficulty::LerpCubic(UnitController* unit, float low, float high) {
    const float f = GetFactor(unit, false);
    // The cube holds the value near low until the level is high: at level 10, from 0.8 to 14, it
    // gives about 2.2 where the straight blend gives about 7.05.
    return low + f * f * f * (high - low);
}

int32_t AIDifficulty::BalanceStep(int32_t v, int32_t threshold, int32_t divisor) {
    // Differences within the threshold change nothing, and the rest is divided with truncation
    // towards zero. With threshold 15 and divisor 10, 24 gives 0, 37 gives 2 and -37 gives -2.
    if (std::abs(v) <= threshold) return 0;
    const int32_t sign = v < 1 ? -1 : 1;
    return (v - threshold * sign) / (divisor > 0 ? divisor : 1);
}

void AIDifficulty::UpdateBalance() {
    s_state.index = ClampIndex(GetDifficultyLevel());
    // The offsets are cleared first, so every early return below leaves both sides unbalanced. The
    // index is read afresh too, which means a value from SetIndex lasts only until this call.
    s_state.offsets[0] = s_state.offsets[1] = 0;
    if (!s_state.balanceAllowed || !s_state.balanceEnabled) return;
    const Team* t1 = Team::GetByIndex(1);
    const Team* t2 = Team::GetByIndex(2);
    if (t1 == nullptr || t2 == nullptr) return;
    const int32_t flagType = FlagItem::GetGameType();
    int32_t mode = 2;                                        // reinforcements
    if (flagType == 1) mode = 3;                             // campaign flags: no balance
    else if (flagType == 2 || flagType == 3) mode = 0;       // flag points
    else if (SpaceAssault::Get().IsEnabled()) mode = 1;      // assault points
    else if (t1->GetReinforcements() > 999 || t2->GetReinforcements() > 999) mode = 3;
    s_state.mode = mode;
    if (mode == 3) return;
    const bool local1 = IsLocalPlayersTeam(1), local2 = IsLocalPlayersTeam(2);
    // Balancing needs exactly one team to belong to the local players. In a network game, or with
    // two local players on opposite teams, both tests are false.
    if (local1 == local2) return;
    const Team* p = local1 ? t1 : t2;
    const Team* o = local1 ? t2 : t1;
    int32_t threshold = 15, divisor = 10;
    int32_t sp = p->GetReinforcements(), so = o->GetReinforcements();
    if (mode == 0 || mode == 1) {
        sp = p->GetPoints();
        so = o->GetPoints();
        // Flag points have no dead zone and move one level per point; assault points need a lead
        // of more than 20 and then move one level per 10.
        threshold = mode == 0 ? 0 : 20;
        divisor = mode == 0 ? 1 : 10;
    }
    int32_t t = 0;
    const int32_t maxO = o->GetStartingReinforcements();
    // The fewer reinforcements the opponent has left, the larger the player's lead is made to
    // look. With 100 against 60 left of 150, t is -10 and the lead 50; less the threshold of 15
    // and divided by 10 that is 3, so friends drop 3 levels and enemies gain 3.
    if (o->GetReinforcements() * 4 < maxO) t = -20;
    else if (o->GetReinforcements() * 2 < maxO) t = -10;
    const int32_t v = BalanceStep(sp - t - so, threshold, divisor);
    s_state.offsets[kFriendly] = std::clamp(-v, -4, 4);
    s_state.offsets[kEnemy] = std::clamp(v, -4, 4);
    // Comes after the offsets are set, because the pace of the events depends on the friendly one.
    if (mode == 1) RunSpaceAssaultEvents();
}

namespace {

constexpr float kQuietStart = 30.0f;
constexpr int kFlyerGather = 40;
constexpr uint32_t kFriends = 4, kEnemies = 1;   // relation bits of the controller gathers
constexpr float kAnywhere = 1.0e9f;
constexpr float kHitShots = 5.0f;
constexpr float kMaxHit = 15000.0f;

// Seconds to the next lost flyer (event A) or critical hit (event B), at the enemy side's level.
float EventInterval(bool flyerLost) {
    const int32_t e = AIDifficulty::kEnemy;
    // At enemy level 1 a flyer is lost after 45 to 100 seconds, at level 20 after 15 to 60. For
    // the critical hit the range goes from 25 to 45 down to 10 to 12.
    const float x = flyerLost ? AIDifficulty::Lerp(e, true, 45.0f, 15.0f) : AIDifficulty::Lerp(e, true, 25.0f, 10.0f);
    const float y = flyerLost ? AIDifficulty::Lerp(e, true, 100.0f, 60.0f) : AIDifficulty::Lerp(e, true, 45.0f, 12.0f);
    return AIRandomRange(x, std::max(x, y));
}

// The last of up to 40 AI-driven objects of the relation to the team that is a flyer no camera sees and no
// player rides.
GameObject* UnseenFlyer(int32_t team, uint32_t relation) {
    GameObject* found[kFlyerGather];
    const int n = GatherAIControlledInRadius(Vector3(0, 0, 0), found, kAnywhere, kFlyerGather, team, relation);
    GameObject* flyer = nullptr;
    for (int i = 0; i < n; ++i) {
        GameObject* o = found[i];
        if (o != nullptr && o->IsKindOf(HashName("EntityFlyer")) &&
            !IsPointInAnyCameraView(o->GetMatrix().Row(3), 100.0f, 3000.0f) && CountPlayerSeats(o) < 1)
            flyer = o;
    }
    return flyer;
}

// The victim team of an event: team 1 when (d > threshold) holds exactly when team 1 is the local player's.
int32_t EventTeam(float threshold) {
    const int32_t d = AIRandomInt(0, 100);
    // A draw above the threshold picks the local player's team, whichever number it has. With
    // threshold 40 and team 2 local, 70 gives team 2 and 20 gives team 1.
    return (static_cast<float>(d) > threshold) == IsLocalPlayersTeam(1) ? 1 : 2;
}

// The first live critical system of the team.
GameObject* CriticalSystemOf(int32_t team) {
    const SpaceAssault& sa = SpaceAssault::Get();
    for (int i = 0; i < sa.GetSystemCount(); ++i) {
        auto* s = const_cast<SpaceAssault::System*>(sa.GetSystem(i));   // the handle read clears a dead one
        GameObject* o = s != nullptr && s->team == team ? s->object.Get() : nullptr;
        if (o != nullptr && o->IsAlive()) return o;
    }
    return nullptr;
}

// Five shots of the flyer's best weapon against the system (a weapon's shield estimate counts twice when it is
// the larger), at most 15000, and no more than the system's health.
float CriticalHitDamage(GameObject* flyer, GameObject* system) {
    Controllable* unit = flyer->GetControllable();
    float largest = 0.0f;
    for (int32_t i = 0; unit != nullptr && i < unit->GetWeaponCount(); ++i) {
        float damage = 0.0f, shield = 0.0f;
        if (!EstimateWeaponDamage(unit, unit->GetWeapon(i), system, &damage, &shield)) continue;
        // A weapon with damage 300 and shield 400 counts as 800. If that is the best one the hit
        // is 4,000, cut to 2,500 when the system has only that much health left.
        const float v = shield > damage ? 2.0f * shield : damage;
        // An infinite or NaN estimate is left out, as it would otherwise spoil the maximum.
        if (std::isfinite(v)) largest = std::max(largest, v);
    }
    float hit = std::min(kHitShots * largest, kMaxHit);
    const float health = system->GetHealth();
    if (health > 0.0f && health <= hit) hit = health;
    return hit;
}

}  // namespace

void AIDifficulty::RunSpaceAssaultEvents() {
    const float now = GetMissionTime();
    if (now < kQuietStart) return;
    const int32_t friendly = s_state.offsets[kFriendly];
    // A weakened friendly side brings events sooner: an offset of -4 cuts the waiting time to a
    // fifth.
    const float pace = friendly < 0 ? 1.0f / static_cast<float>(1 - friendly) : 1.0f;
    if (now > s_state.eventA) {   // a flyer lost out of sight
        // The next time is set before any flyer is looked for, so an event that finds no
        // candidates is skipped until the next interval and not retried on every update.
        s_state.eventA = now + pace * EventInterval(true);
        const int32_t victim = EventTeam(40.0f);
        GameObject* lost = UnseenFlyer(victim, kFriends);
        // The kill is credited to an unseen flyer hostile to the victim's team; without one,
        // nobody is lost.
        GameObject* winner = UnseenFlyer(victim, kEnemies);
        if (lost != nullptr && winner != nullptr) {
            Controllable* c = winner->GetControllable();
            const DamageOwner owner(c != nullptr ? c->GetCharacter() : nullptr, winner, winner->GetTeam(), nullptr,
                                    c != nullptr ? c->GetActiveWeapon() : nullptr);
            lost->Kill(&owner, true);
        }
    }
    if (now > s_state.eventB) {   // a critical system hit out of sight
        s_state.eventB = now + pace * EventInterval(false);
        // The threshold falls from 40 at enemy level 1 to 25 at level 20, so a stronger enemy side
        // hits the local player's team more often.
        const int32_t team = EventTeam(100.0f * Lerp(kEnemy, true, 0.4f, 0.25f));
        GameObject* flyer = UnseenFlyer(team, kEnemies);
        GameObject* system = CriticalSystemOf(team);
        if (flyer != nullptr && system != nullptr) {
            Controllable* c = flyer->GetControllable();
            const DamageDesc desc(DamageOwner(c != nullptr ? c->GetCharacter() : nullptr, flyer, flyer->GetTeam(),
                                              nullptr, c != nullptr ? c->GetActiveWeapon() : nullptr),
                                  CriticalHitDamage(flyer, system));
            system->ApplyDamage(&desc, Damageable::kDamageShieldAndHealth);
        }
    }
}

int32_t AIDifficulty::GetBalanceMode() { return s_state.mode; }
int32_t AIDifficulty::GetBalanceOffset(int32_t side) { return s_state.offsets[side == kFriendly ? 1 : 0]; }
void AIDifficulty::SetBalanceEnabled(bool on) { s_state.balanceEnabled = on; }
bool AIDifficulty::IsBalanceEnabled() { return s_state.balanceEnabled; }
void AIDifficulty::SetBalanceAllowed(bool on) { s_state.balanceAllowed = on; }

void AIDifficulty::Reset() {
    // The enabled switch survives the reset, while the allowed switch returns to true. The event
    // times go back to 0 until Setup draws new ones.
    const bool enabled = s_state.balanceEnabled;
    s_state = State{};
    s_state.balanceEnabled = enabled;
}

namespace AIParam {
namespace {

enum class Who : uint8_t { Unit, Enemy, Side };
// low and high are the values at levels 1 and 20. Without clamp a higher level goes past high, and
// nonNegative then stops the result at 0.
struct Row {
    float low, high;
    bool clamp;
    bool cubic;
    bool nonNegative;
    Who who;
};
// Rows are looked up by Id, so their order must match the enum. A row left out at the end would
// compile and read as zeros.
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

// AimErrorLimit shows the need: at level 39 the blend from 1.6 to 0.4 reaches -0.8, which becomes
// 0.
float Finish(const Row& r, float v) { return r.nonNegative ? std::max(0.0f, v) : v; }

}  // namespace

float Get(Id id, UnitController* unit) {
    if (id < 0 || id >= Count) return 0.0f;
    const Row& r = kRows[id];
    if (r.who == Who::Unit) {
        if (r.cubic) return Finish(r, AIDifficulty::LerpCubic(unit, r.low, r.high));
        return Finish(r, AIDifficulty::Lerp(unit, r.clamp, r.low, r.high));
    }
    // Enemy and Side rows both use the enemy side's level here, and unit is ignored. GetForSide is
    // the way to ask for the friendly value.
    return Finish(r, AIDifficulty::Lerp(AIDifficulty::kEnemy, r.clamp, r.low, r.high));
}

float GetForSide(Id id, int32_t side) {
    if (id < 0 || id >= Count) return 0.0f;
    const Row& r = kRows[id];
    // The row's who and cubic are not consulted: the side passed in picks the level and the blend
    // is linear.
    return Finish(r, AIDifficulty::Lerp(side, r.clamp, r.low, r.high));
}

float GetFlyerRange() {
    // The second blend is larger at both ends, so the range runs from 0.5 at level 1 to 1.2 at
    // level 20.
    return std::max(AIDifficulty::Lerp(AIDifficulty::kEnemy, true, 0.3f, 0.8f),
                    AIDifficulty::Lerp(AIDifficulty::kEnemy, true, 0.5f, 1.2f));
}

}  // namespace AIParam

bool IsLocalPlayersTeam(int32_t team) {
    if (IsNetworkGame()) return false;
    const Character* first = Character::GetActive(GetLocalPlayerSlot(0));
    if (first == nullptr || first->GetTeamIndex() != team) return false;
    const Character* second = GetLocalPlayerCount() > 1 ? Character::GetActive(GetLocalPlayerSlot(1)) : nullptr;
    // With two local players on different teams neither team counts as theirs. A second player
    // without an active character is disregarded.
    return second == nullptr || second->GetTeamIndex() == team;
}

int32_t GetTeamAISkill(bool localPlayersTeam) {
    // The level is not clamped, so it can be above 20.
    return AIDifficulty::GetLevel(localPlayersTeam ? AIDifficulty::kFriendly : AIDifficulty::kEnemy, false);
}
