/*
 * Holds what all steerable objects share: input state, the attached controller and its AI thread,
 * the occupant and its character, and the current target. OnSeatChange, HandleDeath and
 * ForgetOccupant handle changes of occupant, and each clears the inputs before it deletes the
 * controller, so nothing steered by the old occupant carries on. SetController and ClearController
 * start and stop the AI thread along with the controller. For players shown on this machine the
 * target is kept in step with a TargetTracker, so reading it can also update the stored handle.
 */
#include "Source/objects/Controllable.h"

#include "Source/ai/UnitController.h"
#include "Source/collision/CollisionQueries.h"
#include "Source/control/Controller.h"
#include "Source/control/ControllerRegistry.h"
#include "Source/hud/TargetTracker.h"
#include "Source/net/NetHostServices.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetServices.h"
#include "Source/objects/ButtonState.h"
#include "Source/objects/Character.h"
#include "Source/objects/CharacterAwards.h"
#include "Source/objects/ControllableClass.h"
#include "Source/objects/GameObject.h"
#include "Source/objects/GameObjectClass.h"
#include "Source/weapons/Weapon.h"
#include "base/VectorMath.h"

namespace {

constexpr uint32_t kEntityFlyerType = HashName("EntityFlyer");
constexpr uint32_t kCarriedCollisionClass = 32;
constexpr int32_t kPilotSoldierKind = 3;
constexpr int32_t kPilotRepairAward = 3;
constexpr float kLargeFlyerHealth = 1400.0f;
constexpr int32_t kMinRequestWindow = 5;

// The static lives until the program ends, so GetSeatAttachment can hand out a reference to it.
const Matrix4& IdentityMatrix() {
    static const Matrix4 s_identity = Matrix4::Identity();
    return s_identity;
}

}  // namespace

// ---- AI thread ----

bool Controllable::AIThread::Run(float timeStep) {
    owner_->UpdateAI(timeStep);
    return true;
}

void Controllable::AIThread::Stop() {
    // The owner is told first, while the thread has not yet been stopped.
    owner_->OnAIStopped();
    Thread::Stop();
}

// ---- Construction ----

Controllable::Controllable(const ControllableClass* cls, int32_t playerIndex)
    : playerIndex_(playerIndex), lastPlayerIndex_(playerIndex) {
    controlKind_ = cls != nullptr ? cls->controlKind : kControlSeat;
    // These two kinds start as their own occupant; the others start with none. No controller is
    // attached here, since CreateController is virtual and the derived part does not exist yet.
    if (controlKind_ == kControlSelf || controlKind_ == kControlContainer) occupant_ = this;
    ClearInput();
    flagB_ = false;
    NetStampPlayerTick(playerIndex);
}

Controllable::~Controllable() {
    // Virtual calls made during this destructor reach this class's own versions: GetWeaponCount
    // gives 0, so no weapon is visited, and OnAIStopped does nothing.
    ClearController();
    Character::ForgetControllable(this);
    aiThread_.Thread::Stop();   // the owner's OnAIStopped is gone with the derived part
}

bool Controllable::Run(float) {
    UpdateFirstPerson(playerIndex_);
    return true;
}

const Matrix4& Controllable::GetSeatAttachment() const { return IdentityMatrix(); }

// ---- Inputs ----

void Controllable::ClearInput() {
    // Only the five state bits are replaced and the hold time above them stays: 0x103 becomes
    // 0x10C, so down and changed are off while tap and held are on.
    for (uint32_t& word : inputs_) word = (word & ~kButtonStateMask) | kButtonConsumed;
    moveAxes_[0] = moveAxes_[1] = 0.0f;
    yawInput_ = pitchInput_ = 0.0f;
    analogValues_[0] = analogValues_[1] = 0.0f;
    lookHoldTimers_[0] = lookHoldTimers_[1] = 0.0f;
    activeWeaponChannel_ = 0;
    wordA_ = 0;
    aiRangeFactor_ = 1.0f;
    // 2.0 lies above the limit of 1.5, so GetYawInput and GetPitchInput fall back to the plain
    // inputs.
    overrideYaw_ = overridePitch_ = kNoOverride;
    overrideWords_[0] = overrideWords_[1] = 0;
    wordAfterOverrides_ = 0;
    // Only the stored handle is cleared; the player's tracker is not told, so GetTarget may fill
    // it again.
    target_.Clear();
    lockMode_ = 0;
    lastContact_.Clear();
    for (uint32_t& word : contactWords_) word = 0;
    for (KtlHandleRef<GameObject>& ref : aimTargets_) ref.Clear();
    aimRelations_[0] = aimRelations_[1] = 0;
    trackedValue_ = FLT_MAX;
    flagA_ = false;
    // A unit controller keeps control state of its own. This is why ClearInput has to run before
    // ClearController, which deletes that controller.
    if (UnitController* ai = UnitController::Cast(controller_)) ai->GetControl().Reset();
}

void Controllable::SetAutoAim(int32_t channel, GameObject* aimTarget, GameObject* fallback, int32_t relation) {
    if (channel != 0 && channel != 1) return;
    aimTargets_[channel].Set(aimTarget);
    fallbackTargets_[channel].Set(fallback);
    aimRelations_[channel] = aimTarget != nullptr ? relation : 0;
}

GameObject* Controllable::GetAutoAimTarget(int32_t channel) {
    return channel == 0 || channel == 1 ? aimTargets_[channel].Get() : nullptr;
}

GameObject* Controllable::GetFallbackTarget(int32_t channel) {
    return channel == 0 || channel == 1 ? fallbackTargets_[channel].Get() : nullptr;
}

void Controllable::ClearMoveInput() {
    moveAxes_[0] = moveAxes_[1] = 0.0f;
    yawInput_ = pitchInput_ = 0.0f;
    wordA_ = 0;
    aiRangeFactor_ = 1.0f;
}

void Controllable::SetInputValueIfHeld(int32_t n, float value) {
    if (n != 0 && n != 1) return;
    // Writing 0 instead of keeping the old value means that a released button leaves no analog
    // amount behind.
    analogValues_[n] = ButtonPressed(inputs_[kInputWeaponCycle0 + n]) ? value : 0.0f;
}

// ---- Weapons ----

Weapon* Controllable::GetActiveWeapon() {
    // The channel is first mapped to a weapon index, and a negative index means that the channel
    // has no weapon.
    const int32_t index = GetWeaponIndex(activeWeaponChannel_);
    return index < 0 ? nullptr : GetWeapon(index);
}

Aimer* Controllable::GetActiveAimer() {
    const int32_t index = GetWeaponIndex(activeWeaponChannel_);
    return index < 0 ? nullptr : GetAimer(index);
}

// Takes a plain function pointer, so a lambda passed here cannot capture anything. Empty weapon
// slots are skipped.
void Controllable::ForEachWeapon(void (*f)(Weapon*)) {
    const int32_t count = GetWeaponCount();
    for (int32_t i = 0; i < count; ++i)
        if (Weapon* w = GetWeapon(i)) f(w);
}

// ---- Controller ----

void Controllable::SetController(Controller* controller, bool isAI) {
    // A second controller is ignored and stays with the caller. An accepted one is owned from here
    // on and must come from new, because ClearController deletes it.
    if (controller_ != nullptr) return;
    controller_ = controller;
    SetAIThreadActive(isAI);
    // On a client this is the counterpart of the stop requests in ClearController, limited to
    // objects that have a player.
    if (IsMultiplayerClient() && playerIndex_ >= 0) ForEachWeapon([](Weapon* w) { w->EnsureRunning(); });
    ControllerRegistry::Register(controller);
}

void Controllable::ClearController() {
    if (controller_ != nullptr) {
        // The controller leaves the registry and gets its detach call while it still exists. The
        // pointer is nulled before the AI thread stops, so OnAIStopped finds no controller.
        ControllerRegistry::Unregister(controller_);
        controller_->OnDetach();
        delete controller_;
        controller_ = nullptr;
        SetAIThreadActive(false);
    }
    // Runs even when no controller was attached. Shields are left running.
    if (IsMultiplayerClient()) {
        ForEachWeapon([](Weapon* w) {
            if (!w->IsKindOf(HashName("WeaponShield"))) w->RequestStop();
        });
    }
}

void Controllable::SetAIThreadActive(bool active) {
    // Acts only on a change of state, so repeated calls neither start nor stop the thread twice.
    if (!aiThreadActive_ && active) {
        aiThread_.Start(kAIThreadPriority, kAIThreadGroup);
    } else if (aiThreadActive_ && !active) {
        aiThread_.Stop();
    }
    aiThreadActive_ = active;
}

// ---- Character and occupant ----

void Controllable::SetCharacter(Character* character) {
    character_ = character;
    // Detaching resets playerIndex_ to -1 but keeps the last index: after player 2 leaves, the two
    // read -1 and 2.
    playerIndex_ = character != nullptr ? character->GetPlayerIndex() : -1;
    if (character != nullptr) lastPlayerIndex_ = character->GetPlayerIndex();
}

float Controllable::GetControlAxis(int32_t i) const {
    switch (i) {
    case 0: return moveAxes_[0];
    case 1: return moveAxes_[1];
    case 2: return yawInput_;
    case 3: return pitchInput_;
    default: return 0.0f;
    }
}

void Controllable::SetControlAxis(int32_t i, float value) {
    switch (i) {
    case 0: moveAxes_[0] = value; break;
    case 1: moveAxes_[1] = value; break;
    case 2: yawInput_ = value; break;
    case 3: pitchInput_ = value; break;
    default: break;
    }
}

Controllable* Controllable::GetOtherControlled() const {
    if (character_ == nullptr) return nullptr;
    Controllable* other = character_->GetRemoteControlled();
    // The vehicle is looked at only without a remote-controlled object. If that object is this
    // one, the result is null even when there is a vehicle.
    if (other == nullptr) other = character_->GetVehicle();
    return other != this ? other : nullptr;
}

void Controllable::PassExitRequest(int32_t value) {
    // The test against this keeps an object that occupies itself from calling itself without end.
    if (occupant_ != nullptr && occupant_ != this) occupant_->PassExitRequest(value);
    if (UnitController* ai = UnitController::Cast(controller_)) ai->GetControl().SetPendingExit(value);
}

int32_t Controllable::EffectiveKind() const {
    if (controlKind_ != kControlContainer) return controlKind_;
    return occupant_ == this ? kControlSelf : kControlSeat;
}

// ---- Death and seats ----

void Controllable::HandleDeath() {
    // On a client only the inputs and the controller are cleared below, and the occupant stays as
    // it is. Elsewhere the control kind decides what happens to the occupant: a self-driven unit
    // detaches from its character, a seat kills its rider, and a remote kind just ends the remote
    // control.
    NetStampPlayerTick(playerIndex_);
    if (!IsMultiplayerClient() && occupant_ != nullptr) {
        switch (EffectiveKind()) {
            case kControlSelf:
                if (Character* c = character_) {
                    if (Controllable* vehicle = c->GetVehicle()) {
                        // The vehicle's seat is emptied while the character still refers to it,
                        // and only then is that link dropped.
                        vehicle->OnSeatChange(nullptr);
                        c->SetVehicle(nullptr);
                    }
                    if (c->GetRemoteControlled() != nullptr) EndRemoteControl();
                    c->OnUnitDied();
                    SetCharacter(nullptr);
                }
                break;
            case kControlSeat: {
                Controllable* occupant = occupant_;
                GameObject* seat = GetEntity();
                GameObject* occupantEntity = occupant->GetEntity();
                // Worked out before the kill, while both collision objects are as they were. A
                // rider in the carried collision class is killed but its entity is not deleted
                // here.
                const bool keep = seat != nullptr && seat->GetCollisionObject() != nullptr && occupantEntity != nullptr &&
                                  occupantEntity->GetCollisionObject() != nullptr &&
                                  occupantEntity->GetCollisionObject()->GetCollisionClass() == kCarriedCollisionClass;
                if (occupantEntity != nullptr) {
                    // The rider's death is charged to whoever last damaged the seat.
                    DamageOwner killer = seat != nullptr ? seat->GetCheckedLastDamage() : DamageOwner();
                    occupantEntity->Kill(&killer, false);
                }
                // The rider runs its own death handling, which detaches its character, before its
                // entity may be deleted. occupant_ is nulled in between, so a ForgetOccupant call
                // during the deletion finds nothing to do.
                occupant->HandleDeath();
                occupant_ = nullptr;
                if (!keep && !IsMultiplayerClient() && occupantEntity != nullptr) delete occupantEntity;
                break;
            }
            case kControlRemote:
                occupant_->EndRemoteControl();
                break;
            default:
                break;
        }
        occupant_ = nullptr;
    }
    ClearInput();
    ClearController();
}

// Two ways to qualify: soldier kind 3 in a flyer with more than 1400 maximum health (exactly 1400
// is not enough), or the active award. Entering adds one regeneration step and leaving removes
// one, so the calls have to come in pairs.
void Controllable::ApplyPilotBonus(GameObject* seat, Controllable* occupant, float sign) {
    if (seat == nullptr || occupant == nullptr) return;
    GameObject* occupantEntity = occupant->GetEntity();
    const GameObjectClass* occupantClass = occupantEntity != nullptr ? occupantEntity->GetObjectClass() : nullptr;
    bool bonus = occupantClass != nullptr && occupantClass->GetSoldierKind() == kPilotSoldierKind &&
                 seat->IsKindOf(kEntityFlyerType) && seat->GetMaxHealth() > kLargeFlyerHealth;
    if (!bonus) {
        Character* c = occupant->GetCharacter();
        CharacterAwards* awards = c != nullptr ? c->GetAwards() : nullptr;
        bonus = awards != nullptr && awards->IsAwardActive(kPilotRepairAward);
    }
    if (bonus) seat->AddRegenerationSteps(sign > 0.0f ? 1 : -1);
}

void Controllable::ForgetOccupant(const Controllable* gone) {
    // The pointer is only compared, so it may refer to an object already partly destroyed.
    if (gone == nullptr || gone == this || occupant_ != gone) return;
    occupant_ = controlKind_ == kControlContainer ? this : nullptr;
    ClearInput();
    ClearController();
    SetCharacter(nullptr);
}

void Controllable::OnSeatChange(Controllable* newOccupant) {
    // Without this a repeated call would delete and rebuild the controller for the same occupant.
    if (newOccupant == occupant_) return;
    GameObject* seat = GetEntity();
    // A container driving itself counts as empty, so the leaving steps below do not treat it as
    // its own rider.
    if (controlKind_ == kControlContainer && occupant_ == this) occupant_ = nullptr;
    const bool carries = controlKind_ == kControlSeat || controlKind_ == kControlRemote ||
                         controlKind_ == kControlContainer;
    // The pilot bonus goes only with the seat that is the entity's own controllable, not with
    // further seats of the same entity.
    const bool ownSeat = seat != nullptr && seat->GetControllable() == this;

    Controllable* leaving = occupant_;
    // Must happen before occupant_ is overwritten, since it undoes the carrier link and the bonus
    // that entering set up.
    if (leaving != nullptr && carries && seat != nullptr && leaving->GetEntity() != nullptr) {
        SetCollisionCarrier(leaving->GetEntity()->GetCollisionObject(), nullptr);
        if (ownSeat) ApplyPilotBonus(seat, leaving, -1.0f);
    }

    ClearInput();
    ClearController();
    occupant_ = newOccupant;

    if (newOccupant != nullptr) {
        GameObject* occupantEntity = newOccupant->GetEntity();
        if (seat != nullptr && occupantEntity != nullptr) {
            // The team is the low four bits of the word: 0x32 gives team 2.
            const int32_t team = static_cast<int32_t>(occupantEntity->GetTeamWord() & 0xFu);
            seat->SetTeam(team);
            seat->SetDisguiseTeam(team);
        }
        // Set before CreateController, so that the derived class finds the new character and
        // player index in place.
        SetCharacter(newOccupant->GetCharacter());
        CreateController();
        if (carries && seat != nullptr && occupantEntity != nullptr) {
            SetCollisionCarrier(occupantEntity->GetCollisionObject(), seat->GetCollisionObject());
            if (ownSeat) ApplyPilotBonus(seat, newOccupant, 1.0f);
        }
    } else {
        const GameObjectClass* seatClass = seat != nullptr ? seat->GetObjectClass() : nullptr;
        if (seatClass != nullptr && (seatClass->classFlags & GameObjectClass::kClassFlagNeutralWhenEmpty) != 0) {
            bool empty = true;
            // This seat's occupant_ is already null here, so only riders in other seats keep the
            // team. Seats that drive themselves do not count as occupied.
            for (GameObject::SeatList::Iterator it(seat->GetSeatList()); it.Get() != nullptr; it.Next()) {
                const Controllable* s = it.Get();
                if (s->occupant_ == nullptr || s->controlKind_ == kControlSelf ||
                    (s->controlKind_ == kControlContainer && s->occupant_ == s))
                    continue;
                empty = false;
            }
            if (empty) {
                seat->SetTeam(0);
                seat->SetDisguiseTeam(0);
            }
        }
        SetCharacter(nullptr);
    }

    // Runs last, after the character was cleared, so an emptied container gets a new controller
    // that finds no player attached.
    if (controlKind_ == kControlContainer && occupant_ == nullptr) {
        occupant_ = this;
        CreateController();
    }
}

void Controllable::ComputeSeatMatrix(const Matrix4& local, Matrix4* out) {
    if (occupant_ == nullptr || out == nullptr) return;
    // The inverse holds only for rotation plus translation, so a seat attachment must carry no
    // scale. With the default identity attachment the result is the occupant's matrix times local.
    const Matrix4 inverse = InvertRigidMatrix(occupant_->GetSeatAttachment());
    *out = occupant_->GetMatrix() * inverse * local;
}

// ---- Contact and target ----

void Controllable::SetLastContact(GameObject* object) { lastContact_.Set(object); }

GameObject* Controllable::GetLastContact() {
    GameObject* object = lastContact_.Get();
    return object != nullptr && object->IsAlive() ? object : nullptr;
}

bool Controllable::PresentsLocalPlayers() {
    return !IsNetworkGame() || IsMultiplayerClient() || (IsSingleWorldNet() && IsNetParticipant());
}

GameObject* Controllable::GetTarget() {
    // The tracker's lock replaces the stored target for a local player who controls nothing else.
    // In other cases, or without a tracker, the stored handle is returned as it is.
    if (playerIndex_ >= 0 && GetOtherControlled() == nullptr && PresentsLocalPlayers()) {
        const int32_t local = GetLocalPlayerIndex(playerIndex_);
        if (TargetTracker* tracker = local >= 0 ? GetTargetTracker(local) : nullptr)
            target_.Set(tracker->GetLockTarget());
    }
    return target_.Get();
}

void Controllable::SetTarget(GameObject* object) {
    // Objects without a player, or whose character controls something else, keep their target here
    // alone and do not reach the tracker.
    if (playerIndex_ < 0 || GetOtherControlled() != nullptr) {
        target_.Set(object);
        return;
    }
    if (target_.Get() != object) target_.Set(object);
    if (!PresentsLocalPlayers()) return;
    const int32_t local = GetLocalPlayerIndex(playerIndex_);
    TargetTracker* tracker = local >= 0 ? GetTargetTracker(local) : nullptr;
    if (tracker == nullptr || tracker->GetLockTarget() == object) return;
    if (IsNetworkGame() && !(IsSingleWorldNet() && IsNetParticipant())) {
        const int32_t half = GetNetTickRate() / 2;
        // Half a second of ticks, but at least 5. At 30 ticks a second the window is 15, so after
        // a request at tick 100 a change is refused up to tick 115 and accepted from 116. At 8
        // ticks a second, half would be 4 and 5 is used.
        const uint32_t window = static_cast<uint32_t>(half > kMinRequestWindow ? half : kMinRequestWindow);
        if (tracker->GetRequestTick() + window >= GetNetTickCounter()) {
            // A refused change puts the tracker's target back, so the two stay in agreement.
            target_.Set(tracker->GetLockTarget());
            return;
        }
    }
    if (object != nullptr) {
        tracker->RequestLockTarget(object);
    } else {
        tracker->PruneStaleTargets();
    }
}

void Controllable::ClearTarget() {
    overrideYaw_ = overridePitch_ = kNoOverride;
    overrideWords_[0] = overrideWords_[1] = 0;
    // Goes through the same path as setting a target, so within the request window the tracker's
    // target remains.
    SetTarget(nullptr);
}

GameObject* GetVehicleOrSelf(GameObject* object) {
    if (object == nullptr) return nullptr;
    Controllable* c = object->GetControllable();
    Character* character = c != nullptr ? c->GetCharacter() : nullptr;
    Controllable* vehicle = character != nullptr ? character->GetVehicle() : nullptr;
    if (vehicle != nullptr) {
        // A vehicle without an entity falls through to the object itself, so a non-null argument
        // does not give null.
        if (GameObject* entity = vehicle->GetEntity()) return entity;
    }
    return object;
}
