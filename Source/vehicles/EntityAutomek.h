// EntityAutomek: the robot unit (object kind 6), a controllable object a
// player or an AI steers directly: it hovers on a spring at its class height
// (or rides the ground), drives and turns like a soldier, fires up to four
// weapons on two channels, drains or recharges its energy bar, and can blow
// itself up: BeginCharge each frame the destruct weapon charges, then
// RequestDetonation(delay) sets off its death explosion; it is deleted when
// the delay has run (at once without a player).
//
//   Entity* e = automekClass->CreateObject(desc);   // pool "EntityAutomek", threads started, controller made
//   int previous = unit->RequestDetonation(1.0f);   // 2 or 3: already detonating, nothing changed
//
// Each frame its Controllable thread (priority 0, group 2) runs Update and its
// PostCollision thread (-15, group 2) UpdateAfterCollision. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

#include "Source/effects/OvEffectObject.h"
#include "Source/gamesound/SoundInstance.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/GameObject.h"
#include "base/KtlHandleRef.h"
#include "base/Thread.h"
#include "platform/d3d9/D3DXMath.h"

class BitStream;
struct NetObjState;
class Aimer;
class EnergyBar;
class EntityAutomekClass;
class MemoryPool;
class Weapon;

class EntityAutomek : public GameObject, public Controllable {
public:
    static constexpr uint32_t kTypeId = HashName("EntityAutomek");
    static constexpr const char* kTypeName = "EntityAutomek";
    static constexpr int kMaxWeapons = 4;
    static constexpr float kGravity = 9.8f;
    static constexpr float kLowestY = -500.0f;
    static constexpr float kCrushDepth = 5.0f;

    enum State : int32_t { kActive = 0, kCharging = 1, kDetonating = 2, kDetonated = 3 };

    class PostCollision : public Thread {
    public:
        explicit PostCollision(EntityAutomek* unit) : unit_(unit) {}
        bool Run(float dt) override;

    private:
        EntityAutomek* unit_;
    };

    // Null when the pool "EntityAutomek" is full.
    static EntityAutomek* Create(EntityAutomekClass* cls, const EntityDesc& desc);
    EntityAutomek(EntityAutomekClass* cls, const EntityDesc& desc);
    ~EntityAutomek() override;
    EntityAutomek(const EntityAutomek&) = delete;
    EntityAutomek& operator=(const EntityAutomek&) = delete;
    static void* operator new(size_t size, const std::nothrow_t&) noexcept;
    static void operator delete(void* memory);
    static void* operator new(size_t, void* place) noexcept { return place; }
    static uint32_t GetPoolInUse();
    static MemoryPool& GetPool();

    // ---- GameObject part ----
    bool IsKindOf(uint32_t typeId) const override { return typeId == kTypeId || GameObject::IsKindOf(typeId); }
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return kTypeName; }
    void Initialize() override;
    const Vector3& GetVelocity() const override { return velocity_; }
    void SetVelocity(const Vector3& v) override;
    void ClearMapMarkers() override { OnRemove(); }
    float GetMaxSpeed() const override;
    float GetMaxStrafeSpeed() const override;
    void* GetAimAssistRecord() override;
    Controllable* GetControllable() override { return this; }
    const Controllable* GetControllable() const override { return this; }
    bool IsActive() const override { return state_ == kActive && IsAlive(); }
    void ApplyBlastPush(const Vector3& centre, float innerRadius, float outerRadius, float strength, bool set) override;
    void StartThreads() override;
    void StopThreads() override;
    int32_t GetObjectKind() const override { return 6; }
    GameObject* AsGameObject() override { return this; }
    const GameObject* AsGameObject() const override { return this; }

    // ---- Replication (the layouts live in Source/net/) ----
    void WriteNetUpdate(BitStream& stream, NetObjState* baseline) override;
    void ReadNetUpdate(BitStream& stream, NetObjState* baseline) override;
    void WriteNetTransform(BitStream& stream) const override;
    void ReadNetTransform(BitStream& stream) override;
    void AddNetDependents(NetDependentFn add, int32_t position, void* user) override;

    // ---- Damageable part ----
    void OnDestroyed() override;

    // ---- CollisionObject part ----
    float GetHeight() const override { return 0.3f; }
    bool OnCollision(CollisionContact& contact, CollisionObject* other, ContactPlanes* planes) override;
    const Matrix4& GetMatrix() const override { return GameObject::GetMatrix(); }
    void UpdateBounds() override;

    // ---- RedSceneObject part ----
    void Render(int level, float alpha, uint32_t passFlags) override;

    // ---- Controllable part ----
    bool Run(float dt) override { return Update(dt); }
    void HandleDeath() override { OnDestroyed(); }
    GameObject* GetEntity() override { return this; }
    const GameObject* GetEntity() const override { return this; }
    float GetNoiseRadius() const override;
    float GetSlowTurnRate() const override;
    int32_t GetWeaponCount() const override;
    int32_t GetWeaponIndex(int32_t channel) const override;
    Weapon* GetWeapon(int32_t i) override { return i >= 0 && i < kMaxWeapons ? weapons_[i] : nullptr; }
    Aimer* GetAimer(int32_t i) override { return i >= 0 && i < kMaxWeapons ? aimers_[i] : nullptr; }
    EnergyBar* GetEnergyBar() override { return energy_; }
    void SetWeaponIndex(int32_t index, int32_t channel) override;
    ControllableClass* GetControllableClass() override;
    const ControllableClass* GetControllableClass() const override;
    void CreateController() override;
    void UpdateAI(float dt) override;

    // ---- Trackable part ----
    void ComputeCameraMatrix(Matrix4* out, int32_t viewIndex, float dt) override;
    void GetZoom(float* out) override;
    void GetFieldOfView(float* out, float aspect) override;
    CameraSettings* GetCameraSettings() override;
    bool IsVisibleTo(int32_t playerIndex) override;
    bool CanToggleFirstPerson() override { return !IsViewToggleBlocked(); }
    bool IsViewToggleBlocked() const { return state_ != kActive; }

    // ---- Its own ----
    // The unit's frame (false: the scheduler deletes it).
    bool Update(float dt);
    // The physics step: forward F, strafe S, turn T.
    void UpdateMovement(float dt, float forward, float strafe, float turn);
    bool UpdateAfterCollision(float dt);
    // The pose history's step of a tick (a client's mirror): true when the
    // display-side work of this step goes on.
    bool RecordNetPose(float dt);
    // On a client the pose its history shows, else the world matrix.
    const Matrix4& GetDisplayMatrix() const override;
    void UpdateFirstPersonModel(float dt);
    // Unless detonating or detonated: state Charging.
    void BeginCharge();
    // Unless detonating or detonated: state Detonating, timer := delay. Answers the previous state.
    int32_t RequestDetonation(float delay);
    // The local view of the unit's player viewing it in first person where this machine shows it; else -1.
    int32_t GetLocalViewSlot() const;

    EntityAutomekClass* GetAutomekClass() const { return class_; }
    int32_t GetState() const { return state_; }
    float GetTimer() const { return timer_; }
    float GetPitch() const { return pitch_; }
    float GetGroundFactor() const { return groundFactor_; }
    const Vector3& GetGroundNormal() const { return groundNormal_; }
    bool IsZoomed() const { return zoomed_; }
    OvEffectObject* GetChargeEffect() { return chargeEffect_.Get(); }

private:
    void OnRemove();
    void Explode();
    void AttachChargeEffect();
    void DropChargeEffect();
    void UpdateEnergy(float dt);
    void UpdateContainer();
    void CycleWeapons();
    void UpdateViewButtons(float dt);
    void UpdateAim();
    bool TurnsAtFullRate() const;
    bool IsPlayerControlled() const { return GetPlayerIndex() >= 0; }

    EntityAutomekClass* class_;
    Vector3 groundNormal_{0, 0, 0};
    Vector3 velocity_{0, 0, 0};
    float pitch_ = 0.0f;
    float groundFactor_ = 1.0f;
    Aimer* aimers_[kMaxWeapons] = {};
    Weapon* weapons_[kMaxWeapons] = {};
    int32_t activeWeapon_[2] = {-1, -1};
    SoundInstance loopSounds_[2];
    EnergyBar* energy_ = nullptr;
    int32_t state_ = kActive;
    float timer_ = 0.0f;
    KtlHandleRef<OvEffectObject> chargeEffect_;
    PostCollision postCollision_{this};
    bool zoomed_ = false;
    bool destroyed_ = false;
    bool mapTarget_ = false;
};
