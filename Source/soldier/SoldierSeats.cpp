// The soldier's side of vehicles: which seats it may take, boarding, switching and leaving seats, remote control
// through a terminal, and the rider update the vehicle runs every frame.
#include "Source/soldier/EntitySoldier.h"

#include <cmath>

#include "Source/collision/CollisionQueries.h"
#include "Source/hud/HudMapServices.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/net/NetRoles.h"
#include "Source/objects/Character.h"
#include "Source/objects/EntityClass.h"
#include "Source/objects/ControllableClass.h"
#include "Source/posts/EntityRemoteTerminal.h"
#include "Source/script/GameEventServices.h"
#include "Source/soldier/EntitySoldierClass.h"
#include "Source/soldier/SoldierAnimationServices.h"
#include "Source/soldier/FirstPersonModels.h"
#include "Source/soldier/SoldierAnimator.h"
#include "Source/vehicles/EntityFlyer.h"
#include "Source/weapons/Weapon.h"
#include "base/Log.h"
#include "base/VectorMath.h"

namespace {

constexpr uint32_t kExitRayMask = 0x98;
// Added to the vehicle's bounding radius, so the exit candidates lie outside its bounding sphere.
constexpr float kExitRadiusMargin = 0.684f;
constexpr float kExitSampleSpread = 0.72f;
constexpr float kLeaveActionSeconds = 30.0f;
// A seat ring holds at most this many seats; a longer walk is a broken ring.
constexpr int kMaxSeatWalk = 64;

bool IsBoardingKind(int32_t kind) { return kind == Controllable::kControlSeat || kind == Controllable::kControlContainer; }

// The occupant, with a kind 4 seat that holds itself counting as empty.
Controllable* OccupantOf(Controllable* seat) {
    Controllable* o = seat->GetOccupant();
    return seat->GetControlKind() == Controllable::kControlContainer && o == seat ? nullptr : o;
}

bool IsRemoteControlling(const Controllable* c) {
    const Character* ch = c != nullptr ? c->GetCharacter() : nullptr;
    return ch != nullptr && ch->GetRemoteControlled() != nullptr;
}

// An AI occupant a player may push out of its seat.
bool IsDisplaceable(Controllable* occupant) {
    // A negative player index marks the AI. One that is remote controlling a unit keeps its seat.
    return occupant != nullptr && occupant->GetPlayerIndex() < 0 && !IsRemoteControlling(occupant);
}

bool RiderUsesWeapons(const Controllable* seat) {
    const ControllableClass* cls = seat != nullptr ? seat->GetControllableClass() : nullptr;
    return cls != nullptr && cls->RiderUsesWeapons;
}

// The seat ring's neighbour of `node` (the list head is skipped).
GameObject::SeatList::Node* Step(GameObject::SeatList::Node* node, bool forward) {
    GameObject::SeatList::Node* n = forward ? node->next : node->previous;
    // The head is the node without an object. In a ring of one seat the step over it leads back to
    // the same node, which ends the walk in ChangeSeat.
    if (n != nullptr && n->object == nullptr) n = forward ? n->next : n->previous;   // the head
    return n;
}

// CanRemoteControl and CanBoardVehicle: a terminal answers for its unit, a flying flyer refuses, else a free seat.
template <class HasFreeSeat>
bool CanTakeSeatOf(GameObject* object, Controllable* soldier, HasFreeSeat hasFreeSeat) {
    if (object == nullptr) return false;
    if (object->IsKindOf(EntityRemoteTerminal::kTypeId))
        return static_cast<EntityRemoteTerminal*>(object)->CanTakeRemoteUnit(soldier);
    if (object->IsKindOf(EntityFlyer::kTypeId) && static_cast<EntityFlyer*>(object)->IsFlying()) return false;
    return hasFreeSeat(object);
}

}  // namespace

// ---- Seat rules ----

bool EntitySoldier::MayTakeSeat(Controllable* seat) const {
    // An AI may take an empty seat but not an empty container. A player may take both, and also a
    // seat whose AI occupant can be pushed out; a seat held by another player is refused.
    Controllable* occupant = OccupantOf(seat);
    const bool player = GetPlayerIndex() >= 0;
    if (occupant == nullptr) return player || seat->GetControlKind() != kControlContainer;
    return player && occupant != this && IsDisplaceable(occupant);
}

Controllable* EntitySoldier::FindFreeSeat(GameObject* vehicle, bool remote) const {
    if (vehicle == nullptr || !vehicle->IsAlive() || vehicle->GetEffectTimer() > 0.0f) return nullptr;
    // A vehicle of team 0 or below is open to both sides. Otherwise a player needs IsFriendOf,
    // while an AI needs exactly the same team number.
    if (vehicle->GetTeam() > 0) {
        const bool allowed = GetPlayerIndex() >= 0 ? IsFriendOf(vehicle) : vehicle->GetTeam() == GetTeam();
        if (!allowed) return nullptr;
    }
    int walked = 0;
    for (GameObject::SeatList::Iterator it(vehicle->GetSeatList()); it.Get() != nullptr && walked < kMaxSeatWalk;
         it.Next(), ++walked) {
        Controllable* seat = it.Get();
        const int32_t kind = seat->GetControlKind();
        // A remote search accepts kControlRemote alone, a boarding search seats and containers, so
        // one vehicle can offer both without the two being mixed up.
        if (remote ? kind != kControlRemote : !IsBoardingKind(kind)) continue;
        if (MayTakeSeat(seat)) return seat;
    }
    return nullptr;
}

bool EntitySoldier::CanRemoteControl(GameObject* object) {
    return CanTakeSeatOf(object, this, [this](GameObject* o) { return FindFreeSeat(o, true) != nullptr; });
}

bool EntitySoldier::CanBoardVehicle(GameObject* object) {
    return CanTakeSeatOf(object, this, [this](GameObject* o) { return FindFreeSeat(o, false) != nullptr; });
}

bool EntitySoldier::BoardVehicle(GameObject* vehicle) {
    Controllable* seat = FindFreeSeat(vehicle, false);
    if (seat == nullptr) return false;
    // Undoes the 30 seconds that LeaveVehicle sets on the vehicle when a player gets out.
    vehicle->SetNextActionTime(0.0f);
    return EnterSeat(seat);
}

// ---- Boarding and switching ----

void EntitySoldier::SelectSeatWeapons() {
    // Both channels are released first, then each takes the first weapon slot that belongs to it.
    // With slots 0 and 1 on channel 0 and slot 2 on channel 1, the result is 0 and 2; slot 1 is
    // passed over because its channel is already filled.
    for (int c = 0; c < 2; ++c) {
        const int32_t slot = channelWeapon_[c];
        if (slot >= 0 && weapons_[slot] != nullptr && weapons_[slot]->IsSelected()) weapons_[slot]->Deselect(c, 0);
        channelWeapon_[c] = -1;
    }
    for (int32_t slot = 0; slot < soldierClass_->WeaponCount && slot < kMaxWeapons; ++slot) {
        if (weapons_[slot] == nullptr) continue;
        const int32_t c = GetChannelOfWeapon(slot);
        if (channelWeapon_[c] < 0) channelWeapon_[c] = static_cast<int8_t>(slot);
        if (channelWeapon_[0] >= 0 && channelWeapon_[1] >= 0) break;
    }
    weaponSelect_ = static_cast<uint8_t>(weaponSelect_ & ~0x30);   // channel 0
    // This is -1 when the class has no weapon for channel 0.
    SetCurrentSlot(channelWeapon_[0]);
    for (int c = 0; c < 2; ++c)
        if (const int32_t slot = channelWeapon_[c]; slot >= 0) weapons_[slot]->Select(c, false);
    SetWeaponPoseHold(false);
}

bool EntitySoldier::EnterSeat(Controllable* seat) {
    if (seat == nullptr || seat == this) return false;
    if (Controllable* occupant = OccupantOf(seat); occupant != nullptr && occupant != this) {
        // The occupant is first asked to move to another seat of the ring and is put out of the
        // vehicle if that fails. ChangeSeat refuses a remote controlling occupant, so its remote
        // control is ended before it leaves.
        if (!occupant->ChangeSeat(true)) {
            if (IsRemoteControlling(occupant)) occupant->EndRemoteControl();
            occupant->LeaveVehicle(false, true);
        }
    }
    ClearInput();
    if (RiderUsesWeapons(seat)) SelectSeatWeapons();
    else ClearController();
    // From here the soldier is in no collision list and no scene. UpdateWeapons puts it back as an
    // animated object once the vehicle reports it as seated.
    Unregister();
    StopAnimation();
    if (IsInScene()) RemoveFromScene();
    if (mapTarget_) MapRemoveTarget(this);
    mapTarget_ = false;
    aimRecord_.zoomStep = 0;
    Character* c = GetCharacter();
    // The link has two ends, the character's vehicle and the seat's occupant, and both must be
    // set. LeaveVehicle and ChangeSeat find the seat through the character.
    if (c != nullptr) c->SetVehicle(seat);
    seat->OnSeatChange(this);
    StopJetEffect();
    StopIdleJetEffect();
    GameObject* vehicle = seat->GetEntity();
    // A multiplayer client doesn't raise the script event for boarding.
    if (!IsMultiplayerClient() && c != nullptr) FireCharacterEnterVehicle(c, vehicle);
    StopAllEffects();
    NetStampPlayerTick(GetPlayerIndex());
    // The position in the seat list serves the log line below; it stays 0 if the seat isn't found.
    int32_t index = 0;
    if (vehicle != nullptr) {
        int32_t i = 0;
        for (GameObject::SeatList::Iterator it(vehicle->GetSeatList()); it.Get() != nullptr && i < kMaxSeatWalk;
             it.Next(), ++i)
            if (it.Get() == seat) index = i;
    }
    const EntityClass* cls = vehicle != nullptr ? static_cast<const EntityClass*>(vehicle->GetObjectClass()) : nullptr;
    const char* name = cls != nullptr && cls->GetNameText()[0] != 0 ? cls->GetNameText() : "?";
    SK_LOG(LOG_INFORM, "character %d boards %s seat %d", c != nullptr ? c->GetIndex() : -1, name, index);
    return true;
}

bool EntitySoldier::ChangeSeat(bool forward) {
    Character* c = GetCharacter();
    // While a unit is remote controlled the soldier can't change seats.
    if (c == nullptr || c->GetRemoteControlled() != nullptr) return false;
    Controllable* current = c->GetVehicle();
    if (current == nullptr || !current->GetSeatLink().IsListed()) return false;
    // A weapon of the present seat in state 1 or 2, on either channel, blocks the change.
    for (int ch = 0; ch < 2; ++ch) {
        const int32_t slot = current->GetWeaponIndex(ch);
        const Weapon* w = slot >= 0 ? current->GetWeapon(slot) : nullptr;
        if (w != nullptr && (w->GetWeaponState() == 1 || w->GetWeaponState() == 2)) return false;
    }
    const bool fromPassenger = current->IsPassengerSlot();
    const bool player = GetPlayerIndex() >= 0;
    Controllable* target = nullptr;
    Controllable* displaced = nullptr;
    GameObject::SeatList::Node* start = &current->GetSeatLink();
    GameObject::SeatList::Node* n = Step(start, forward);
    // The walk begins at the neighbour and ends on the return to the start, so the present seat is
    // never its own target. The direction decides which of several free seats is found first.
    for (int walked = 0; n != nullptr && n != start && walked < kMaxSeatWalk; n = Step(n, forward), ++walked) {
        Controllable* seat = n->object;
        if (!IsBoardingKind(seat->GetControlKind())) continue;
        // From one passenger slot to another there is no change; a passenger can move to other
        // kinds of seat only.
        if (fromPassenger && seat->IsPassengerSlot()) continue;
        Controllable* occupant = OccupantOf(seat);
        // An AI needs an empty seat. A player also takes one from an AI, which is then seated
        // elsewhere below.
        if (occupant == nullptr || (player && IsDisplaceable(occupant))) {
            target = seat;
            displaced = occupant;
            break;
        }
    }
    if (target == nullptr) return false;
    // The old seat must be emptied before the search for the displaced AI, which can then be given
    // that very seat.
    current->OnSeatChange(nullptr);
    target->OnSeatChange(nullptr);
    c->SetVehicle(target);
    target->OnSeatChange(this);
    // Weapons need a controller, so it is created before they are selected; a seat without rider
    // weapons takes the controller away.
    if (RiderUsesWeapons(target)) {
        CreateController();
        SelectSeatWeapons();
    } else {
        ClearController();
    }
    aimRecord_.zoomStep = 0;
    if (displaced != nullptr) {
        int walked = 0;
        // This search starts at the front of the list, not at the seat just left. With seats 0, 1
        // and 2, a player moving from 2 to an AI's seat 1 sends the AI to 0 if that is free,
        // otherwise to 2.
        for (GameObject::SeatList::Iterator it(*current->GetSeatLink().list); it.Get() != nullptr && walked < kMaxSeatWalk;
             it.Next(), ++walked) {
            Controllable* seat = it.Get();
            if (!IsBoardingKind(seat->GetControlKind()) || OccupantOf(seat) != nullptr) continue;
            if (Character* dc = displaced->GetCharacter()) dc->SetVehicle(seat);
            seat->OnSeatChange(displaced);
            break;
        }
    }
    return true;
}

// ---- Leaving ----

Vector3 EntitySoldier::FindExitSpot(Controllable* seat, GameObject* vehicle, Matrix4* frame) {
    GameObject* self = this;
    const float r = vehicle->GetBoundRadius() + kExitRadiusMargin;
    const Vector3 c = vehicle->GetBoundCenter();
    *frame = MakeFrameFromUp(vehicle->GetMatrix().Row(1), vehicle->GetMatrix().Row(3), seat->GetMatrix().Row(2));
    // Keeps the diagonal spots at the same distance as the straight ones. A bounding radius of 3
    // gives r = 3.684 and d = 2.605, and the diagonal of d by d is again about 3.684.
    const float d = 0.7071f * r;
    // The order is the preference: behind the seat's facing, the two sides, the rear diagonals,
    // the front diagonals, the front and last the vehicle's own centre. The first spot with a
    // height is returned and the others aren't tried.
    const Vector3 offsets[] = {{0, 1, -r}, {-r, 1, 0}, {r, 1, 0}, {-d, 1, -d}, {d, 1, -d},
                               {d, 1, d},  {-d, 1, d}, {0, 1, r}, {0, 1, 0}};
    const int count = static_cast<int>(sizeof offsets / sizeof offsets[0]);
    for (int i = 0; i < count; ++i) {
        const Vector3 p = Transform(offsets[i], *frame);
        // A spot is dropped if something stands between the vehicle's centre and it. The last one,
        // over the vehicle itself, skips this test so that a hemmed-in vehicle still has a
        // candidate.
        if (i + 1 < count && CollisionRayCastBetween(c, p, nullptr, nullptr, &self, 1, kExitRayMask, false) < 1.0f)
            continue;
        const Vector3 samples[] = {p,
                                   p + Vector3(kExitSampleSpread, 0, 0),
                                   p - Vector3(kExitSampleSpread, 0, 0),
                                   p + Vector3(0, 0, kExitSampleSpread),
                                   p - Vector3(0, 0, kExitSampleSpread)};
        bool found = false;
        float best = 0.0f;
        for (Vector3 s : samples) {
            // Raises the sample up to 5 units, stopping 0.1 below an obstacle: a clear ray gives
            // +4.9, a hit at 0.4 of the way gives 2.0 - 0.1 = +1.9. The loop works on a copy, so
            // the samples array is unchanged.
            s.y += 5.0f * CollisionRayCast(s, Vector3(0, 1, 0), 5.0f, nullptr, nullptr, &self, 1, kExitRayMask, false) -
                   0.1f;
            const float down = CollisionRayCast(s, Vector3(0, -1, 0), 15.0f, nullptr, nullptr, &self, 1, kExitRayMask, false);
            // No hit below means no height from this sample; written in this form, the test turns
            // away a NaN as well.
            if (!(down < 1.0f)) continue;
            const float height = s.y - 10.0f * down;
            if (!found || height > best) best = height;
            found = true;
        }
        // The greatest height of the five samples is used, but x and z stay those of the middle
        // one.
        if (found) return Vector3(p.x, best, p.z);
    }
    // With no usable spot the soldier is put at the origin of the vehicle's frame.
    return frame->Row(3);
}

// With findExitSpot false the soldier keeps its present matrix. With promoteAI true an AI from
// another seat moves into the one left. False is returned, and nothing changed, when the character
// has no vehicle.
bool EntitySoldier::LeaveVehicle(bool promoteAI, bool findExitSpot) {
    Character* c = GetCharacter();
    Controllable* seat = c != nullptr ? c->GetVehicle() : nullptr;
    if (seat == nullptr) return false;
    GameObject* vehicle = seat->GetEntity();
    if (findExitSpot && vehicle != nullptr) {
        Matrix4 frame;
        const Vector3 at = FindExitSpot(seat, vehicle, &frame);
        Vector3 forward = frame.Row(2);
        forward.y = 0.0f;
        // A seat facing straight up or down has no horizontal direction left, and normalizing a
        // near-zero vector would give a useless frame; world z stands in.
        if (Dot(forward, forward) < 1e-8f) forward = Vector3(0, 0, 1);
        SetMatrix(MakeFrameFromUp(Vector3(0, 1, 0), at, Normalized(forward)));
    }
    velocity_ = Vector3(0, 0, 0);
    // The seat is emptied only if it still names this soldier, so a new occupant isn't thrown out
    // by a late departure.
    if (seat->GetOccupant() == this) seat->OnSeatChange(nullptr);
    c->SetVehicle(nullptr);
    if (vehicle != nullptr) {
        const EntityClass* cls = static_cast<const EntityClass*>(vehicle->GetObjectClass());
        SK_LOG(LOG_INFORM, "character %d leaves %s", c->GetIndex(),
               cls != nullptr && cls->GetNameText()[0] != 0 ? cls->GetNameText() : "?");
    }
    if (GetPlayerIndex() >= 0 && vehicle != nullptr) vehicle->SetNextActionTime(kLeaveActionSeconds);
    const int32_t kind = seat->GetControlKind();
    if (promoteAI && kind != kControlSelf && kind != kControlContainer && seat->GetSeatLink().IsListed()) {
        Controllable* from = nullptr;
        int walked = 0;
        // There is no break, so the last matching AI in the list is moved, not the first.
        for (GameObject::SeatList::Iterator it(*seat->GetSeatLink().list); it.Get() != nullptr && walked < kMaxSeatWalk;
             it.Next(), ++walked) {
            Controllable* other = it.Get();
            Controllable* occupant = OccupantOf(other);
            if (other != seat && IsBoardingKind(other->GetControlKind()) && occupant != nullptr &&
                occupant->GetPlayerIndex() < 0)
                from = other;
        }
        if (from != nullptr) {
            // The occupant is read before its seat is emptied, since it couldn't be reached
            // through that seat afterwards.
            Controllable* occupant = OccupantOf(from);
            from->OnSeatChange(nullptr);
            if (Character* oc = occupant->GetCharacter()) oc->SetVehicle(seat);
            seat->OnSeatChange(occupant);
        }
    }
    ClearInput();
    // A soldier that left while seated must not keep a seated state, or it would go on as a rider
    // on foot.
    if (state_ == SoldierState::Seated || state_ == SoldierState::SeatedVisible) state_ = SoldierState::Stand;
    TryStand();
    stateTime_ = 0.9999f;
    // The soldier starts out as airborne, even if the spot found is on the ground.
    moveFlags_ = static_cast<uint8_t>((moveFlags_ & ~kMoveOnGround) | kMoveAirborneTimer);
    if (vehicle != nullptr) {
        // The soldier keeps 85% of the vehicle's velocity and is pushed away from it at 4 units
        // per second. With the vehicle moving at (0, 0, 10) and the soldier 3 units along x from
        // it, the result is (4, 0, 8.5).
        Vector3 v = vehicle->GetVelocity() * 0.85f;
        Vector3 d = GetPosition() - vehicle->GetPosition();
        // Within 0.1 units horizontally there is no clear direction for the push, so it is left
        // out.
        if (d.x * d.x + d.z * d.z > 0.01f) {
            d.y = 0.0f;
            v += Normalized(d) * 4.0f;
        }
        SetVelocity(v);
    }
    // The animator is released only if this soldier still owns it; the soldier's own pointer is
    // dropped in either case.
    if (animator_ != nullptr && animator_->GetOwner() == this) animator_->SetOwner(nullptr);
    animator_ = nullptr;
    // EnterSeat takes the controller away for seats without rider weapons, so it may be absent
    // here.
    if (GetController() == nullptr) CreateController();
    // A rider is registered as animated by UpdateWeapons. It leaves that list before its posture's
    // collision is set and then joins the list for its class, creatures among the vehicles and
    // others among the units.
    if (IsRegistered()) Unregister();
    SetPostureCollision(GetPosture());
    if ((soldierClass_->SoldierFlags & EntitySoldierClass::kFlagCreature) != 0) RegisterAsVehicle();
    else RegisterAsUnit();
    StartAnimation();
    if (!IsInScene()) AddToScene();
    if (!mapTarget_) MapAddTarget(this, true);
    mapTarget_ = true;
    NetStampPlayerTick(GetPlayerIndex());
    return true;
}

// ---- Remote control ----

bool EntitySoldier::BeginRemoteControl(GameObject* object) {
    Character* c = GetCharacter();
    if (c == nullptr || object == nullptr) return false;
    Controllable* unit = object->GetControllable();
    // An object that isn't controllable itself is controlled through its first seat.
    if (unit == nullptr) unit = object->GetSeatList().FirstObject();
    if (unit == nullptr) return false;
    if (GetFirstPersonPlayerIndex() >= 0) ResetFirstPersonShootAnimation(GetFirstPersonPlayerIndex());
    if (Controllable* current = c->GetControllable()) {
        // Input is cleared while the controller is still there, so that held input doesn't outlast
        // it.
        current->ClearInput();
        current->ClearController();
    }
    Controllable* previous = c->GetRemoteControlled();
    // The pointer alone can't tell whether the earlier unit still exists, so its object is kept
    // beside it as a handle. Only one step is remembered: going from unit A to B and then to C
    // keeps B and forgets A.
    previousRemote_ = previous;
    previousRemoteObject_.Set(previous != nullptr ? previous->GetEntity() : nullptr);
    c->SetRemoteControlled(unit);
    unit->OnSeatChange(this);
    StopAllEffects();
    return true;
}

bool EntitySoldier::EndRemoteControl() {
    Character* c = GetCharacter();
    if (c == nullptr) return false;
    if (Controllable* unit = c->GetRemoteControlled()) {
        // The unit loses its occupant first; then control falls back to the earlier unit, or to
        // none if that one is gone.
        unit->OnSeatChange(nullptr);
        // The earlier unit only while its object still lives under the same handle.
        c->SetRemoteControlled(previousRemoteObject_.Get() != nullptr ? previousRemote_ : nullptr);
        previousRemote_ = nullptr;
        previousRemoteObject_.Set(nullptr);
    }
    // This runs even if no unit was controlled, so a call without remote control still clears the
    // input, creates a controller and returns true.
    if (Controllable* current = c->GetControllable()) {
        current->ClearInput();
        current->CreateController();
    }
    if (GetFirstPersonPlayerIndex() >= 0) ResetFirstPersonShootAnimation(GetFirstPersonPlayerIndex());
    return true;
}

// The handle is tested on each call, so the raw pointer isn't given out after its object has gone.
Controllable* EntitySoldier::GetPreviousRemote() { return previousRemoteObject_.Get() != nullptr ? previousRemote_ : nullptr; }

// ---- The rider update ----

void EntitySoldier::UpdateWeapons(const Matrix4& matrix, void* argument, int32_t seatIndex, bool seated, float pose0,
                                  float pose1, float pose2, float dt) {
    // A negative or NaN time step counts as 0, so the fuel and the timers below can't run
    // backwards or be spoiled for good.
    if (!std::isfinite(dt) || dt < 0.0f) dt = 0.0f;
    if (!IsRunning()) {
        // The jet fuel is a fraction capped at 1: 0.95 with a recharge of 0.5 over 0.2 seconds
        // would reach 1.05 and becomes 1.
        jetFuel_ = std::fmin(jetFuel_ + soldierClass_->JetFuelRecharge * dt, 1.0f);
        UpdateRecharge(dt);
        UpdateDamageOverTime(dt);
    }
    SetMatrix(matrix);
    // The argument is read as a Vector3 velocity; null keeps the velocity as it was.
    if (argument != nullptr) velocity_ = *static_cast<const Vector3*>(argument);
    // Seated without its post-collision step, the rider takes that step's pose record here.
    const bool ownStep = !postCollision_.IsRunning();
    // RecordNetPose is called only when the post-collision step isn't running. The presentation is
    // then skipped in a single case, on a multiplayer client whose pose wasn't recorded.
    if (!ownStep || RecordNetPose(dt) || !IsMultiplayerClient()) FollowNetworkPresentation(dt, ownStep && IsInScene());
    lastStateTick_ = GetNetTickCounter();
    // Without a seat position the rider is taken out of collision and scene, but matrix and
    // velocity are already set above, so it still travels with the vehicle.
    if (seatIndex == -1 || !seated) {
        if (IsRegistered()) Unregister();
        if (IsInScene()) RemoveFromScene();
        return;
    }
    Character* c = GetCharacter();
    Controllable* seat = c != nullptr ? c->GetVehicle() : nullptr;
    if (seat != nullptr && seat->GetEntity() != nullptr) platformLocalMatrix_ = seat->GetEntity()->GetMatrix();
    if (!IsInScene()) AddToScene();
    if (!IsRegistered()) RegisterAsAnimated();
    pendingAnimation_[0] = pose0;
    pendingAnimation_[1] = pose1;
    pendingAnimation_[2] = pose2;
    // The seat index doubles as the number of the extra animation that the rider plays.
    comboIndex_ = seatIndex;
    comboAnimation_ = GetExtraAnimation(animationBank_, seatIndex);
    const Controllable* current = c != nullptr ? c->GetControllable() : nullptr;
    const ControllableClass* cls = current != nullptr ? current->GetControllableClass() : nullptr;
    // A seat shows its rider if the class says so or if the rider uses its own weapons there.
    // Without a class the rider counts as hidden.
    const bool visible = cls != nullptr && (cls->RiderUsesWeapons || cls->RiderVisible);
    state_ = visible ? SoldierState::SeatedVisible : SoldierState::Seated;
    // Runs after pose, animation and state are set for this frame, and for hidden riders too; zoom
    // and aim follow for visible ones only.
    UpdateBodyPoints(dt);
    if (visible) {
        UpdateZoom(dt);
        UpdateAimRay(dt);
    }
}
