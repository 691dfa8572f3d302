// The controller of an object a local player drives. Every frame Update reads
// the player's ControlRecord slot (GetPlayerInput), selects the control mode
// of the player's input block and writes the controllable's inputs: button
// words (UpdateButtonState), move and look axes, weapon-cycle values and the
// throttle; it accepts or declines a hero offer, gates use in a networked
// game, diverts use to the HUD in hint mode, runs both channels' auto-aim
// (AutoAim) and the vehicle exit, shot chatter and run warning. Main thread only.
//
//   controllable->SetController(new PlayerController(controllable), false);
//   UpdateControllers(dt);   // runs PlayerController::Update
#pragma once

#include <cstddef>
#include <new>

#include "Source/control/Controller.h"

struct ControlRecord;
class GameObject;

class PlayerController : public Controller {
public:
    static constexpr uint32_t kTypeId = HashName("PlayerController");

    // The record slot is the controllable's player index's, or `playerIndex`'s when given.
    explicit PlayerController(Controllable* controllable);
    PlayerController(Controllable* controllable, int32_t playerIndex);

    // Controllers live in the pool "PlayerController": `new (std::nothrow)`
    // answers null when it is full, a plain `new` throws std::bad_alloc.
    static void* operator new(size_t size);
    static void* operator new(size_t size, const std::nothrow_t&) noexcept;
    static void operator delete(void* memory);
    static uint32_t GetPoolInUse();

    bool IsKindOf(uint32_t typeId) const override { return typeId == kTypeId || Controller::IsKindOf(typeId); }
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return "PlayerController"; }
    virtual void Update(float dt);

    float GetThrottle() const { return throttle_; }
    void SetThrottle(float throttle) { throttle_ = throttle; }
    int32_t GetPlayerIndex() const { return playerIndex_; }
    // Chatter of a nearby event by the relation of the player's team to teamA and teamB.
    void OnNearbyEvent(int32_t teamA, int32_t teamB);
    // The control mode for the controlled object: 2 a flyer without strafe,
    // 3 a melee weapon on channel 0, 4 a mounted turret or armed building,
    // 0 a soldier, 1 anything else.
    int SelectControlMode() const;

    // While set, fire (jump) is held released until its bit is released.
    static void SetFireLatch(bool on);
    static void SetJumpLatch(bool on);
    // While set, hint mode's use opens no pop-up until its bit is released with none open.
    static void SetUseLatch(bool on);

    float GetRunTimer() const { return runTimer_; }

private:
    // The exit of a kind-5 vehicle that has come to rest: its occupant is set
    // beside it. Shot chatter while firing at a unit, at most every 5 s. The
    // run warning of a sprinting soldier to the units ahead of him.
    void CheckVehicleExit();
    void UpdateShotChatter();
    void UpdateRunWarning(float dt);

    int32_t playerIndex_;
    ControlRecord* record_;
    float throttle_ = 0.0f;
    int32_t vehicleState_ = 0;
    float nextShotChatter_ = 0.0f;
    float eventTimes_[3][4];
    float runTimer_ = 0.0f;
    uint8_t fireArmed_;
    uint8_t useReleased_;
};

// The controller itself when it is a PlayerController, else null.
PlayerController* AsPlayerController(Controller* controller);
// The controllable's controller when it is a PlayerController, else null.
PlayerController* GetPlayerController(const Controllable* controllable);
