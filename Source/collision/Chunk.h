// Chunk: one piece of physics debris in a slot of a ChunkCluster, a collision
// object with one primitive body of its own. It flies under gravity,
// bounces (the bouncing modes) or turns with impulses (the rigid mode),
// comes to rest on what is under it and goes when its lifetime is over.
//
//   chunk.Init(spawn);     // false (nothing kept) for a spawn without a usable body
//   chunk.Update(dt);      // the cluster's step: flight, rest test, lifetime
//   chunk.Reset();         // the slot is free again
//
// Modes: 0 rigid, 1 bouncing, 2 static (at rest at once), 4 bouncing with
// one axis along its flight; other modes fly and take the plain push-out.
// Effects and the crushing of what a fast piece hits go through the hooks the
// game installs (SetChunkHooks). Main thread only.
#pragma once

#include <memory>

#include <cstdint>

#include "Graphics/scene/BoneMatrixTable.h"
#include "Source/collision/ChunkSpawn.h"
#include "Source/collision/CollisionBodyPrimitive.h"
#include "Source/collision/CollisionModel.h"
#include "Source/collision/CollisionObject.h"
#include "base/KtlHandleRef.h"

class ChunkCluster;

// What debris asks of the layers above it.
struct ChunkHooks {
    // An effect of that class once at the matrix (the impact effect).
    void (*spawnEffect)(uint32_t effectClass, const Matrix4& at) = nullptr;
    // Kills the game object that `other` is; false when it is none.
    bool (*crush)(CollisionObject* other) = nullptr;
    // An effect of that class following `frame` (at `local` in it when given); null when none was made.
    KtlHandled* (*startEffect)(uint32_t effectClass, const Matrix4* frame, const Matrix4* local) = nullptr;
    // Ends an effect startEffect made.
    void (*removeEffect)(KtlHandled* effect) = nullptr;
};
void SetChunkHooks(const ChunkHooks& hooks);

class Chunk : public CollisionObject {
public:
    static constexpr int32_t kModeRigid = 0;
    static constexpr int32_t kModeBouncing = 1;
    static constexpr int32_t kModeStatic = 2;
    static constexpr int32_t kModeAligned = 4;
    static constexpr float kMass = 40.0f;

    Chunk();
    ~Chunk() override;

    bool Init(const ChunkSpawn& spawn);
    void Reset();
    void Update(float dt);
    // Comes to rest: the rest model (when given) becomes its model, static in the terrain's world.
    void Settle();
    // The drawn alpha (0 to 255) from the cluster's alpha: fading over the
    // last 2 s of the lifetime, never below 0.
    float GetDrawAlpha(float alpha) const;
    // Draws the piece's model at its matrix, faded (GetDrawAlpha), with the
    // bones of the model it was thrown from; nothing once the object that
    // threw it is gone. While it flies in a network game (without the frame
    // lock) it is drawn back along its motion by the part of the step the
    // network tick has not reached.
    void Render(float alpha, uint32_t drawFlags) const;
    // The matrix Render draws at (its position and turn taken back between network ticks).
    Matrix4 DrawnMatrix() const;
    // The object that threw the piece is gone.
    void ForgetOwner();
    // Seconds the piece lives (while resting, or always when its bounce limit is 255).
    float GetLifetimeLimit() const;

    bool IsActive() const { return active_ != 0; }
    bool IsMoving() const { return moving_ != 0; }
    int32_t GetMode() const { return mode_; }
    const ChunkSpawn& GetSpawn() const { return spawn_; }
    const Vector3& GetVelocity() const { return velocity_; }
    const Vector3& GetAngularVelocity() const { return angularVelocity_; }
    uint8_t GetBounceCount() const { return bounceCount_; }
    float GetTimer() const { return timer_; }
    int GetAlignedAxis() const { return alignedAxis_; }
    const void* GetOwner() const { return owner_; }
    // The effects started while it flies and once it rests (null where none runs).
    KtlHandled* GetFlightEffect(int i) { return i >= 0 && i < 3 ? flightEffects_[i].Get() : nullptr; }
    KtlHandled* GetRestEffect(int i) { return i >= 0 && i < 3 ? restEffects_[i].Get() : nullptr; }
    // The bones of the skinned model it came from (null for an unskinned one).
    const BoneMatrixTable* GetBones() const { return bones_.get(); }

    const Vector3& GetPosition() const override { return render_.Row(3); }
    void SetPosition(const Vector3& position) override;
    const Matrix4& GetMatrix() const override { return render_; }
    bool OnCollision(CollisionContact& contact, CollisionObject* other, ContactPlanes* planes) override;
    bool IsDebris() const override { return true; }

    void SetSlot(ChunkCluster* cluster, uint8_t index) {
        cluster_ = cluster;
        slot_ = index;
    }
    uint8_t GetSlot() const { return slot_; }
    ChunkCluster* GetCluster() const { return cluster_; }

private:
    bool RigidResponse(CollisionContact& contact, CollisionObject* other, ContactPlanes* planes);
    bool BouncingResponse(CollisionContact& contact, CollisionObject* other, ContactPlanes* planes);
    // At the bounce limit a terrain contact spawns the impact effect once; true when the contact ends there.
    bool ImpactAtLimit(const CollisionContact& contact, uint32_t otherClass);
    void CountBounce();
    void RefreshInertia();
    void PlaceFromWorld();
    void ComeToRest();
    void StartEffects(const uint32_t* classes, const uint32_t* bones, KtlHandleRef<KtlHandled>* out);
    void RemoveEffects(KtlHandleRef<KtlHandled>* effects);

    uint8_t active_ = 0;
    uint8_t moving_ = 0;
    Matrix4 render_ = Matrix4::Identity();
    Matrix4 world_ = Matrix4::Identity();
    Matrix4 offset_ = Matrix4::Identity();
    const void* owner_ = nullptr;
    uint8_t ownerGone_ = 0;
    uint8_t slot_ = 0;
    ChunkCluster* cluster_ = nullptr;
    CollisionBodyPrimitive body_;
    CollisionModel model_;
    CollisionModel* restModel_ = nullptr;
    Vector3 velocity_{0, 0, 0};
    uint8_t contacted_ = 0;
    Vector3 angularVelocity_{0, 0, 0};
    Vector3 gravity_{0, -9.8f, 0};
    float restitution_ = 0.0f;
    float friction_ = 0.0f;
    float rollFactor_ = 0.0f;
    float lifetime_ = -1.0f;
    float crushSpeed_ = 0.0f;
    uint8_t planar_ = 0;
    Vector3 angularMomentum_{0, 0, 0};
    float inverseMass_ = 1.0f / kMass;
    Matrix4 inverseInertia_ = Matrix4::Identity();
    Matrix4 worldInverseInertia_ = Matrix4::Identity();
    uint8_t bounceLimit_ = 0;
    uint8_t bounceCount_ = 0;
    uint32_t impactEffect_ = 0;
    int32_t mode_ = kModeBouncing;
    int alignedAxis_ = 1;
    float timer_ = 0.0f;
    float linearDrag_ = 0.0f;
    float angularDrag_ = 0.0f;
    // Stepped since last drawn between network ticks; the next step starts it afresh once drawn.
    float stepTime_ = 0.0f;
    mutable uint8_t firstStep_ = 0;
    KtlHandleRef<KtlHandled> flightEffects_[3];
    KtlHandleRef<KtlHandled> restEffects_[3];
    std::unique_ptr<BoneMatrixTable> bones_;   // of the skinned model the piece was thrown from, else null
    ChunkSpawn spawn_;
};

// The objects that threw pieces of the current managers are gone: those pieces draw nothing.
void ForgetDebrisOwner(const void* owner);
