/*
 * Flies a flyer in legs between command posts. The usual path is kWait, kFlyToPost, kLand and
 * kLanded, with kTakeOff put in when something blocks the way up. The flag outbound_ ties the
 * steps together: it steers a transport's choice of post, filters landing hints, and decides on
 * landing who gets out. A transport flips it at each landing and waits again, while another flyer
 * lands outbound, lets its pilot out and stays. In flight, Think looks for a landing hint first
 * and tries to escort a vehicle when there is none.
 */
#include "Source/ai/UnitFlyAgent.h"

#include <algorithm>

#include "Source/ai/AIPath.h"
#include "Source/ai/AIRandomGenerator.h"
#include "Source/ai/AIUnitControl.h"
#include "Source/ai/AIUtil.h"
#include "Source/ai/AIVehicleRegistry.h"
#include "Source/ai/BaseHint.h"
#include "Source/ai/PathFollower.h"
#include "Source/ai/UnitAgentFactory.h"
#include "Source/ai/UnitController.h"
#include "Source/ai/UnitMessage.h"
#include "Source/collision/CollisionQueries.h"
#include "Source/core/MissionSession.h"
#include "Source/net/NetRoles.h"
#include "Source/objects/Character.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/DamageOwner.h"
#include "Source/objects/GameObject.h"
#include "Source/posts/CommandPost.h"
#include "Source/vehicles/EntityFlyer.h"
#include "Source/vehicles/EntityFlyerClass.h"
#include "Source/vehicles/VehicleSpawn.h"
#include "Source/weapons/WeaponInvisibility.h"

namespace {
constexpr float kStuckCheckStep = 1.0f;   // the most still time one think counts
}  // namespace

UnitAgent* NewUnitFlyAgent(UnitController* owner) { return new (std::nothrow) UnitFlyAgent(owner); }

UnitFlyAgent::UnitFlyAgent(UnitController* owner) : UnitAgent(owner) { SetStates(kStart, kStart); }

EntityFlyer* UnitFlyAgent::Flyer() const {
    // An object that only answers to the flyer's type name is no flyer.
    return dynamic_cast<EntityFlyer*>(GetUnitObject());
}

bool UnitFlyAgent::IsTransport() const {
    const EntityFlyer* f = Flyer();
    const EntityFlyerClass* c = f != nullptr ? f->GetFlyerClass() : nullptr;
    return c != nullptr && c->GetVehicleType() == 5;
}

bool UnitFlyAgent::IsLanded() const {
    const EntityFlyer* f = Flyer();
    return f != nullptr && f->GetFlightState() == EntityFlyer::kFlightLanded;
}

// Tests the 100 m straight above the flyer, leaving the flyer itself out. Without an object the
// way counts as blocked.
bool UnitFlyAgent::IsWayUpBlocked() const {
    GameObject* self = GetUnitObject();
    if (self == nullptr) return true;
    const Vector3 at = self->GetPosition();
    GameObject* const ignore[1] = {self};
    return CollisionSegmentBlocked(at, at + Vector3(0, 100.0f, 0), ignore, 1, kWayUpMask);
}

void UnitFlyAgent::FlyToPost() {
    EntityFlyer* f = Flyer();
    if (f == nullptr) return;
    CommandPost* posts[16] = {};
    int32_t count = 0;
    for (int32_t slot = 0; slot < 16; ++slot)
        if (CommandPost* p = CommandPost::Get(slot)) posts[count++] = p;
    if (count == 0) return;
    const bool transport = IsTransport();
    const Vector3 at = f->GetPosition();
    CommandPost* chosen = nullptr;
    // A transport draws again only when the post is wrong for the leg and also within kPostNear; a
    // wrong but distant post is accepted. If the draws run out, the last one stands. Other flyers
    // take their first draw.
    for (int32_t draw = 0; draw < kMaxDraws; ++draw) {
        chosen = posts[AIRandomInt(0, count - 1)];
        if (!transport) break;
        // Outbound to a post the team cannot spawn at, inbound to one it can.
        const bool spawns = chosen->IsSpawnPointFor(f->GetTeam());
        if (spawns != outbound_) break;
        const Vector3 d = chosen->GetHostPosition() - at;
        if (D3DXVec3LengthSq(&d) > kPostNear * kPostNear) break;
    }
    postTarget_ = chosen->GetHostPosition() + Vector3(0, kPostHeight, 0);
    GetControl().MoveTo(postTarget_);
    if (!f->IsFlying()) f->TakeOff();
}

void UnitFlyAgent::Land() {
    EntityFlyer* f = Flyer();
    if (f == nullptr || hint_ == nullptr) return;
    hint_->Claim(f);
    Matrix4 m = hint_->GetMatrix();
    RaiseForFlyer(&m, f->GetFlyerClass());
    Vector3 forward(m.Row(2).x, 0.0f, m.Row(2).z);
    const float l = D3DXVec3Length(&forward);
    // A hint that points straight up or down has no level direction left, so the world's Z axis
    // replaces it and the division by zero is avoided.
    forward = l > 0.0f ? forward * (1.0f / l) : Vector3(0, 0, 1);
    // The path starts behind the landing point by two seconds of flight at full speed, so the
    // flyer comes in along the hint's direction: at 30 m/s that is 60 m.
    const Vector3 approach = m.Row(3) - forward * (2.0f * f->MaxSpeed()) + Vector3(0, 0.2f, 0);
    if (AIPath* path = new AIPath) {
        path->AddBack(approach, 0);
        path->AddBack(m.Row(3), AIPathNode::kSegmentEnd);
        GetControl().FollowPath(path, 0);
        path->Release();
    }
    GetControl().SetAction(AIUnitControl::kStopJetRequest, true);   // the special-jump flag (0x40)
}

void UnitFlyAgent::OnLanded() {
    EntityFlyer* f = Flyer();
    const bool transport = IsTransport();
    // The riders get out; the pilot stays at the controls (a flyer that stays landed asks it out below).
    if (outbound_ && f != nullptr) EjectAIOccupants(f, GetOwner()->GetControllable());
    if (outbound_ && !transport) {
        if (hint_ != nullptr) hint_->ExtendClaim(GetMissionTime() + kHintHold);
        // The pointer is dropped without releasing the claim, so the parked flyer keeps its place
        // for the extended time.
        hint_ = nullptr;
        GetControl().RequestExitVehicle(0);
        if (Character* c = GetOwner()->GetControllable() != nullptr ? GetOwner()->GetControllable()->GetCharacter() : nullptr)
            c->SetVehicleHoldTime(GetMissionTime() + kVehicleHold);
        return;   // stays landed
    }
    // Flipped before kWait is entered, since the departure time depends on it: after an inbound
    // landing the transport is outbound again and waits for riders, after an outbound one it is
    // not held for them.
    outbound_ = !outbound_;
    SetNextState(kWait);
}

void UnitFlyAgent::EnterState() {
    EntityFlyer* f = Flyer();
    AIUnitControl& control = GetControl();
    switch (GetState()) {
    case kStart:
        outbound_ = true;
        if (!IsLanded()) SetNextState(kFlyToPost);
        else control.StopNavigation();
        break;
    case kTakeOff:
        if (f != nullptr) {
            const Matrix4& m = f->GetMatrix();
            if (AIPath* path = new AIPath) {
                path->AddBack(m.Row(3), 0);
                // Mostly forward and 1 m up, to bring the flyer out from under whatever blocks it;
                // Think tests the way up again and moves on to kFlyToPost once it is free.
                path->AddBack(m.Row(3) + m.Row(2) * kClimb + Vector3(0, 1.0f, 0), AIPathNode::kSegmentEnd);
                control.FollowPath(path, 0);
                path->Release();
            }
            if (!f->IsFlying()) f->TakeOff();
        }
        break;
    case kWait:
        // A transport about to leave waits 10 s for its riders; anyone else leaves at its next think.
        departure_ = IsTransport() && outbound_ ? GetMissionTime() + kTransportWait : 4.0f;
        control.StopNavigation();
        break;
    case kFlyToPost: FlyToPost(); break;
    case kLand: Land(); break;
    case kLanded: OnLanded(); break;
    default: break;
    }
}

// A hint tied to no post suits both legs. Otherwise its post must exist and be a spawn point for
// the team on the way in, and must not be one on the way out.
bool UnitFlyAgent::SuitsLeg(const BaseHint* hint) const {
    if (hint->GetPostHostHash() == 0) return true;
    CommandPost* post = hint->GetPost();
    const EntityFlyer* f = Flyer();
    return post != nullptr && f != nullptr && post->IsSpawnPointFor(f->GetTeam()) != outbound_;
}

bool UnitFlyAgent::FindLandingHint() {
    const float now = GetMissionTime();
    if (now < nextSearch_) return false;
    // Set before the search, so a search that finds nothing also waits out the interval. Until
    // then the method returns false and leaves the present hint alone.
    nextSearch_ = now + kSearchEvery;
    if (hint_ != nullptr) hint_->ReleaseClaim();
    hint_ = nullptr;
    GameObject* self = GetUnitObject();
    if (self == nullptr) return false;
    BaseHint* found[16] = {};
    int32_t kept = 0;
    const int32_t n = FindHints(BaseHint::kLanding, self, self->GetPosition(), 80.0f, 16, found);
    for (int32_t i = 0; i < n; ++i) {
        const Vector3 d = found[i]->GetPosition() - self->GetPosition();
        // Suitable hints are packed to the front of the same array. This loses nothing, because
        // kept is at most i: if entries 1 and 3 pass, they move to 0 and 1 after being read.
        if (D3DXVec3LengthSq(&d) <= 80.0f * 80.0f && SuitsLeg(found[i])) found[kept++] = found[i];
    }
    if (kept == 0) return false;
    hint_ = found[AIRandomInt(0, kept - 1)];
    hint_->Claim(self);
    return true;
}

void UnitFlyAgent::Think(float dt) {
    EntityFlyer* f = Flyer();
    AIUnitControl& control = GetControl();
    // The follower skips its stuck check for a flyer: it runs here, in the air only (a flyer on the ground,
    // taking off or landing stands still by intent). A think counts at most 1 s of still time: thinks come up
    // to 4 s apart, and a follower that began just before this one has had no time to move its 2 m.
    // Stuck for good: the flyer is destroyed where the rules run.
    PathFollower* follower = control.GetPathFollower();
    if (f != nullptr && follower != nullptr && f->IsFlying() && !follower->IsFinished())
        follower->CheckStuck(std::min(dt, kStuckCheckStep));
    if (f != nullptr && !IsMultiplayerClient() && follower != nullptr && follower->GetStuckLevel() == 2) {
        const DamageOwner none;
        f->Kill(&none, false);
        // Nothing below may act for a flyer that has just been killed.
        return;
    }
    GetTarget().Update();
    switch (GetState()) {
    case kStart: SetNextState(kWait); break;
    case kTakeOff:
        if (!IsWayUpBlocked()) SetNextState(kFlyToPost);
        break;
    case kWait:
        if (GetMissionTime() > departure_) SetNextState(IsWayUpBlocked() ? kTakeOff : kFlyToPost);
        break;
    case kFlyToPost:
        // The order sets the priority: a landing hint ends the flight, a finished route draws a
        // new post, and only then is an escort tried. An escort that cannot go on is stopped here,
        // so TryEscort just reports false.
        if (FindLandingHint()) SetNextState(kLand);
        else if (control.IsNavigationDone()) SetNextState(kFlyToPost);
        else if (!TryEscort() && f != nullptr) f->StopEscort();
        break;
    case kLand:
        // The claim is renewed at each think of the landing, not just when the hint is picked.
        if (hint_ != nullptr && f != nullptr) hint_->Claim(f);
        if (IsLanded()) SetNextState(kLanded);
        break;
    default: break;
    }
}

float UnitFlyAgent::GetThinkFactor() const {
    const EntityFlyer* f = Flyer();
    return f != nullptr && f->IsEscorting() ? 0.5f : 1.0f;
}

bool UnitFlyAgent::TryEscort() {
    EntityFlyer* f = Flyer();
    // Needs exactly two occupied seats, and this is checked again while escorting, so a rider who
    // gets in or out ends the escort.
    if (f == nullptr || CountOccupiedSeats(f) != 2) return false;
    const bool escorting = f->IsEscorting();
    if (!escorting) {
        const float now = GetMissionTime();
        if (now < f->GetEscortRetryTime()) return false;
        // The retry time is set before the chance is rolled, so a failed roll costs the full wait.
        // A running escort skips both.
        f->SetEscortRetryTime(now + kEscortRetry);
        const EntityFlyerClass* c = f->GetFlyerClass();
        if (c == nullptr || RandomFloat() > c->escortChance) return false;
    }
    GameObject* near[kEscortCandidates] = {};
    const int32_t n = AIVehicleRegistry::FindNear(f->GetPosition(), kEscortReach, near, kEscortCandidates);
    for (int32_t i = 0; i < n; ++i) {
        GameObject* v = near[i];
        if (v == nullptr || v == f) continue;
        bool taken = false;
        for (int32_t j = 0; j < n && !taken; ++j) {
            auto* other = near[j] != f ? dynamic_cast<EntityFlyer*>(near[j]) : nullptr;
            // A vehicle that another nearby flyer escorts is passed over; this flyer is left out
            // of the test, so its own escort does not rule the vehicle out.
            taken = other != nullptr && other->IsEscorting() && other->GetEscortVehicle() == v;
        }
        if (taken) continue;
        const Vector3 to = v->GetPosition() - f->GetEscortPoint();
        // The escort point was set to the vehicle's position at the last success, so this limits
        // how far the vehicle may have moved since then. A new escort has no such limit.
        if (escorting && D3DXVec3LengthSq(&to) > kEscortKeep * kEscortKeep) continue;
        f->SetEscort(v, v->GetPosition());
        GetControl().MoveTo(v->GetPosition() + Vector3(0, kPostHeight, 0));
        // The flag was read before SetEscort, so the first success just begins the escort and the
        // seats get their target from the next one on.
        if (escorting) {
            // The seats that hold a cloak take the escorted vehicle as their main threat and target.
            for (KtlList<Controllable>::Iterator it(f->GetSeatList()); it.Get() != nullptr; it.Next()) {
                Controllable* seat = it.Get();
                UnitController* unit = UnitController::Cast(seat->GetController());
                if (unit == nullptr) continue;
                bool cloak = false;
                for (int32_t w = 0; w < seat->GetWeaponCount() && !cloak; ++w)
                    cloak = seat->GetWeapon(w) != nullptr && seat->GetWeapon(w)->IsKindOf(WeaponInvisibility::kTypeId);
                if (!cloak) continue;
                unit->GetThreats().SetMainThreat(v);
                unit->SetTarget(v);
            }
        }
        return true;
    }
    return false;
}

int UnitFlyAgent::HandleMessage(UnitMessage& m) {
    switch (m.kind) {
    case 3: SayFriendlyFire(m); return 0;
    case 1:
    case 2:
    case 6: return 0;
    case 5:
        // A hostile object met does not disturb a take-off or a landing, and a transport ignores
        // it in every state; other flyers pass it to the base handler.
        if (GetState() == kTakeOff || GetState() == kLand || IsTransport()) return 0;
        return UnitAgent::HandleMessage(m);
    default: return UnitAgent::HandleMessage(m);
    }
}
