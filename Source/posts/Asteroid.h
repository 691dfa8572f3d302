// Asteroid: a rock of a space level ("asteroid", pool "Asteroid", collision
// class 4, object kind 20) that flies along its own z axis at a speed and
// turns at a spin drawn from its class's ranges. It moves only while every
// view sees it in front within 2000 units. Touching any game object other
// than an asteroid (or damage) destroys it at its next step: it bursts into its class's
// pieces (flying out from the model's bones at 50 units/s, then the
// break-up explosion) or, without pieces, explodes and throws debris.
//
//   Entity* rock = asteroidClass->CreateObject(desc);   // null on a dedicated server or a full pool
//
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

#include "Source/objects/GameObject.h"
#include "base/Thread.h"
#include "platform/d3d9/D3DXMath.h"

class AsteroidClass;
class MemoryPool;

class Asteroid : public GameObject, public Thread {
    SK_ENTITY_TYPE(Asteroid, GameObject)

    static constexpr float kMass = 10.0f;
    static constexpr float kPieceSpeed = 50.0f;
    // Deeper than this in front of a view (or behind it) it holds still.
    static constexpr float kMoveDepth = 2000.0f;

    Asteroid(AsteroidClass* cls, const EntityDesc& desc);
    ~Asteroid() override;
    static void* operator new(size_t size, const std::nothrow_t&) noexcept;
    static void operator delete(void* memory);
    static MemoryPool& GetPool();

    void Initialize() override;
    const Vector3& GetVelocity() const override { return velocity_; }
    void SetVelocity(const Vector3& v) override { velocity_ = v; }
    void ClearMapMarkers() override { OnDestroyed(); }
    // The speed along its own z axis (negative when it flies backwards).
    float GetMaxSpeed() const override;
    float GetMaxStrafeSpeed() const override { return 0.0f; }
    void StartThreads() override { Thread::Start(0, 2); }
    void StopThreads() override { Thread::Stop(); }
    int32_t GetObjectKind() const override { return 20; }
    bool IsTargetable() const override { return false; }
    float GetDamageMultiplier(int32_t) override { return 1.0f; }

    void SetPosition(const Vector3& position) override;
    void SetMatrix(const Matrix4& matrix) override;
    bool OnCollision(CollisionContact& contact, CollisionObject* other, ContactPlanes* planes) override;
    void Render(int level, float alpha, uint32_t passFlags) override;
    // Marks it destroyed; its next step breaks it up.
    void OnDestroyed() override;
    // Turn and flight; false (the scheduler deletes it) once it is destroyed.
    bool Run(float dt) override;

    // Replication: the creation record carries velocity and spin, each update the world matrix.
    void WriteNetCreate(BitStream& stream) override;
    void ReadNetCreate(BitStream& stream) override;
    void WriteNetUpdate(BitStream& stream, NetObjState* baseline) override;
    void ReadNetUpdate(BitStream& stream, NetObjState* baseline) override;

    const Vector3& GetAngularVelocity() const { return angularVelocity_; }
    const AsteroidClass* GetAsteroidClass() const { return class_; }

private:
    // Whether every view sees the point in front within kMoveDepth (true without views).
    static bool SeenByEveryView(const Vector3& point);
    // Out of the scene and the collision lists, then the pieces or the explosion.
    void Destroy();
    void Break();

    Vector3 velocity_{0.0f, 0.0f, 0.0f};
    Vector3 angularVelocity_{0.0f, 0.0f, 0.0f};
    AsteroidClass* class_ = nullptr;
    bool destroyPending_ = false;
    bool destroyed_ = false;
};
