/*
 * Decides how a unit fights and runs it through states for facing a point, looking around,
 * investigating, attacking, evading and dealing with a fallen enemy. Start turns a command into
 * the first state and HandleMessage may request another; EnterState, UpdateState and ExitState
 * then do the work. ChooseAttackPattern is the shared decision: it picks a weapon and a pattern
 * number, 0 meaning no attack, and the attack state asks it on entry and again while it runs. The
 * target lives in the agent's record, while goal_, danger_ and the timers are set before or on
 * entering the state that reads them.
 */
#include "Source/ai/CombatHelper.h"

#include <algorithm>
#include <cmath>

#include "Source/ai/AIDifficulty.h"
#include "Source/ai/AIRandomGenerator.h"
#include "Source/ai/AIUnitControl.h"
#include "Source/ai/AIUtil.h"
#include "Source/ai/AIWeaponChoice.h"
#include "Source/ai/ObstacleGrid.h"
#include "Source/ai/TeamUnitServices.h"
#include "Source/ai/UnitAgent.h"
#include "Source/ai/UnitCommand.h"
#include "Source/ai/UnitController.h"
#include "Source/ai/UnitMessage.h"
#include "Source/ai/UnitThreats.h"
#include "Source/collision/CollisionQueries.h"
#include "Source/core/MissionSession.h"
#include "Source/gamesound/UnitChatter.h"
#include "Source/objects/Character.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/GameObject.h"
#include "Source/objects/GameObjectClass.h"
#include "Source/objects/Team.h"
#include "Source/weapons/Weapon.h"
#include "Source/weapons/WeaponClass.h"
#include "Source/weapons/WeaponKindClasses.h"
#include "Source/weapons/WeaponLevelServices.h"
#include "Source/weapons/WeaponMelee.h"
#include "base/Log.h"
#include "base/NameHash.h"

namespace {

// Cosine of about 20 degrees, the widest angle at which Faces still answers true.
constexpr float kFacingCos = 0.939f;
constexpr float kFaceNear = 10.0f;
constexpr float kFaceAt = 15.0f;
constexpr float kFaceWait = 0.75f;
constexpr float kGlanceWait = 0.4f;
constexpr float kInvestigateTime = 10.0f;
constexpr float kEscape = 20.0f;
// Added to the weapon's reach before an attack is given up, so a target stepping slightly out of
// reach does not end it.
constexpr float kReachSlack = 10.0f;
constexpr float kDeg = 3.14159265f / 180.0f;
constexpr float kFallenRadius = 5.0f;
constexpr int kFallenCapacity = 5;
constexpr uint32_t kFallenMask = 2;
constexpr int32_t kFallenChatter = 11;

bool Is(const GameObject* o, const char* kind) { return o != nullptr && o->IsKindOf(HashName(kind)); }

Vector3 Flat(const Vector3& v) { return Vector3(v.x, 0.0f, v.z); }

// The unit's active weapon when it is a melee weapon.
Weapon* ActiveMelee(UnitAgent* agent) {
    // A gap anywhere in the chain from unit object to weapon class gives null, so callers need one
    // test only.
    GameObject* self = agent->GetUnitObject();
    Controllable* c = self != nullptr ? self->GetControllable() : nullptr;
    Weapon* w = c != nullptr ? c->GetActiveWeapon() : nullptr;
    const WeaponClass* wc = w != nullptr ? w->GetBaseClass() : nullptr;
    return wc != nullptr && wc->IsKindOf(WeaponMeleeClass::kTypeId) ? w : nullptr;
}

}  // namespace

// Draws one of the patterns 2 to 5 by weight, leaving out those the clearance rules out. At
// difficulty 2 with clearance 7, pattern 4 drops out and the weights 2, 2 and 1 add up to 5; a
// random number of 3 passes the first 2 and falls into the second, which gives pattern 3.
int32_t PickWeightedPattern(int32_t difficulty, float clearance, int32_t random, int32_t kindCode, bool inBand,
                            bool inIdealBand) {
    // This weapon kind ignores the weights: in the band it gets pattern 2, outside it 0, which
    // callers read as no attack.
    if (kindCode == 2) return inBand ? 2 : 0;
    static constexpr int32_t kWeights[4][4] = {{0, 0, 0, 0}, {3, 1, 1, 1}, {2, 2, 1, 1}, {1, 1, 5, 1}};
    // The clamp keeps row 0 out of use; its zero weights would make sum 0 and the modulo below a
    // division by zero.
    const int32_t level = std::clamp(difficulty, 1, 3);
    // Patterns 2 and 3 need no room, so there is always something to pick; 4 and 5 need more than
    // 10 and 5 of clearance.
    const bool takes[4] = {true, true, clearance > 10.0f, clearance > 5.0f};
    int32_t sum = 0;
    for (int i = 0; i < 4; ++i)
        if (takes[i]) sum += kWeights[level][i];
    // The second modulo brings negative numbers into range: -7 with a sum of 5 gives -2, then 3.
    int32_t r = ((random % sum) + sum) % sum;
    int32_t pattern = 2;
    for (int i = 0; i < 4; ++i) {
        if (!takes[i]) continue;
        r -= kWeights[level][i];
        if (r < 0) {
            pattern = 2 + i;
            break;
        }
    }
    // Pattern 2 is kept only inside the ideal band; elsewhere the same draw yields 3.
    return pattern == 2 && !inIdealBand ? 3 : pattern;
}

namespace {

// The weighted pick for the unit: the game's difficulty, its controller's clearance and random number.
int32_t WeightedPick(Controllable* unit, int32_t kind, bool inBand, bool ideal) {
    // Without a controller both clearance and random number read 0. Only patterns 2 and 3 then
    // remain, and the draw lands on 2, or on 3 outside the ideal band.
    Controller* c = unit->GetController();
    const float clearance = c != nullptr ? std::max(c->GetClearance(), 0.0f) : 0.0f;
    UnitController* uc = UnitController::Cast(c);
    return PickWeightedPattern(AIDifficulty::GetIndex(), clearance, uc != nullptr ? uc->GetRandomNumber() : 0, kind,
                               inBand, ideal);
}

}  // namespace

// The unit's entity kind selects a rule and the target's kind a branch within it. The return value
// tells whether a pattern was set, weaponFound whether a weapon was: a weapon can be found with no
// pattern, so the two are not interchangeable.
bool ChooseAttackPattern(Controllable* unit, GameObject* target, int32_t* patternOut, float* valueOut,
                         bool* weaponFound, bool considerFiring, bool allowFar) {
    int32_t pattern = 0;
    float value = 0.0f;
    bool found = false;
    GameObject* self = unit != nullptr ? unit->GetEntity() : nullptr;
    if (self != nullptr && target != nullptr) {
        const int32_t own = GetEntityKindIndex(self), other = GetEntityKindIndex(target);
        int32_t kind = 6;
        bool inBand = false, ideal = false;
        // Fills found, kind, inBand and ideal through the captures, so a rule has to call it
        // before reading them. Pairs of kinds without a branch never call it and report no weapon.
        auto weapon = [&] { found = ChooseWeapon(unit, target, considerFiring, &kind, &inBand, &ideal, allowFar); };
        auto personal = [](int32_t k) { return k == 0 || k == 1 || k == 3; };
        auto ground = [](int32_t k) { return k == 2 || k == 4 || k == 6 || k == 8 || k == 9; };
        // Against personal targets, a class kind of 0 gives weapon kind 1 a plain band test, while
        // other class kinds turn weapon kind 4 into pattern 7 with value 0. The remaining cases go
        // to the weighted pick.
        auto ruleA = [&](int32_t classKind) {
            weapon();
            if (!found) return;
            value = 0.5f;
            if (classKind != 0) {
                if (kind == 4) {
                    value = 0.0f;
                    pattern = 7;
                } else {
                    pattern = WeightedPick(unit, kind, inBand, ideal);
                }
            } else if (kind == 1) {
                pattern = inBand ? 2 : 0;
            } else {
                pattern = WeightedPick(unit, kind, inBand, ideal);
            }
        };
        auto ruleB = [&] {
            weapon();
            if (!found) return;
            value = 0.75f;
            UnitController* uc = UnitController::Cast(unit->GetController());
            const int32_t r = uc != nullptr ? uc->GetRandomNumber() : 0;
            const GameObjectClass* tc = target->GetObjectClass();
            // A weapon kind outside 0 to 4 matches neither branch: the value stays 0.75 but the
            // pattern stays 0, so no attack follows.
            if (kind >= 0 && kind <= 3) {
                // Below the vehicle value limit the parity of the controller's random number
                // decides: even gives 5, odd gives 2 in the band and 0 outside. A number that
                // changes parity can thus change the pattern, which makes a running attack start
                // over.
                if (tc != nullptr && tc->GetVehicleValueB() > 1.0f) pattern = 6;
                else pattern = r % 2 == 0 ? 5 : (inBand ? 2 : 0);
            } else if (kind == 4) {
                // Weapon kind 4 is used on these three target kinds only; other ground targets get
                // pattern 0.
                const bool heavy = Is(target, "EntityBuildingArmed") || Is(target, "EntityWalker") ||
                                   Is(target, "EntityHover");
                value = heavy ? 0.0f : value;
                pattern = heavy ? 7 : 0;
            }
        };
        auto inBandOnly = [&] {
            weapon();
            if (found && inBand) pattern = 2;
        };
        switch (own) {
        // Against a flyer a soldier's weapon is chosen but the pattern stays 0, so the call
        // returns false even when weaponFound is true.
        case kKindSoldier: {
            const GameObjectClass* cls = self->GetObjectClass();
            if (personal(other)) ruleA(cls != nullptr ? cls->GetSoldierKind() : 0);
            else if (ground(other)) ruleB();
            else if (other == kKindFlyer) weapon();
            break;
        }
        case kKindAutomek:
            // ruleA only tests its argument for zero, so 4 puts the automek on the same path as
            // any soldier with a non-zero class kind.
            if (personal(other)) ruleA(4);
            else if (other == kKindFlyer) weapon();
            else if (ground(other)) ruleB();
            break;
        case kKindWalker:
            if (personal(other)) {
                weapon();
                if (found && self->GetDamageCategory() == 1) pattern = 7;
            } else if (other == kKindFlyer) {
                weapon();
            } else if (ground(other)) {
                inBandOnly();
            }
            break;
        case kKindRollgard:
            if (personal(other)) inBandOnly();
            else if (other == kKindFlyer) weapon();
            else if (ground(other)) inBandOnly();
            break;
        case 4:
            weapon();
            break;
        case kKindFlyer:
            weapon();
            // The pattern is withheld while a player sits in the flyer; the weapon choice is still
            // reported.
            if (found && (other == 2 || other == 8 || other == 9 || other == 11) && CountPlayerSeats(self) == 0)
                pattern = 16;
            break;
        case kKindHover:
            if (personal(other) || other == kKindFlyer) {
                weapon();
            } else if (ground(other)) {
                weapon();
                // Leaves the switch, not the function, so the outputs below are still written.
                if (!found) break;
                if (inBand) value = 0.5f;
                // In an urban environment a hover outside the band gets no pattern. Elsewhere it
                // gets one whenever a weapon is found: 8 if it is fast ahead but slow sideways,
                // otherwise 2 or 3 by the band.
                if (IsUrbanEnvironment()) pattern = inBand ? 2 : 0;
                else if (self->GetMaxSpeed() >= 14.0f && self->GetMaxStrafeSpeed() < 5.0f) pattern = 8;
                else pattern = inBand ? 2 : 3;
            }
            break;
        case kKindTurret:
            inBandOnly();
            break;
        default:
            break;
        }
    }
    // Outputs are optional and are written on failure too, as 0, 0 and false.
    if (patternOut != nullptr) *patternOut = pattern;
    if (valueOut != nullptr) *valueOut = value;
    if (weaponFound != nullptr) *weaponFound = found;
    return pattern != 0;
}

// True means that the inputs were complete, not that the shot does harm; when something is missing
// both outputs are set to 0.
bool EstimateWeaponDamage(Controllable* unit, const Weapon* weapon, GameObject* target, float* damage,
                          float* shieldDamage) {
    const WeaponClass* c = weapon != nullptr ? weapon->GetBaseClass() : nullptr;
    const OrdnanceClass* o = c != nullptr ? c->ordnanceClass : nullptr;
    float d = 0.0f, s = 0.0f;
    const bool known = unit != nullptr && target != nullptr && o != nullptr;
    if (known) GetShotDamage(unit, o, target, &d, &s);
    if (damage != nullptr) *damage = d;
    if (shieldDamage != nullptr) *shieldDamage = s;
    return known;
}

// Asks the chooser for its answer alone, with firing and far targets left out of account. A unit
// with nothing in weapon slot 0 is refused before that, and a null target ends in false as well.
bool CanAttack(UnitController* unit, GameObject* target) {
    Controllable* c = unit != nullptr ? unit->GetControllable() : nullptr;
    if (c == nullptr || c->GetWeapon(0) == nullptr) return false;
    return ChooseAttackPattern(c, target, nullptr, nullptr, nullptr, false, false);
}

void CombatHelper::StartOrDefault(UnitCommand& command) {
    // An empty command is filled in place, so the caller's own command changes too.
    if (command.kind == UnitCommand::kEmpty) UnitCommand::InitCombatTarget(command, 1, nullptr, 0);
    Start(command);
}

// The command's parameter selects the state, and the data that state reads is stored before the
// closing Step. A parameter without a case requests no state but is stepped all the same.
void CombatHelper::Start(const UnitCommand& command) {
    const float now = GetMissionTime();
    guard_ = true;
    nextGuardToggle_ = now + AIRandomRange(3.0f, 6.0f);
    switch (command.parameter) {
    case 0:
        goal_ = command.position;
        SetNextState(kFace);
        break;
    case 1: {
        SetNextState(kAttack);
        UnitAgentTarget& target = owner_->GetTarget();
        // When the command's object is gone, the target the agent already holds is left in place.
        if (GameObject* o = const_cast<UnitCommand&>(command).targetA.Get()) target.Set(o);
        break;
    }
    case 2:
        SetNextState(kEvade);
        danger_ = command.position;
        evadeStyle_ = static_cast<uint8_t>(command.flag);
        break;
    case 3: {
        SetNextState(kInvestigate);
        GameObject* o = const_cast<UnitCommand&>(command).targetA.Get();
        secondary_.Set(o);
        // Heads for the object's present position, or for the position in the command when the
        // object no longer exists.
        goal_ = o != nullptr ? o->GetMatrix().Row(3) : command.position;
        nextLean_ = now + AIRandomRange(1.0f, 4.0f);
        break;
    }
    default:
        break;
    }
    Step(0.0f, false);
}

GameObject* CombatHelper::GetSecondary() { return secondary_.Get(); }

void CombatHelper::Finish() {
    patterns_.Finish();
    HelperFsm::Finish();
}

// Reacts by message kind and by s, the state on arrival. Points and targets are stored before the
// state is requested, because EnterState reads them. An answer of 0 leaves the message unhandled
// here.
int CombatHelper::HandleMessage(UnitMessage& m) {
    GameObject* self = owner_->GetUnitObject();
    const int32_t s = GetState();
    switch (m.kind) {
    case 1:
        return 0;   // the way to a vehicle is not rated yet
    case 2:
        if (Is(self, "MountedTurret") || s == kEvade) return -1;
        danger_ = m.position;
        SetNextState(kEvade);
        return 1;
    case 3: {
        // The agent's shot-at handling relays the notice and reports the attacker to the threat list; what the
        // unit does next is the helper's, so the command it would give is not queued.
        owner_->ReportAttacker(m);
        m.command = UnitCommand{};
        if ((Is(self, "EntityHover") || Is(self, "EntityWalker")) && m.spare != 0 && s != kEvade && self != nullptr) {
            const Vector3 p = self->GetMatrix().Row(3);
            // The evade of these two kinds drives straight ahead, as EnterState shows, so it is
            // requested only if the first 10 units in front are free.
            if (!IsUnitSegmentBlocked(p, p + self->GetMatrix().Row(2) * 10.0f, self)) {
                danger_ = m.position;
                SetNextState(kEvade);
            }
        }
        if (s != kFace && s != kLookAround && s != kInvestigate) return -1;
        const Controllable* shooter = m.character != nullptr ? m.character->GetUnit() : nullptr;
        if (shooter != nullptr) {
            goal_ = shooter->GetMatrix().Row(3);
            SetNextState(kFace);
        }
        return 1;
    }
    case 5: {
        if (s == kAttack) return -1;
        GameObject* o = m.GetObject();
        // Without this test the unit could enter the attack state only to leave it again for want
        // of a pattern.
        if (o == nullptr || !CanAttack(owner_->GetOwner(), o)) return -1;
        owner_->GetTarget().Set(o);
        SetNextState(kAttack);
        return 1;
    }
    case 6: {
        GameObject* o = m.GetObject();
        // Taken only while looking around and not in a moving vehicle; the object becomes a place
        // to investigate, not yet a target.
        if (IsVehicleKindMoving(self) || s != kLookAround || o == nullptr || !CanAttack(owner_->GetOwner(), o))
            return -1;
        owner_->GetOwner()->GetThreats().Report(o, 2);
        secondary_.Set(o);
        goal_ = o->GetMatrix().Row(3);
        SetNextState(kInvestigate);
        return 1;
    }
    case 22: {
        if (s == kAttack) return -1;
        GameObject* o = m.GetObject();
        // Unlike kind 5 this does not ask CanAttack first; if no pattern fits, the attack state
        // requests its own end on entry.
        owner_->GetOwner()->SetTarget(o);
        if (o != nullptr) owner_->GetTarget().Set(o);
        SetNextState(kAttack);
        return 1;
    }
    default:
        return 0;
    }
}

bool CombatHelper::Faces(const Vector3& point) const {
    GameObject* self = owner_->GetUnitObject();
    const Controllable* c = self != nullptr ? self->GetControllable() : nullptr;
    if (c == nullptr) return false;
    // Both directions are flattened first, so a point far above or below still counts as faced.
    const Vector3 to = FlatNormalize(point - self->GetMatrix().Row(3));
    const Vector3 view = FlatNormalize(c->GetAimDirection());
    return D3DXVec3Dot(&to, &view) > kFacingCos;
}

void CombatHelper::NextLookPoint() {
    GameObject* self = owner_->GetUnitObject();
    if (self == nullptr) return;
    // The first angle is random to either side; each later one goes to the other side and doubles:
    // 40 degrees, then -80. It is measured from the body's forward axis at the time of the call.
    if (lookCount_ == 0) {
        lookAngle_ = AIRandomRange(30.0f, 75.0f) * kDeg;
        if (AIRandomInt(0, 1) == 0) lookAngle_ = -lookAngle_;
    } else {
        lookAngle_ *= -2.0f;
    }
    const Matrix4& m = self->GetMatrix();
    const Vector3 f = m.Row(2);
    const float s = std::sin(lookAngle_), c = std::cos(lookAngle_);
    const Vector3 turned(f.x * c + f.z * s, 0.0f, f.z * c - f.x * s);
    goal_ = m.Row(3) + FlatNormalize(turned) * 100.0f;
    // Sets the point to the unit's own height, so the look stays level on sloping ground.
    goal_.y = m.Row(3).y + 0.01f;
    owner_->GetControl().LookAtPoint(goal_);
    ++lookCount_;
}

void CombatHelper::UpdateFire() { owner_->GetTarget().UpdateFire(); }

void CombatHelper::UpdateGuard(float now) {
    Weapon* melee = ActiveMelee(owner_);
    if (melee == nullptr) return;
    // Alternates between guard raised for 3 to 7 s and lowered for 1.5 to 4 s. The timer is looked
    // at only while a melee weapon is active.
    if (now > nextGuardToggle_) {
        guard_ = !guard_;
        nextGuardToggle_ = now + (guard_ ? AIRandomRange(3.0f, 7.0f) : AIRandomRange(1.5f, 4.0f));
    }
    WeaponMelee::SetGuard(*melee, guard_);
}

// Looks for a dead enemy soldier nearby with a free line to it, and on the first match stores it,
// moves there and requests the fallen state. True tells the attack update to stop, since another
// state has been requested.
bool CombatHelper::CheckFallenEnemy() {
    UnitController* uc = owner_->GetOwner();
    GameObject* self = owner_->GetUnitObject();
    Controllable* unit = self != nullptr ? self->GetControllable() : nullptr;
    if (uc == nullptr || unit == nullptr || uc->GetAILevel() <= 3) return false;
    const Character* character = unit->GetCharacter();
    const Team* team = character != nullptr ? character->GetTeam() : nullptr;
    const GameObjectClass* cls = self->GetObjectClass();
    if (team == nullptr || team->GetSideId() != 1 || cls == nullptr || cls->GetSoldierKind() != 4) return false;
    if (AIRandomInt(0, 127) == 2 || !Is(self, "EntitySoldier")) return false;
    const Vector3 at = self->GetMatrix().Row(3);
    GameObject* found[kFallenCapacity] = {};
    const int n = CollisionGatherInRadius(at, found, kFallenRadius, kFallenCapacity, self, kFallenMask);
    for (int i = 0; i < n; ++i) {
        GameObject* o = found[i];
        // A negative relation marks an enemy, and health of 0 or less a fallen one.
        if (o == nullptr || o->GetHealth() > 0.0f || team->GetRelation(o->GetTeam()) >= 0 ||
            !Is(o, "EntitySoldier"))
            continue;
        const Vector3 p = o->GetMatrix().Row(3);
        if (IsUnitSegmentBlocked(at, p, self)) continue;
        secondary_.Set(o);
        owner_->GetControl().MoveTo(p);
        SetNextState(kFallen);
        fallenWeapon_ = 0;
        const int32_t count = unit->GetWeaponCount();
        // Takes the first slot whose weapon kind code is 0 and stays with slot 0 if there is none.
        // The limit of 256 matches the byte the slot is stored in.
        for (int32_t slot = 0; slot < count && slot < 256; ++slot) {
            if (GetWeaponKindCode(unit->GetWeapon(slot)) == 0) {
                fallenWeapon_ = static_cast<uint8_t>(slot);
                break;
            }
        }
        PlayUnitChatter(kFallenChatter, self, nullptr, o);
        return true;
    }
    return false;
}

void CombatHelper::EnterState() {
    const int32_t s = GetState();
    if (s == kNone || s == kFinished || s == kStart) return;
    AIUnitControl& control = owner_->GetControl();
    GameObject* self = owner_->GetUnitObject();
    const float now = GetMissionTime();
    entryTime_ = now;
    control.SetModeValue(1);
    // Flyers may only attack, and only soldiers and rollgards look around. For other units each
    // path that leads to looking around, such as the end of an evade, therefore finishes the
    // helper.
    if ((Is(self, "EntityFlyer") && s != kAttack) ||
        (s == kLookAround && !Is(self, "EntitySoldier") && !Is(self, "EntityRollgard"))) {
        SetNextState(kFinished);
        return;
    }
    const Vector3 position = self != nullptr ? self->GetMatrix().Row(3) : Vector3(0.0f, 0.0f, 0.0f);
    switch (s) {
    case kFace: {
        control.StopNavigation();
        const Vector3 d = Flat(goal_ - position);
        // Moves a near point out along the same direction: a goal 4 units away becomes one 15 away
        // at the unit's own height.
        if (d.x * d.x + d.z * d.z < kFaceNear * kFaceNear) goal_ = position + FlatNormalize(d) * kFaceAt;
        control.LookAtPoint(goal_);
        control.SetPostureMode(0);
        timerArmed_ = false;
        break;
    }
    case kLookAround:
        control.StopNavigation();
        // A count of 0 makes NextLookPoint draw a fresh angle instead of doubling the last one.
        lookCount_ = 0;
        NextLookPoint();
        timerArmed_ = false;
        break;
    case kInvestigate:
        control.MoveTo(goal_);
        break;
    case kAttack: {
        control.StopNavigation();
        GameObject* target = owner_->GetTarget().GetObject();
        int32_t pattern = 0;
        float value = 0.0f;
        bool found = false;
        Controllable* unit = self != nullptr ? self->GetControllable() : nullptr;
        if (target != nullptr) {
            control.LeanTowards(0.05f, 1.0f, target, 0.3f);
            ChooseAttackPattern(unit, target, &pattern, &value, &found, true, false);
        }
        // A null unit ends here too, as the chooser then leaves the pattern at 0; past this point
        // unit can be used without a test.
        if (target == nullptr || pattern == 0) {
            SetNextState(kFinished);
            break;
        }
        // Kept so that UpdateState can notice when the chooser comes to a different pattern.
        pattern_ = pattern;
        patterns_.StartPattern(pattern, value);
        const Character* own = unit != nullptr ? unit->GetCharacter() : nullptr;
        const Controllable* tc = target->GetControllable();
        const Character* other = tc != nullptr ? tc->GetCharacter() : nullptr;
        const Vector3 d = target->GetMatrix().Row(3) - position;
        const int32_t slot = unit->GetWeaponIndex(unit->GetWeaponChannel());
        const Weapon* w = unit->GetWeapon(slot);
        const WeaponClass* wc = w != nullptr ? w->GetBaseClass() : nullptr;
        // A weapon switch may still be under way; the log names the weapon being switched to, if
        // there is one.
        const int32_t pending = control.GetPendingWeapon();
        const int32_t shown = pending >= 0 ? pending : slot;
        const Weapon* sw = unit->GetWeapon(shown);
        wc = sw != nullptr ? sw->GetBaseClass() : wc;
        SK_LOG(LOG_INFORM, "ai attack: character %d -> character %d, %.1f m, weapon %d %s, pattern %d",
               own != nullptr ? own->GetIndex() : -1, other != nullptr ? other->GetIndex() : -1,
               static_cast<double>(D3DXVec3Length(&d)), shown, wc != nullptr ? wc->className : "none", pattern);
        break;
    }
    case kEvade: {
        const Vector3 away = FlatNormalize(position - danger_);
        const Vector3 escape = position + away * kEscape;
        float duration = 2.0f;
        if (Is(self, "EntityHover") || Is(self, "EntityWalker")) {
            // These kinds run forward along their own heading for 5 s, whatever side the danger is
            // on; others get 2 s away from it.
            control.MoveTo(position + FlatNormalize(self->GetMatrix().Row(2)) * kEscape);
            duration = 5.0f;
        } else {
            // Style 0 always slides. Any other style slides on a draw of 1, and on 0 turns away on
            // the spot if the way is clear, else slides after all.
            if (evadeStyle_ == 0 || AIRandomInt(0, 1) == 1) {
                control.SlideTo(escape);
            } else if (control.IsWayAheadClear(away)) {
                control.RequestFace(away);
                control.StopNavigation();
            } else {
                control.SlideTo(escape);
            }
            control.SetPostureMode(0);
            control.LookAlongMove();
        }
        evadeEnd_ = now + duration;
        break;
    }
    default:
        break;
    }
}

// Undoes what the state left on the unit: the mode value, a raised guard, a running pattern after
// an attack and a sprint after an evade.
void CombatHelper::ExitState() {
    const int32_t s = GetState();
    if (s == kNone || s == kFinished || s == kStart) return;
    owner_->GetControl().SetModeValue(2);
    if (Weapon* melee = ActiveMelee(owner_)) WeaponMelee::SetGuard(*melee, false);
    if (s == kAttack) patterns_.Finish();
    if (s == kEvade)
        if (Controllable* c = owner_->GetOwner()->GetControllable()) c->StopSprint();
}

void CombatHelper::UpdateState(float dt) {
    const int32_t s = GetState();
    if (s == kNone || s == kFinished || s == kStart) return;
    AIUnitControl& control = owner_->GetControl();
    GameObject* self = owner_->GetUnitObject();
    if (self == nullptr) return;
    const float now = GetMissionTime();
    control.SetModeValue(1);                                                               // 1
    UnitAgentTarget& record = owner_->GetTarget();
    // Repicking comes before the push and the read, so the control and the code below work with
    // the same target in this update. The result is kept because a new target restarts the attack.
    const bool changed = record.Repick();
    record.PushToControl();
    GameObject* target = record.GetObject();
    control.RequestWeaponPose(true);
    UpdateGuard(now);                                                                       // 2
    switch (s) {                                                                            // 3
    case kFace:
        // Even with a target at hand the unit first turns to the point; the 0.75 s wait starts
        // once it faces it without one.
        if (Faces(goal_)) {
            if (target != nullptr) {
                SetNextState(kAttack);
                break;
            }
            if (!timerArmed_) {
                timerArmed_ = true;
                timerEnd_ = now + kFaceWait;
            }
            if (now >= timerEnd_) {
                SetNextState(kLookAround);
                break;
            }
        }
        control.AllowJumpForKind(self);
        control.LookAtPoint(goal_);
        break;
    case kLookAround:
        if (target != nullptr) {
            SetNextState(kAttack);
            break;
        }
        if (Faces(goal_) && !timerArmed_) {
            timerArmed_ = true;
            timerEnd_ = now + kGlanceWait;
        }
        if (timerArmed_ && now >= timerEnd_) {
            // Entering the state has already made the count 1, so the unit takes two glances: the
            // first leads to another look point, the second finishes.
            if (lookCount_ > 1) {
                SetNextState(kFinished);
                break;
            }
            NextLookPoint();
            timerArmed_ = false;
        } else {
            control.AllowJumpForKind(self);
        }
        break;
    case kInvestigate:
        if (control.IsNavigating()) {
            if (now > nextLean_) {
                nextLean_ = now + AIRandomRange(3.0f, 6.0f);
                const float in = AIRandomRange(0.1f, 0.3f), hold = AIRandomRange(0.4f, 0.7f),
                            out = AIRandomRange(0.1f, 0.3f);
                GameObject* other = secondary_.Get();
                if (AIRandomInt(0, 1) == 1 && other != nullptr) control.LeanTowards(in, hold, other, out);
                else control.Lean(in, hold, AIRandomInt(0, 1) == 1, out);
                // Holds the path follower for the whole lean: 0.2 s in, 0.5 s held and 0.2 s out
                // pause it for 0.9 s.
                control.PauseFollower(in + hold + out);
            }
            if (now - entryTime_ < kInvestigateTime) control.LookAlongMove();
        }
        // Arrival, a path that ended early and 10 s without arriving all lead to looking around.
        if (now - entryTime_ >= kInvestigateTime || !control.IsNavigating()) SetNextState(kLookAround);
        break;
    case kAttack: {
        if (CheckFallenEnemy()) return;
        // A jump sequence under this pattern runs on even if the target is lost, out of reach or
        // calls for another pattern, as those tests come after the return.
        if (patterns_.GetPattern() == AttackPatterns::kJetHint && control.IsJumpSequence()) {
            patterns_.Step(dt, false);
            UpdateFire();
            return;
        }
        if (target == nullptr) {
            SetNextState(kLookAround);
            UpdateFire();
            return;
        }
        Controllable* unit = self->GetControllable();
        const Vector3 d = Flat(target->GetMatrix().Row(3) - self->GetMatrix().Row(3));
        // Measured flat: with a weapon reach of 30 the attack is given up beyond 40.
        const float reach = GetActiveEngageReach(unit) + kReachSlack;
        if (d.x * d.x + d.z * d.z > reach * reach) SetNextState(kFinished);
        int32_t pattern = 0;
        float value = 0.0f;
        bool found = false;
        ChooseAttackPattern(unit, target, &pattern, &value, &found, true, false);
        if (pattern == 0) {
            SetNextState(kLookAround);
            UpdateFire();
            return;
        }
        // The attack state is requested anew because EnterState is where the pattern is stored and
        // started.
        if (changed || pattern != pattern_) {
            SetNextState(kAttack);
            UpdateFire();
            return;
        }
        patterns_.Step(dt, false);
        // With its shield above half, a rollgard that is not jumping selects weapon 1 and fires it
        // on each such update, in place of the usual fire decision.
        if (Is(self, "EntityRollgard") && !control.IsJumpSequence() && self->GetShield() > 0.5f * self->GetMaxShield()) {
            control.SelectWeapon(1);
            // The regular fire update is skipped when the pattern has already fired in this step,
            // so one step does not make two fire decisions.
            control.SetFireRequest(true, false);
        } else if (!patterns_.FiredThisStep()) {
            UpdateFire();
        }
        return;
    }
    case kFallen: {
        GameObject* fallen = secondary_.Get();
        // The body can vanish while the unit works on it; the unit then goes back to the attack
        // state.
        if (fallen == nullptr) {
            SetNextState(kAttack);
            UpdateFire();
            return;
        }
        // Cleared on each update because the target record was pushed to the control above; the
        // look point and weapon then refer to the body.
        control.SetTarget(nullptr);
        control.LookAtPoint(fallen->GetMatrix().Row(3));
        control.SelectWeapon(fallenWeapon_);
        control.SetFireRequest(true, false);
        return;
    }
    case kEvade:
        if (Is(self, "EntityHover") || Is(self, "EntityWalker")) control.SetPostureMode(3);
        // The evade lasts for its set time, whether or not the unit reaches the escape point.
        if (now > evadeEnd_) SetNextState(kLookAround);
        break;
    default:
        break;
    }
    // Reached by facing, looking around, investigating and evading; the attack and fallen cases
    // return before it and settle their firing themselves.
    UpdateFire();                                                                           // 4
}
