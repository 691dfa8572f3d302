// MountedTurret: a gun seat of a vehicle or an armed building (its owner). A
// player or a bot rides it; each frame it turns within its class's yaw and
// pitch limits at accelerated rates, drives its bone in the owner's bone
// table, builds its world frame and the point its weapons' aimers turn to.
// It carries up to four weapons, each with its aimer chain.
//
//   MountedTurret* t = new (std::nothrow) MountedTurret(owner, turretClass, &bones);   // pool "MountedTurret"
//   t->StartThreads();                       // with the owner's threads
//   t->UpdateOwnerBones(dt, &bones, &out);   // the owner, each frame before drawing
//   t->StopThreads(); delete t;
//
// The owner must outlive the turret and its bone table must stay where it
// is. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

#include "Source/gamesound/SoundInstance.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/EntityEx.h"
#include "base/Thread.h"
#include "platform/d3d9/D3DXMath.h"

class Aimer;
class BitStream;
class BoneMatrixTable;
class Character;
class GameObject;
class MemoryPool;
class BitStream;
class MountedTurretClass;
class Weapon;

class MountedTurret : public EntityEx, public Controllable {
    SK_ENTITY_TYPE(MountedTurret, EntityEx)

public:
    static constexpr int kMaxWeapons = 4;
    static constexpr float kAimReach = 512.0f;   // how far a player's aim ray reaches
    static constexpr uint32_t kAimRayMask = 0x9Au;
    static constexpr int kPostCollisionPriority = -15;
    static constexpr int kThreadGroup = 2;
    static constexpr float kSpaceDustSpeed = 20.0f;   // forward speed of the owner that shows the dust
    // GetViewFlags: the class keeps the rider in first person (never lets it) or in third person.
    static constexpr uint32_t kViewFirstPerson = 0x1u;
    static constexpr uint32_t kViewThirdPerson = 0x2u;

    // A turning loop: its voice, the sound's level, the second level that
    // scales it by the turn rate, and the level last given (rate and floor).
    struct TurnVoice {
        SoundInstance voice;
        float level = 0.0f;
        float second = 0.0f;
        float shown = 0.0f;
    };

    // Runs the turret's network samples after the collision pass.
    class PostCollision : public Thread {
    public:
        explicit PostCollision(MountedTurret* turret) : turret_(turret) {}
        bool Run(float timeStep) override;

    private:
        MountedTurret* turret_;
    };

    MountedTurret(GameObject* owner, MountedTurretClass* cls, BoneMatrixTable* ownerBones);
    ~MountedTurret() override;
    MountedTurret(const MountedTurret&) = delete;
    MountedTurret& operator=(const MountedTurret&) = delete;

    // Memory from the pool "MountedTurret": null when it is full.
    static void* operator new(size_t size, const std::nothrow_t&) noexcept;
    static void operator delete(void* memory);
    static MemoryPool& GetPool();

    // The controllable thread at -(bone depth) - 20, the post-collision
    // thread at -15 (both group 2) and every slot's aimer chain.
    void StartThreads();
    void StopThreads();
    // Drives the owner's bones: `out` gets the turret's bone matrix (its
    // position row cleared when the bone is not driven); while the rider
    // looks through the turret its bone and the bones below it are hidden.
    void UpdateOwnerBones(float timeStep, BoneMatrixTable* bones, Matrix4* out);
    // The owner's matrix for the bone; ignored when its w is 0.
    void SetBoneMatrix(const Matrix4& matrix);
    // After the collision pass: a soldier rider's scene sphere on its body
    // and, on the machines that smooth remote objects, the bone's aim and the
    // first aimer's node position into the turret's smoothing slots, keyed by
    // the rider (a client finds its rider in a view slot).
    void RecordNetSamples();

    // Entity part.
    GameObject* AsGameObject() override { return owner_; }
    const GameObject* AsGameObject() const override { return owner_; }
    void Initialize() override;

    // Controllable part.
    bool Run(float timeStep) override;
    void HandleDeath() override;
    const Matrix4& GetMatrix() const override { return worldMatrix_; }
    int32_t GetWeaponCount() const override;
    int32_t GetWeaponIndex(int32_t channel) const override;
    Weapon* GetWeapon(int32_t slot) override;
    Aimer* GetAimer(int32_t slot) override;
    void SetWeaponIndex(int32_t channel, int32_t slot) override;
    ControllableClass* GetControllableClass() override;
    const ControllableClass* GetControllableClass() const override;
    bool GetTurretLimits(float* pitchMin, float* pitchMax, float* yawMin, float* yawMax) override;
    // The owner's matrix without a seat bone in the class; else the seat
    // bone's matrix (smoothed on a client, with the seat offset unless the
    // bone is named directly) times the owner's matrix.
    void ComputeSeatMatrix(const Matrix4& ownerMatrix, Matrix4* out) override;
    // A player's controller (the view moves here) or, for a bot rider outside
    // a network client, a stationary unit controller; the inputs cleared.
    void CreateController() override;
    // A bot rider's control: pending actions, fire buttons, and the look
    // inputs that turn the turret toward its aim.
    void UpdateAI(float timeStep) override;

    // Trackable part.
    GameObject* GetEntity() override { return owner_; }
    const GameObject* GetEntity() const override { return owner_; }
    CameraSettings* GetCameraSettings() override;
    // Through the turret from its eye while the rider looks through it, else
    // the aim settings' eye on its frame (or the owner's).
    void ComputeViewMatrix(Matrix4* out) override;
    // A local rider looking through it unzoomed: the first-person model follows the view.
    void UpdateView(float timeStep) override;
    // False for the view of a local rider looking through a weapon that zooms in first person.
    bool IsVisibleTo(int32_t playerIndex) override;
    // kViewFirstPerson or kViewThirdPerson as the class forces the view, else 0.
    uint32_t GetViewFlags() const;
    // Through the turret (a player zoomed or in first person) from its eye,
    // else the chase camera on its frame (or the owner's).
    void ComputeCameraMatrix(Matrix4* out, int32_t viewIndex, float timeStep) override;
    // The channel-0 weapon's zoom while zoomed, else 1.
    void GetZoom(float* out) override;
    void GetFieldOfView(float* out, float aspect) override;

    float GetPitch() const { return pitch_; }
    float GetYaw() const { return yaw_; }
    float GetPitchRate() const { return pitchRate_; }
    float GetYawRate() const { return yawRate_; }
    void SetZoomed(bool zoomed) { zoomed_ = zoomed; }
    bool IsZoomed() const { return zoomed_; }
    const Matrix4& GetBoneMatrix() const { return boneMatrix_; }
    GameObject* GetOwner() const { return owner_; }
    MountedTurretClass* GetTurretClass() const { return class_; }
    // Rays cast for the aim point since construction (one a frame at most).
    uint32_t GetAimRayCount() const { return aimRays_; }
    const TurnVoice& GetPitchVoice() const { return pitchVoice_; }
    const TurnVoice& GetYawVoice() const { return yawVoice_; }
    const SoundInstance& GetMannedVoice() const { return mannedVoice_; }
    int32_t GetSmoothingSlot(int32_t i) const { return i == 0 || i == 1 ? smoothSlots_[i] : -1; }

    // Replication (MountedTurretReplication.cpp, the network's layout): the turret's state after its owner's
    // fields, exact for the destination's own rider; the tick history's form (always exact). The reader
    // rebuilds the aim frame from the angles and the received aim direction.
    void WriteNetUpdate(BitStream& stream);
    void ReadNetUpdate(BitStream& stream);
    void WriteNetTransform(BitStream& stream) const;
    void ReadNetTransform(BitStream& stream);

private:
    // The rider's view toggle, exit and seat switch; true when the rider left or moved.
    bool HandleRiderRequests(int32_t localView);
    // A local rider's tracker and the target upkeep of a player's seat.
    void UpdateTargeting(int32_t localView);
    // The space dust of a local rider's view and the shot count of its presses.
    void UpdateViewEffects(int32_t localView);
    // The rider's local view index, or -1 (in network games only where it is presented).
    int32_t GetLocalView() const;
    // One axis's turning loop for a frame; `changed`: the angle moved at 1/1000 radian.
    void StepTurnSound(TurnVoice& v, const SoundRef& sound, float floor, bool changed, float rate, float speed);
    // Enter, manned and leave sounds as the rider comes and goes.
    void UpdateRiderSounds();
    // The bone's position in the world and the owner's velocity, for the voices.
    Vector3 BonePosition() const;
    // A smoothed copy of the bone matrix on a client with a soldier rider (unchanged otherwise).
    void SmoothBoneMatrix(Matrix4* bone) const;
    // The weapon-change inputs of an owner with this one seat.
    void CycleWeapons();
    // A local rider's stepped and continuous zoom of a channel-0 weapon that zooms, and the seat's first-person model.
    void UpdateZoom(float timeStep);
    // The rider's aim-pose cell and its seat weapons.
    void PoseRider(float timeStep);
    bool LooksThrough() const;
    // Turning, bone drive, world frame and aim point of one frame.
    void Turn(float timeStep);
    // True when the bone matrix is also the turret's local frame (no parent bone, drives of 1).
    bool DriveBone();
    // From the bone matrix when it is the local frame, else from the angles; the eye and aim follow.
    void BuildWorldFrame(bool boneIsFrame);
    void BuildWorldFrameFromAngles();
    void ComputeAimPoint();
    // Moves the position of every bone the walk from the turret bone reaches to (0, 0, -1000).
    void HideTurretBones(BoneMatrixTable* bones);
    bool IsPlayerRidden() const { return GetPlayerIndex() >= 0; }
    // The turn angles, rates and aim direction as received, then the aim frame rebuilt from them.
    void WriteNetAim(BitStream& stream) const;
    void ReadNetAim(BitStream& stream);
    // The rider is a soldier (it has a scene and a body of its own).
    GameObject* SoldierRider() const;

    Matrix4 worldMatrix_;
    Matrix4 boneMatrix_;
    Aimer* aimers_[kMaxWeapons] = {};
    Weapon* weapons_[kMaxWeapons] = {};
    int32_t channelWeapons_[2] = {-1, -1};
    float pitch_ = 0.0f;
    float pitchRate_ = 0.0f;
    float yaw_ = 0.0f;
    float yawRate_ = 0.0f;
    GameObject* owner_;
    MountedTurretClass* class_;
    BoneMatrixTable* ownerBones_;
    PostCollision postCollision_{this};
    bool zoomed_ = false;
    bool registered_ = false;
    uint32_t aimRays_ = 0;
    Matrix4 hiddenBones_[16];
    TurnVoice pitchVoice_;
    TurnVoice yawVoice_;
    SoundInstance mannedVoice_;
    Character* lastRider_ = nullptr;
    int32_t smoothSlots_[2] = {-1, -1};
};
