/*
 * Runs a plain vehicle seat: the rider sits at a fixed place on the vehicle, looks along the
 * seat's forward axis and is slowly healed and rearmed. The class part reads the seat matrix and
 * camera settings; the slot part joins the vehicle's seat list on construction and leaves it on
 * destruction. Each Run handles the rider's requests, then rebuilds the seat frame, eye and aim
 * that the camera methods read later. A slot can also be built from a bare ControllableClass, and
 * then default settings stand in wherever class_ is null.
 */
#include "Source/vehicles/PassengerSlot.h"

#include <cmath>

#include "Graphics/PC/RedModel.h"
#include "Source/ai/AIUnitControl.h"
#include "Source/ai/UnitController.h"
#include "Source/ai/UnitStationaryController.h"
#include "Source/control/ControlLevelServices.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/net/NetRoles.h"
#include "Source/objects/ButtonState.h"
#include "Source/objects/Character.h"
#include "Source/objects/GameObject.h"
#include "Source/objects/PlayerView.h"
#include "Source/posts/GiveHealth.h"
#include "Source/soldier/FirstPersonModels.h"
#include "Source/soldier/SoldierAnimationServices.h"
#include "base/MemoryPool.h"
#include "base/VectorMath.h"

namespace {

MemoryPool s_pool("PassengerSlot", sizeof(PassengerSlot));

constexpr float kPresetLimit = 50.0f;

// Used both for a class's settings, which its property lines may then change, and for each slot's
// own defaultAim_, so seats with and without a seat class start from the same stiffness.
CameraSettings PassengerAimDefaults() {
    CameraSettings s;
    for (float& v : s.stiffness) v = kPresetLimit;
    s.rotationStiffness = kPresetLimit;
    return s;
}

}  // namespace

// ---- Class ----

PassengerSlotClass::PassengerSlotClass(uint32_t labelHash) : EntityClass(labelHash), aimSettings(PassengerAimDefaults()) {}

PassengerSlotClass::~PassengerSlotClass() = default;

bool PassengerSlotClass::SetProperty(uint32_t nameHash, const char* value, RedModel* vehicleModel) {
    if (value == nullptr) return false;
    if (nameHash == kPropSeatBone) {
        Matrix4 local;
        // A missing model or unknown bone leaves seatMatrix as it was, but the line still counts
        // as read, so no later reader gets it.
        if (vehicleModel != nullptr && vehicleModel->GetBoneLocalMatrix(HashNameCrc(value), &local)) seatMatrix = local;
        return true;
    }
    if (aimSettings.SetProperty(nameHash, value)) return true;
    return ControllableClass::SetProperty(nameHash, value, vehicleModel);
}

// ---- Slot ----

void* PassengerSlot::operator new(size_t size, const std::nothrow_t&) noexcept {
    // Returning null from this noexcept form makes the new expression skip the constructor and
    // yield null, so callers must test the result. The size test turns away a derived class too
    // big for a pool element.
    return size <= s_pool.GetElementSize() && !s_pool.IsFull() ? s_pool.Allocate() : nullptr;
}

void PassengerSlot::operator delete(void* memory) {
    if (memory != nullptr) s_pool.Free(memory);
}

MemoryPool& PassengerSlot::GetPool() { return s_pool; }

PassengerSlot::PassengerSlot(GameObject* vehicle, const PassengerSlotClass* cls)
    : EntityEx(0, const_cast<PassengerSlotClass*>(cls)),
      Controllable(cls, -1),
      class_(cls),
      controllableClass_(cls),
      defaultAim_(PassengerAimDefaults()) {
    vehicle_.Set(vehicle);
    // Added at the tail, so seats built one after another keep that order in the list. A null
    // vehicle is accepted: the slot is then unlisted and its frame starts from the identity.
    if (vehicle != nullptr) vehicle->GetSeatList().InsertTail(&GetSeatLink(), static_cast<Controllable*>(this));
    UpdateSeatMatrix();
}

PassengerSlot::PassengerSlot(GameObject* vehicle, const ControllableClass* cls)
    : EntityEx(0, nullptr), Controllable(cls, -1), controllableClass_(cls), defaultAim_(PassengerAimDefaults()) {
    vehicle_.Set(vehicle);
    if (vehicle != nullptr) vehicle->GetSeatList().InsertTail(&GetSeatLink(), static_cast<Controllable*>(this));
    UpdateSeatMatrix();
}

PassengerSlot::~PassengerSlot() {
    // Unlinks only while the vehicle can still be reached and the link is listed; otherwise there
    // is no list to edit.
    if (GameObject* v = vehicle_.Get(); v != nullptr && GetSeatLink().IsListed()) v->GetSeatList().Remove(&GetSeatLink());
}

void PassengerSlot::StartThreads() { Thread::Start(kThreadPriority, kThreadGroup); }

void PassengerSlot::StopThreads() { Thread::Stop(); }

void PassengerSlot::UpdateSeatMatrix() {
    const GameObject* v = vehicle_.Get();
    const Matrix4 vehicleMatrix = v != nullptr ? v->GetMatrix() : Matrix4::Identity();
    // Row-vector order: the seat's matrix applies first, then the vehicle's. A seat at (1, 0, 0)
    // on an unrotated vehicle at (10, 0, 5) ends at (11, 0, 5).
    seatWorld_ = class_ != nullptr ? class_->seatMatrix * vehicleMatrix : vehicleMatrix;
    const CameraSettings& aim = class_ != nullptr ? class_->aimSettings : defaultAim_;
    TransformPoint(&eyePoint_, seatWorld_, aim.eyeOffset);
    SetAim(eyePoint_, Normalized(seatWorld_.Row(2)));
}

// Needs an occupant, which Run checks before calling. Leaving ends the handling, so a rider cannot
// leave and change seats in one frame.
void PassengerSlot::HandleSeatInput() {
    Controllable* occupant = GetOccupant();
    if (ButtonPressed(GetInput(kInputSlot6)) && CanToggleFirstPerson() && controllableClass_ != nullptr &&
        controllableClass_->firstPersonMode != 1 && controllableClass_->firstPersonMode != 2 && GetPlayerIndex() >= 0)
        ToggleFirstPerson(GetPlayerIndex());
    // The view toggle above also runs on a network client; leaving and changing seats below do
    // not.
    if (IsMultiplayerClient()) return;
    const GameObject* v = vehicle_.Get();
    // A running effect timer on the vehicle puts the rider out just as the use button does.
    if (ButtonPressed(GetInput(kInputUse)) || (v != nullptr && v->GetEffectTimer() > 0.0f)) {
        ConsumeInput(kInputUse);
        // An occupant that is here by remote control only ends that control; it does not go
        // through LeaveVehicle.
        if (GetControlKind() == kControlRemote) {
            occupant->EndRemoteControl();
            return;
        }
        if (occupant->GetCharacter() != nullptr && occupant->GetCharacter()->GetRemoteControlled() != nullptr)
            occupant->EndRemoteControl();
        occupant->LeaveVehicle(true, true);
        return;
    }
    const float cycle = GetInputValue(0);
    GameObject* vehicle = vehicle_.Get();
    // The sign of the input picks the direction, and a vehicle with a single seat ignores it.
    if (vehicle != nullptr && vehicle->GetSeatList().Count() > 1 && cycle != 0.0f) occupant->ChangeSeat(cycle > 0.0f);
}

bool PassengerSlot::Run(float timeStep) {
    Controllable::Run(timeStep);
    if (GetOccupant() != nullptr && !IsSelfControlledKind()) HandleSeatInput();
    UpdateSeatMatrix();
    const float period = class_ != nullptr ? class_->healPeriod : PassengerSlotClass::kHealPeriod;
    // A NaN step would stick in the clock and stop the healing for good, and an infinite one would
    // trigger it every frame, so neither is added.
    if (std::isfinite(timeStep)) healClock_ += timeStep;
    if (healClock_ >= period && period > 0.0f) {
        // Subtracting keeps the remainder: with a period of 1, a clock of 0.98 plus a step of 0.05
        // gives one helping and carries 0.03 over. A long step still gives only one helping per
        // frame. The clock also runs while the seat is empty.
        healClock_ -= period;
        // Fetched again because HandleSeatInput may have emptied the seat. A slot that is its own
        // occupant has no unit to heal.
        Controllable* occupant = GetOccupant();
        GameObject* unit = occupant != nullptr && occupant != this ? occupant->GetEntity() : nullptr;
        if (unit != nullptr) {
            GiveHealth(unit, class_ != nullptr ? class_->healthPerPeriod : PassengerSlotClass::kHealthPerPeriod,
                       nullptr, false);
            GiveAmmo(unit, false, class_ != nullptr ? class_->ammoPerPeriod : PassengerSlotClass::kAmmoPerPeriod);
        }
    }
    if (Controllable* occupant = GetOccupant(); occupant != nullptr && controllableClass_ != nullptr) {
        GameObject* v = vehicle_.Get();
        Vector3 velocity = v != nullptr ? v->GetVelocity() : Vector3(0, 0, 0);
        controllableClass_->UpdateSeatWeapons(occupant, nullptr, v != nullptr ? v->GetMatrix() : seatWorld_, &velocity,
                                              timeStep, 0.0f, 0.0f, 0.0f);
    }
    return true;
}

void PassengerSlot::HandleDeath() {
    if (Controllable* occupant = GetOccupant(); occupant != nullptr && occupant->GetPlayerIndex() >= 0) {
        const int32_t local = GetLocalPlayerIndex(occupant->GetPlayerIndex());
        // Only a local player in first person has a model to clear here. This is done before the
        // base handling, while the occupant has just been read from the seat.
        if (local >= 0 && IsFirstPersonView(occupant->GetPlayerIndex())) {
            ResetFirstPersonModel(local, false);
            SetFirstPersonModel(local, 0, -2, nullptr, 0);
        }
    }
    Controllable::HandleDeath();
}

void PassengerSlot::CreateController() {
    // An existing controller is kept and its inputs are not cleared, so repeated calls do nothing.
    // If creation fails the slot stays without one, and a later call can try again.
    if (GetController() != nullptr) return;
    const int32_t player = GetPlayerIndex();
    if (player < 0) {
        if (GetOccupant() != nullptr && GetCharacter() != nullptr && !IsMultiplayerClient())
            if (auto* ai = new (std::nothrow) UnitStationaryController(this)) SetController(ai, true);
    } else if (Controller* controller = CreatePlayerController(this, player); controller != nullptr) {
        SetController(controller, false);
        BecomeViewOf(player);
    }
    ClearInput();
}

void PassengerSlot::UpdateAI(float) {
    if (UnitController* ai = UnitController::Cast(GetController()); ai != nullptr) ai->GetControl().ApplyPendingActions();
}

void PassengerSlot::ComputeCameraMatrix(Matrix4* out, int32_t, float) {
    if (out == nullptr) return;
    const Vector3 forward = GetAimDirection();
    // The frame's third axis points backward, hence the negated aim. Taking up from the seat makes
    // the view roll with the vehicle, and with no smoothing it stays rigidly on the seat.
    MakeFrameFromForward(out, -forward, seatWorld_.Row(1), eyePoint_);
}

void PassengerSlot::GetZoom(float* out) {
    if (out != nullptr) *out = 1.0f;
}

void PassengerSlot::GetFieldOfView(float* out, float) {
    if (out != nullptr) *out = ControllableClass::kDefaultFieldOfView;
}

CameraSettings* PassengerSlot::GetCameraSettings() {
    // The class's settings are shared: a change made through this pointer shows in every slot of
    // that class, while defaultAim_ belongs to this slot alone.
    return class_ != nullptr ? const_cast<CameraSettings*>(&class_->aimSettings) : &defaultAim_;
}
