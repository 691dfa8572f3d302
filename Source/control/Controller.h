// Controller: what steers one Controllable. A PlayerController reads a local
// player's control record, an AI UnitController thinks for a bot; both write
// the controllable's inputs every frame (UpdateControllers). The base keeps
// the aim-error model (an aim that wanders with movement, actions and the AI
// difficulty), the accuracy terms and the neighbour counts.
//
//   controllable->SetController(new PlayerController(controllable), false);   // registers it
//   controllable->ClearController();   // unregisters, OnDetach, deletes
//   controller->AddAimError(2);        // a soldier's jump
//
// Main thread only.
#pragma once

#include <cstdint>

#include "base/NameHash.h"
#include "platform/d3d9/D3DXMath.h"

class Controllable;
class EntitySoldier;
class GameObject;
class ControllerRegistry;

class Controller {
public:
    static constexpr uint32_t kTypeId = HashName("Controller");
    static constexpr float kMaxAimError = 2.0f;
    static constexpr float kMaxAimBudget = 5.0f;

    explicit Controller(Controllable* controllable);
    Controller(const Controller&) = delete;
    Controller& operator=(const Controller&) = delete;

    virtual bool IsKindOf(uint32_t typeId) const { return typeId == kTypeId; }
    virtual uint32_t GetTypeId() const { return kTypeId; }
    virtual const char* GetTypeName() const { return "Controller"; }
    virtual ~Controller() = default;
    // The controllable lets the controller go (before it is deleted).
    virtual void OnDetach() {}

    Controllable* GetControllable() const { return controllable_; }
    // The game object of the controllable; null without one.
    GameObject* GetControlledObject() const;
    // The two values of the prop area the controlled soldier stands in (0.8 and 1.0 without one).
    void SetAreaValues(float value0, float value1) {
        areaValues_[0] = value0;
        areaValues_[1] = value1;
    }
    float GetAreaValue(int index) const { return index == 0 || index == 1 ? areaValues_[index] : 0.0f; }

    // Kinds 0, 1: +2; 2: +1; 3, 4: +5 (jump, sprint, jet jump, roll, flyer events).
    void AddAimError(int kind);
    // Spends the budget on a positive amount, then keeps the error within [floor, 2].
    void AccumulateAimError(float amount);
    float GetAimErrorFloor() const;
    void UpdateAim(float dt);
    void UpdateAccuracy();
    float GetAimError() const { return aimError_; }
    float GetAimBudget() const { return aimBudget_; }
    float GetAimErrorMagnitude() const { return aimMagnitude_; }
    // The aim-error direction with z = 0, normalised.
    Vector3 GetAimErrorDirection() const;
    float GetAccuracy() const { return accuracy_; }
    // How visible the controlled unit is now: region (for 1 s after it was set), cloak and posture factors.
    float GetVisibilityFactor() const;
    void SetPostureAccuracy(float crouchedOrProne, float other);
    void SetRegionAccuracy(float crouchedOrProne, float other);
    // At least 4 others and no enemy nearby.
    bool IsInSafeGroup() const { return othersNearby_ >= 4 && enemiesNearby_ == 0; }
    // Soldiers of both lists within 9, at most once a second of mission time.
    void CountNeighbours();
    // The free space around the object (three bisection steps of the planning
    // space from 10 by 5), at most every 2 s; 0 without an object.
    void ProbeClearance();
    float GetClearance() const { return clearance_; }
    int32_t EnemiesNearby() const { return enemiesNearby_; }
    int32_t OthersNearby() const { return othersNearby_; }
    void SetActivity(bool on) { activity_ = on ? 1 : 0; }
    bool GetActivity() const { return activity_ != 0; }
    // The first-person value kept for the controlled vehicle's view (-1: none); hiding a vehicle's
    // first-person model sets it to -1.
    void SetFirstPersonValue(int32_t value) { firstPersonValue_ = value; }
    int32_t GetFirstPersonValue() const { return firstPersonValue_; }

    // The registration serial (order of equal think times) and the AI think time.
    uint32_t GetRegistrationSerial() const { return serial_; }
    float GetNextThinkTime() const { return nextThink_; }
    void SetNextThinkTime(float t) { nextThink_ = t; }
    // AI: think at the next update (re-queued by time).
    void RequestThinkNow();

private:
    friend class ControllerRegistry;
    friend class RegistryLinks;

    Controllable* controllable_;
    float areaValues_[2] = {0.8f, 1.0f};
    Vector3 lastVelocity_{0, 0, 0};
    float aimError_ = 0.0f;
    float aimBudget_ = kMaxAimBudget;
    float aimMagnitude_ = 0.0f;
    Vector3 driftDirection_{0, 1, 0};
    Quaternion aimRotation_{0, 0, 0, 1};
    Vector3 aimDirection_{0, 1, 0};
    float clearance_ = 0.0f;
    float lastProbe_ = -100.0f;
    float postureCrouched_ = 1.0f, postureOther_ = 1.0f;
    float regionCrouched_ = 1.0f, regionOther_ = 1.0f;
    float regionTime_ = -100.0f;
    float accuracy_ = 1.0f;
    uint8_t activity_ = 0;
    int32_t firstPersonValue_ = -1;
    // The controlled object as a soldier (null: none), asked once per object (pointer and handle id).
    mutable const EntitySoldier* soldierBody_ = nullptr;
    mutable const GameObject* soldierBodyOf_ = nullptr;
    mutable int32_t soldierBodyId_ = 0;
    float lastNeighbourCount_ = -100.0f;
    int32_t enemiesNearby_ = 0;
    int32_t othersNearby_ = 0;
    // Registry link (either list), the list it is in (0 none, 1 players, 2 AI) and the registry's level
    // round it was listed in (a listing of an earlier round was dropped with that level's heaps).
    Controller* next_ = nullptr;
    Controller* previous_ = nullptr;
    int listed_ = 0;
    uint32_t listRound_ = 0;
    uint32_t serial_ = 0;
    float nextThink_ = 0.0f;
};

// The AI difficulty factor (AIDifficulty::GetFactor of the side, unclamped)
// for friends of the first local player's team or for their enemies;
// interpolations of the aim model run between their two ends by it.
float GetAIDifficultyFactor(bool friendly);
