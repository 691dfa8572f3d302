// EntityDoor: a prop whose skeleton animation swings it open and shut. It
// opens while a unit stands within the radius of one of its class's trigger
// bones, or for good while held open; a locked door stays shut and plays its
// refusal sound. It plays its open and close sounds, opens and closes the
// visibility portal it stands in, and is found by object id in the door
// registry (DoorRegistry.h). Its task runs once a frame.
//
//   Entity* e = doorClass->CreateObject(desc);       // registered, task started
//   e->SetInstanceProperty(0x9DD5DA63u, "1");        // locked (sent to every player in a network game)
//   door->GetOpenPosition();                          // 0 shut .. 1 open
//
// A door never closes on a unit standing in it. Main thread only.
#pragma once

#include <cstdint>

#include "Graphics/scene/BoneMatrixTable.h"
#include "Graphics/scene/animation/AnimationChannel32.h"
#include "Graphics/scene/animation/BoneMatrices32.h"
#include "Graphics/scene/animation/BonePose32.h"
#include "Source/objects/EntityProp.h"
#include "base/Thread.h"

class EntityDoorClass;
namespace pvs {
class Portal;
}

class EntityDoor : public EntityProp, public Thread {
    SK_ENTITY_TYPE(EntityDoor, EntityProp)

public:
    static constexpr int kThreadPriority = 0;
    static constexpr int kThreadGroup = 1;
    static constexpr uint32_t kInstOpenPosition = 0x295EB940u;
    static constexpr uint32_t kInstLocked = 0x9DD5DA63u;
    static constexpr uint32_t kInstHeldOpen = 0xD55DE4CFu;
    static constexpr float kPortalReach = 10.5f;
    static constexpr float kLockedRepeat = 3.0f;
    static constexpr float kMaxTriggerTime = 500.0f;
    static constexpr int kMaxNear = 20;
    enum Flag : uint8_t {
        kHeldOpen = 0x01, kOpening = 0x02, kLocked = 0x04, kDrawn = 0x08, kWanted = 0x10, kCounter = 0x60
    };

    EntityDoor(EntityDoorClass* cls, const EntityDesc& desc);
    ~EntityDoor() override;

    void SetInstanceProperty(uint32_t nameHash, const char* value) override;
    const BoneMatrixTable* GetPose() const override { return posed_ ? &bones_ : nullptr; }
    void Render(int level, float alpha, uint32_t passFlags) override;
    bool Run(float dt) override;
    void StartThreads() { Thread::Start(kThreadPriority, kThreadGroup); }

    // `send`: in a network game the change goes to every player.
    void SetLocked(bool locked, bool send);
    bool IsLocked() const { return (flags_ & kLocked) != 0; }
    bool IsHeldOpen() const { return (flags_ & kHeldOpen) != 0; }
    bool IsOpening() const { return (flags_ & kOpening) != 0; }
    float GetOpenPosition() const { return position_; }
    float GetTimeSinceTrigger() const { return timeSinceTrigger_; }
    pvs::Portal* GetPortal() const { return portal_; }
    EntityDoorClass* GetDoorClass() const { return doorClass_; }

private:
    // The trigger bones' test: a unit near one of them (or held open).
    bool WantsOpen();
    // A unit within the door's own sphere (it is not closed on).
    bool IsBlocked();
    void SetOpenPosition(float position);
    void PoseAt(float position);
    void RestartSmoothing(float step);

    pvs::Portal* portal_ = nullptr;
    bool portalSearch_ = true;
    float smoothStep_ = 0.0f;
    float smoothBase_ = 0.0f;
    EntityDoorClass* doorClass_;
    BonePose32 pose_;
    BoneMatrices32 matrices_;
    AnimationChannel32 channel_;
    BoneMatrixTable bones_;
    Vector3 triggerAt_[3];   // the trigger bones in the model's rest pose
    float position_ = 0.0f;
    bool posed_ = false;
    uint8_t flags_ = 0;
    float timeSinceTrigger_ = kMaxTriggerTime;
};
