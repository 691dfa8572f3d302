/*
 * Runs a computer-controlled unit on two clocks. Think, at intervals set by the AI level and the
 * agent's factor, refreshes the level, threats and awareness, steps the command state machine and
 * queues sight checks. Update, meant for each frame, steers, and at lower levels spreads the full
 * control work over several frames. Entering a state creates the agent for the current command,
 * leaving it finishes and deletes that agent, and a message handed to the agent may queue a
 * further command. Both clocks and the message handling depend on the same AI level.
 */
#include "Source/ai/UnitController.h"

#include <algorithm>

#include "Source/ai/AIUtil.h"
#include "Source/ai/AlertLevel.h"
#include "Source/ai/UnitAgent.h"
#include "Source/ai/UnitAgentFactory.h"
#include "Source/ai/AIRandomGenerator.h"
#include "Source/ai/UnitFlyController.h"
#include "Source/ai/UnitMobileController.h"
#include "Source/ai/UnitStationaryController.h"
#include "Source/ai/ControllerAIServices.h"
#include "Source/ai/AiLevelServices.h"
#include "Source/ai/UnitAwareness.h"
#include "Source/control/CameraServices.h"
#include "Source/control/ControlLevelServices.h"
#include "Source/core/MissionSession.h"
#include "Source/objects/Character.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/EnergyBar.h"
#include "Source/objects/EntityClass.h"
#include "Source/objects/EnergyBarLimits.h"
#include "Source/objects/GameObject.h"
#include "Source/weapons/OrdnanceEmitterClass.h"
#include "Source/weapons/Weapon.h"
#include "Source/weapons/WeaponClass.h"
#include "Source/weapons/WeaponClasses.h"
#include "Source/weapons/WeaponInvisibility.h"
#include "Source/weapons/WeaponKindClasses.h"
#include "Graphics/scene/SceneServices.h"
#include "base/Log.h"
#include "base/MemoryPool.h"

namespace {

// One pool serves the three controller classes, so its element must fit the largest. A new, larger
// subclass has to be added here, or AllocateFromPool turns it down.
constexpr size_t kLargest = std::max({sizeof(UnitMobileController), sizeof(UnitFlyController),
                                      sizeof(UnitStationaryController)});
MemoryPool s_pool("UnitController", static_cast<uint32_t>(kLargest));
bool s_poolFullLogged = false;

constexpr float kLevelEvaluationGap = 0.5f;
// A squared distance: 10 units.
constexpr float kNearViewSq = 100.0f;

}  // namespace

void* UnitController::AllocateFromPool(size_t size) noexcept {
    // A request larger than an element is refused just like one to a full pool. The warning is
    // logged once, however many units go without a controller afterwards.
    if (size > s_pool.GetElementSize() || s_pool.IsFull()) {
        if (!s_poolFullLogged) SK_LOG(LOG_WARNING, "pool UnitController is full: a unit is left without controller");
        s_poolFullLogged = true;
        return nullptr;
    }
    void* p = s_pool.Allocate();
    if (p == nullptr && !s_poolFullLogged) {
        SK_LOG(LOG_WARNING, "pool UnitController is full: a unit is left without controller");
        s_poolFullLogged = true;
    }
    return p;
}

void UnitController::FreeToPool(void* memory) {
    if (memory != nullptr) s_pool.Free(memory);
}

MemoryPool& UnitController::GetPool() { return s_pool; }
uint32_t UnitController::GetPoolInUse() { return s_pool.GetInUse(); }

UnitController::UnitController(Controllable* controllable) : Controller(controllable) {
    control_.Init(this);
    GameObject* o = GetControlledObject();
    if (o != nullptr) {
        startWait_ = IsVehicleKindMoving(o);
        // Row 2 of the matrix is taken as the facing, row 3 elsewhere as the position. Without an
        // object the facing stays (0, 0, 1) and there is no start wait.
        initialFacing_ = o->GetMatrix().Row(2);
    }
    random_ = AIRandomInt(0, 100);
}

UnitController::~UnitController() {
    if (agent_ != nullptr) {
        // The agent is freed here without its Finish; that call belongs to DeleteAgent, which
        // OnDetach runs.
        delete agent_;
        agent_ = nullptr;
    }
}

UnitController* UnitController::Cast(Controllable* controllable) {
    return controllable != nullptr ? Cast(controllable->GetController()) : nullptr;
}

void UnitController::OnDetach() {
    // Leaving the agent state finishes and deletes the agent.
    if (GetState() != kNone && GetState() != kFinished) Fsm::Finish();
    // Catches an agent that is still there after the state machine has finished; when none is left
    // this does nothing.
    DeleteAgent();
}

void UnitController::CreateAgent() {
    UnitCommand& c = CurrentCommand();
    // State numbers are not command kinds: kHold is 14 but kStateHold is 15, and 6 is kCompanion
    // as a kind but kStateFly as a state. The subclasses translate between them.
    switch (GetState()) {
    case kStateWait: agent_ = NewUnitWaitAgent(this); break;
    case kStateCombat: agent_ = NewUnitCombatAgent(this, c); break;
    case kStateWaitSecondary: agent_ = NewUnitWaitSecondaryAgent(this, c.GetWaitSeconds(), c.parameter); break;
    case kStateBoard: agent_ = NewUnitBoardAgent(this, c); break;
    case kStateUnBoard: agent_ = NewUnitUnBoardAgent(this); break;
    case kStateFly: agent_ = NewUnitFlyAgent(this); break;
    case kStateRandom: agent_ = NewUnitRandomAgent(this); break;
    case kStateTrooper: agent_ = NewUnitTrooperAgent(this, c); break;
    case kStateFlagOffence: agent_ = NewUnitCTFOffenseAgent(this, c); break;
    case kStateDeathmatch: agent_ = NewUnitDeathmatchAgent(this); break;
    case kStateDefend: agent_ = NewUnitDefendAgent(this, c); break;
    case kStateDestroy: agent_ = NewUnitDestroyAgent(this, c); break;
    case kStateFollow: agent_ = NewUnitFollowAgent(this, c); break;
    case kStateHold: agent_ = NewUnitHoldAgent(this); break;
    default: agent_ = nullptr; break;
    }
    // An unlisted state or a failed creation leaves no agent. The controller carries on:
    // UpdateAgent does nothing and HandleMessage answers 0.
    if (agent_ == nullptr) return;
    const Controllable* owner = GetControllable();
    const Character* character = owner != nullptr ? owner->GetCharacter() : nullptr;
    SK_LOG(LOG_INFORM, "character %d: command %d, agent %s", character != nullptr ? character->GetIndex() : -1,
           GetCurrentCommand().kind, agent_->GetTypeName());
}

void UnitController::DeleteAgent() {
    if (agent_ == nullptr) return;
    // The agent must finish while it still exists, since Finish lets it end its running work, as
    // the combat agent does with its helper.
    agent_->Finish();
    delete agent_;
    agent_ = nullptr;
}

void UnitController::UpdateAgent(float dt) {
    if (agent_ != nullptr) SetCurrentDone(agent_->StepAndIsFinished(dt, false));
}

float UnitController::GetThinkInterval(int32_t level) {
    static constexpr float kIntervals[5] = {4.0f, 3.0f, 2.0f, 1.0f, 0.25f};
    // The clamp keeps the index inside the table: level -1 reads 4 s, level 7 reads 0.25 s.
    return kIntervals[std::clamp(level, 0, 4)];
}

void UnitController::Think(float now) {
    ++thinks_;
    // This is the time since the previous think, which may be several seconds, not a frame time.
    const float dt = now - lastThink_;
    lastThink_ = now;
    GameObject* object = GetControlledObject();
    if (object == nullptr || !object->IsAlive()) {   // the active bit of its flag word
        // An inactive unit is put off by 100000 s, so in practice it thinks again only after
        // something sets an earlier time.
        SetNextThinkTime(now + kInactiveThinkDelay);
        return;
    }
    Controllable* controllable = GetControllable();
    // Has to come before Step, or the inputs the agent sets in this think would be wiped.
    controllable->ClearMoveInput();   // this think's AI inputs start cleared
    if (startWait_) {
        UnitMessage wait;
        UnitMessage::InitWithValue(wait, 4, kStartWaitSeconds, 0);
        // The flag stays set until the message gets a nonzero answer, so without an agent to take
        // it the wait is offered again at the next think.
        if (HandleMessage(wait) != 0) startWait_ = false;
    }
    // Comes first among the updates because the level found here picks the think interval at the
    // end.
    EvaluateAILevel(now);
    ProbeClearance();
    NoticeNearbyUnits(this);
    if (Character* c = controllable->GetCharacter()) AlertLevel::Update(c, dt);
    UpdateUnitThreats(this);
    Step(dt, false);
    UseSpecialWeapons();
    controllable->SetLastContact(nullptr);
    // The old requests go before LookAround queues new ones; otherwise requests from earlier
    // thinks would pile up.
    RemoveVisionRequests();
    LookAround();
    const float factor = agent_ != nullptr ? agent_->GetThinkFactor() : 1.0f;
    // At level 4 a factor of 0.3 gives 0.25 * 0.3 = 0.075 s to the next think; at level 2 it gives
    // 0.6 s.
    SetNextThinkTime(now + GetThinkInterval(aiLevel_) * factor);
}

namespace {

constexpr int32_t kAreaEmitterMinimum = 3;
constexpr uint32_t kNotHostileMask = 6;   // neutral and friendly relations

bool IsSoldier(const GameObject* o) { return o != nullptr && o->IsKindOf(HashName("EntitySoldier")); }

// Not overheated, and its heat (when it keeps any) not above both of its limits.
bool IsCool(const Weapon* w) {
    if (w->IsOverheated()) return false;
    const EnergyBar* heat = w->GetHeatBar();
    const EnergyBarLimits* limits = heat != nullptr ? heat->GetLimits() : nullptr;
    // Heat must exceed both limits to block the weapon: with a maximum of 100 and a threshold of
    // 80, a value of 90 still counts as cool. A weapon without a heat bar or limits is cool as
    // long as it is not overheated.
    return limits == nullptr || !(heat->GetValue() > limits->maximum && heat->GetValue() > limits->threshold);
}

// An area emitter that serves the unit's own side: area mode on and friends among its targets.
float FriendlyAreaRadius(const Weapon* w) {
    const WeaponClass* cls = w->GetClass();
    const OrdnanceClass* o = cls != nullptr ? cls->ordnanceClass : nullptr;
    if (o == nullptr || !o->IsKindOf(OrdnanceEmitterClass::kTypeId)) return 0.0f;
    const auto* emitter = static_cast<const OrdnanceEmitterClass*>(o);
    // Zero stands for "no such emitter", so the caller tests just the radius.
    return emitter->areaRadius > 0.0f && emitter->targetsFriends != 0 ? emitter->areaRadius : 0.0f;
}

// A dispenser whose class (flag bit 0) deploys an armed building.
bool DeploysArmedBuilding(const Weapon* w) {
    const WeaponClass* cls = w->GetClass();
    if (cls == nullptr || !cls->IsKindOf(WeaponDispenserClass::kTypeId) || (cls->classFlags & 1u) == 0) return false;
    const EntityClass* deployed = GetDispensedObjectClass(cls);
    return deployed != nullptr && deployed->IsKindOf(HashName("EntityBuildingArmedClass"));
}

}  // namespace

void UnitController::FireSpecialWeapon(int32_t index) {
    control_.SelectWeapon(index);
    control_.SetFireRequest(true, false);
}

void UnitController::UseSpecialWeapons() {
    Controllable* c = GetControllable();
    GameObject* self = GetControlledObject();
    // Past this point the unit is a soldier; vehicles and other objects use no special weapons
    // here.
    if (c == nullptr || !IsSoldier(self)) return;
    const int32_t count = c->GetWeaponCount();
    GameObject* threat = threats_.GetCurrent();
    if (threat == nullptr) {   // nothing threatens: cloak
        for (int32_t i = 0; i < count; ++i)
            if (const Weapon* w = c->GetWeapon(i); w != nullptr && w->IsKindOf(WeaponInvisibility::kTypeId))
                FireSpecialWeapon(i);
        return;
    }
    // An area emitter when at least three units that are not hostile stand within its reach.
    for (int32_t i = 0; i < count; ++i) {
        const Weapon* w = c->GetWeapon(i);
        const float radius = w != nullptr && IsCool(w) ? FriendlyAreaRadius(w) : 0.0f;
        if (!(radius > 0.0f)) continue;
        // The array needs no more room than the minimum, because the number found matters and not
        // which units they are.
        GameObject* near[kAreaEmitterMinimum];
        if (GatherControlledInRadius(self->GetMatrix().Row(3), near, radius, kAreaEmitterMinimum, self->GetTeam(),
                                     kNotHostileMask) < kAreaEmitterMinimum)
            break;
        FireSpecialWeapon(i);
    }
    // An armed building when the threat is a soldier safe among its own.
    const Controllable* tc = IsSoldier(threat) ? threat->GetControllable() : nullptr;
    const Controller* threatController = tc != nullptr ? tc->GetController() : nullptr;
    // A threat that is no soldier, or has no controller, ends the search before any dispenser is
    // tried.
    if (threatController == nullptr || !threatController->IsInSafeGroup()) return;
    for (int32_t i = 0; i < count; ++i)
        if (const Weapon* w = c->GetWeapon(i); w != nullptr && IsCool(w) && DeploysArmedBuilding(w))
            FireSpecialWeapon(i);
}

void UnitController::EvaluateAILevel(float now) {
    // levelBase_ starts at -1, so a first call at time 0 already evaluates (0 is not below -0.5).
    // After that, calls within 0.5 s keep the old level.
    if (now < levelBase_ + kLevelEvaluationGap) return;
    levelBase_ = now;
    GameObject* self = GetControlledObject();
    if (self == nullptr) return;
    const bool uber = GetUberMode();
    // Uber mode shrinks both distances to a fifth.
    const float nearD = uber ? 5.0f : 25.0f, farD = uber ? 20.0f : 100.0f;
    const Vector3 at = self->GetMatrix().Row(3);
    const Vector3 eye = GetEyePoint(self);
    int32_t d = 0;
    float bestH = 0.0f;
    nearestHuman_ = nullptr;
    // The loop stops once a human yields level 4, the highest, so nearestHuman_ is the nearest of
    // those looked at up to then.
    for (int32_t i = 0; i < Character::GetCount() && d < 4; ++i) {
        Character* human = Character::Get(i);
        Controllable* hc = human != nullptr && human->IsHuman() ? human->GetControllable() : nullptr;
        GameObject* ho = hc != nullptr ? hc->GetEntity() : nullptr;
        if (ho == nullptr) continue;
        const Vector3 delta = ho->GetMatrix().Row(3) - at;
        const float h = D3DXVec3LengthSq(&delta);
        // Squared distances are compared, which needs no square root. Outside uber mode a human 10
        // units away gives 4, one at 50 gives 3 and one at 150 gives 2.
        int32_t m = h < nearD * nearD ? 4 : (h > farD * farD ? 2 : 3);
        const Vector3 fromEye = ho->GetMatrix().Row(3) - eye;
        // Within 10 units of the eye the view cone does not matter. Each failed view test costs
        // one level, so a human at 150 units that fails both gives 2 - 2 = 0.
        if (!(D3DXVec3LengthSq(&fromEye) < kNearViewSq) && !IsInViewCone(self, ho, nullptr)) --m;
        if (ho->IsInScene() && !IsSceneObjectInCurrentView(ho)) --m;   // the human's own model is not seen
        if (nearestHuman_ == nullptr || h < bestH) {
            nearestHuman_ = human;
            bestH = h;
        }
        d = std::max(d, m);
    }
    if (d < 4) {
        const float radius = 3.0f * GetPlanningRadius(self);
        // The cameras can raise the level but not lower it: d is below 4 here, and a hit in the
        // far range sets at least 3.
        if (IsPointInAnyCameraView(at, radius, farD)) d = IsPointInAnyCameraView(at, radius, nearD) ? 4 : 3;
    }
    aiLevel_ = d;
}

void UnitController::Update(float dt) {
    ++updates_;
    --countdown_;
    accumulated_ += dt;
    if (countdown_ >= 0) {
        control_.SteerOnly(dt);
        return;
    }
    // The countdown is the number of steering-only frames that follow. At levels 0 and 1 it is 4,
    // so every 5th frame does the full work; at level 2 it is 2, so every 3rd; at 3 and 4 no frame
    // is skipped.
    countdown_ = aiLevel_ < 0 ? 0 : (aiLevel_ <= 1 ? 4 : (aiLevel_ == 2 ? 2 : 0));
    // The full update gets the time summed since the last one, so skipped frames are not lost. The
    // sum may be cleared only after control_.Update has used it.
    UpdateAim(accumulated_);
    UpdateAccuracy();
    control_.Update(accumulated_);
    accumulated_ = 0.0f;
}

int UnitController::HandleMessage(UnitMessage& message) {
    // Copied before the agent sees the message, because the agent may write its answer and a
    // command into it.
    lastMessage_ = message;
    if (agent_ == nullptr) return 0;
    const int answer = agent_->HandleMessage(message);
    if (message.command.kind == UnitCommand::kEmpty) return answer;
    // An agent that accepts commands has a copy of the current one queued along with the new one;
    // otherwise just the new command goes in front.
    if (agent_->AcceptsCommands(message))
        PushFrontCommands(CopyCurrentCommand(), message.command);
    else
        PushFrontCommand(message.command);
    // Levels 3 and 4 react at once; lower levels take up the command at their next regular think.
    if (aiLevel_ > 2) RequestThinkNow();
    return answer;
}

int UnitController::HandleMessage(int32_t kind) {
    UnitMessage m;
    UnitMessage::Init(m, kind);
    return HandleMessage(m);
}

int UnitController::AskAgent(UnitMessage& message) { return agent_ != nullptr ? agent_->HandleMessage(message) : 0; }

UnitCommand UnitController::CopyCurrentCommand() const {
    const UnitCommand& c = GetCurrentCommand();
    // A kind beyond the last known one is returned as an empty command.
    return c.kind <= UnitCommand::kLastKind ? c : UnitCommand{};
}

bool UnitController::IsAgentFinished() const { return agent_ != nullptr && agent_->IsFinished(); }

GameObject* UnitController::GetTargetObject() { return agent_ != nullptr ? agent_->GetTarget().GetTarget() : nullptr; }

Vector3 UnitController::GetTargetPosition() {
    if (agent_ == nullptr) return Vector3(0.0f, 0.0f, 0.0f);
    // A present target object wins over the last seen position. Zero means neither exists, which a
    // caller cannot tell from a target at the origin.
    if (GameObject* o = agent_->GetTarget().GetTarget()) return o->GetMatrix().Row(3);
    return agent_->GetTarget().HasLastSeenPosition() ? agent_->GetTarget().GetLastSeenPosition()
                                                     : Vector3(0.0f, 0.0f, 0.0f);
}

void UnitController::SetTarget(GameObject* object) {
    if (agent_ != nullptr) agent_->GetTarget().SetTarget(object);
}

void UnitController::RememberObject(GameObject* object) {
    // Once eight objects are held, further ones are dropped without notice until the list is
    // cleared.
    if (rememberedCount_ >= kRemembered) return;
    remembered_[rememberedCount_++].Set(object);
}

GameObject* UnitController::GetRememberedObject(int32_t index) {
    if (index < 0 || index >= rememberedCount_) return nullptr;
    return remembered_[index].Get();
}

void UnitController::SetStuckProbe(float distanceSq) {
    stuckProbe_ = distanceSq;
    ++stuckProbes_;
    GameObject* o = GetControlledObject();
    // Position and time are recorded with the probe, because IsStuck measures movement and age
    // from this moment.
    stuckPosition_ = o != nullptr ? o->GetMatrix().Row(3) : Vector3(0.0f, 0.0f, 0.0f);
    stuckTime_ = GetMissionTime();
}

bool UnitController::IsStuck() {
    GameObject* o = GetControlledObject();
    GameObject* target = GetTargetObject();
    // A probe counts for 2 s. stuckTime_ starts at -100, so before the first probe the unit is not
    // reported as stuck.
    if (o == nullptr || target == nullptr || GetMissionTime() - stuckTime_ > 2.0f) return false;
    const Vector3 moved = o->GetMatrix().Row(3) - stuckPosition_;
    if (!(D3DXVec3LengthSq(&moved) < 1.0f)) return false;
    const Vector3 toTarget = target->GetMatrix().Row(3) - o->GetMatrix().Row(3);
    const float d2 = D3DXVec3LengthSq(&toTarget);
    // The target must be at least 2 units away and more than twice as far as the probe distance.
    // With a probe of 9 (3 units), a target at 7 units gives 49 > 36 and the unit is stuck; at 5
    // units, 25 is not enough.
    return d2 >= 4.0f && d2 > 4.0f * stuckProbe_;
}

void UnitController::StartFlight() {
    if (GetState() == kStateFly) return;
    if (!startWait_) {
        SetNextState(kStateFly);
        return;
    }
    // Cleared before StartCommand runs, so a command that leads back here goes straight to the fly
    // state instead of waiting again.
    startWait_ = false;
    UnitCommand wait;
    UnitCommand::InitTimedWait(wait, kStartWaitSeconds);
    // Taken by value, because the queue calls below replace the current command.
    const UnitCommand current = GetCurrentCommand();
    PushFrontCommands(current, wait);
    PopCommand();
    ClearReplaced();
    StartCommand();
}
