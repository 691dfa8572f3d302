/*
 * Flies and spins a rock, and breaks it up once it has been killed. The constructor draws spin and
 * speed from the class's ranges, and Run turns them into a new matrix each step. Collisions and
 * OnDestroyed only mark the rock as dead; Run later sees the mark and calls Destroy, which takes
 * it out of play before Break makes the pieces and explosions. On a multiplayer client Run never
 * breaks the rock up itself.
 */
#include "Source/posts/Asteroid.h"

#include <cmath>

#include "Graphics/PC/RedModel.h"
#include "Graphics/scene/RedCamera.h"
#include "Source/collision/CollisionClass.h"
#include "Source/control/CameraServices.h"
#include "Source/net/NetCollisionServices.h"
#include "Source/net/NetRoles.h"
#include "Source/objects/DamageOwner.h"
#include "Source/objects/EntityDesc.h"
#include "Source/objects/GameModel.h"
#include "Source/posts/AsteroidClass.h"
#include "Source/weapons/ExplosionClass.h"
#include "base/Geometry.h"
#include "base/MemoryPool.h"
#include "base/RandomGenerator.h"
#include "base/SinCosTable.h"
#include "base/VectorMath.h"

namespace {

MemoryPool s_pool("Asteroid", sizeof(Asteroid));

}  // namespace

// Returning null makes the new expression skip the constructor and yield null, which CreateObject
// checks for. The size test turns away a larger derived type that would not fit a pool element.
void* Asteroid::operator new(size_t size, const std::nothrow_t&) noexcept {
    return size <= s_pool.GetElementSize() && !s_pool.IsFull() ? s_pool.Allocate() : nullptr;
}

void Asteroid::operator delete(void* memory) {
    if (memory != nullptr) s_pool.Free(memory);
}

MemoryPool& Asteroid::GetPool() { return s_pool; }

Asteroid::Asteroid(AsteroidClass* cls, const EntityDesc& desc)
    : GameObject(cls, desc, COLLISION_CLASS_ASTEROID, nullptr), class_(cls) {
    if (!IsInScene()) AddToScene();
    // Spin, then speed, from the game's generator: a rate in the class's range about a random axis.
    const float r1 = RandomFloat();
    const Vector3 axis = g_GameRandom.NextSignedVector();
    // Linear between the limits: with the default range 5 to 10, a draw of 0.5 gives 7.5. The
    // speed below works the same way, so 10 to 30 with a draw of 0.25 gives 15.
    const float rate = cls->spinMin + (cls->spinMax - cls->spinMin) * r1;
    angularVelocity_ = axis * rate;
    const float r2 = RandomFloat();
    const float speed = cls->speedMin + (cls->speedMax - cls->speedMin) * r2;
    SetMass(kMass);
    velocity_ = GetMatrix().Row(2) * speed;
    // A placement with broken numbers would otherwise spread into every later position; such a
    // rock stands still instead.
    if (!IsFinite(velocity_)) velocity_ = Vector3(0.0f, 0.0f, 0.0f);
    if (!IsFinite(angularVelocity_)) angularVelocity_ = Vector3(0.0f, 0.0f, 0.0f);
    NetRegisterObject(this);
}

Asteroid::~Asteroid() {
    Thread::Stop();
    NetUnregisterObject(this);
    if (IsRegistered()) Unregister();
}

void Asteroid::Initialize() { EntityGeometry::SetMatrix(GetMatrix()); }

// Velocity stays fixed in world space while the rock turns, so this value changes with the spin. A
// rock flying at 20 that has turned its z axis square to its path yields 0.
float Asteroid::GetMaxSpeed() const { return Dot(velocity_, GetMatrix().Row(2)); }

void Asteroid::SetPosition(const Vector3& position) {
    Matrix4 m = GetMatrix();
    m.Row(3) = position;
    EntityGeometry::SetMatrix(m);
}

void Asteroid::SetMatrix(const Matrix4& matrix) { EntityGeometry::SetMatrix(matrix); }

bool Asteroid::SeenByEveryView(const Vector3& point) {
    for (int view = 0; view < GetCameraViewCount(); ++view) {
        const RedCamera* camera = GetCameraRenderCamera(view);
        if (camera == nullptr) continue;
        const Matrix4& v = camera->GetViewMatrix();
        // This is only the z part of the point in view space, where in front is negative: 500
        // units ahead gives -500 and passes, 10 units behind gives 10 and fails. Points far off to
        // the side still pass. The negated test below also rejects a depth that is not a number.
        const float depth = point.x * v.m[0][2] + point.y * v.m[1][2] + point.z * v.m[2][2] + v.m[3][2];
        if (!(depth >= -kMoveDepth && depth <= 0.0f)) return false;
    }
    return true;
}

bool Asteroid::Run(float dt) {
    if (NetSkipObjectUpdate(this, dt)) return true;
    // Damage may have left health at zero without the pending mark, or OnDestroyed may have set
    // the mark with health left, so either one ends the rock. A client falls through and keeps
    // moving it.
    if (GetHealth() <= 0.0f || destroyPending_) {
        if (GetHealth() > 0.0f) SetHealth(0.0f, false);
        if (!IsMultiplayerClient()) {
            Destroy();
            return false;
        }
    }
    if (!std::isfinite(dt)) return true;
    Vector3 position = GetMatrix().Row(3);
    if (!SeenByEveryView(position)) return true;
    Quaternion q;
    QuaternionFromMatrix(&q, GetMatrix());
    const float rate = std::sqrt(Dot(angularVelocity_, angularVelocity_));
    // Dividing by a spin close to zero would give a useless axis, so such a rock keeps its
    // orientation and only flies on.
    if (rate > 0.0001f) {
        const Vector3 axis = angularVelocity_ / rate;
        float s = 0.0f, c = 1.0f;
        // A quaternion holds half the turn: a rate of 6 over a step of 0.1 turns by 0.6, so sine
        // and cosine are taken of 0.3.
        FastSinCos(rate * dt * 0.5f, &s, &c);
        Quaternion turned;
        QuaternionMultiply(&turned, q, Quaternion(axis.x * s, axis.y * s, axis.z * s, c));
        q = turned;
    }
    position = position + velocity_ * dt;
    D3DXQuaternionNormalize(&q, &q);
    Matrix4 m;
    D3DXMatrixRotationQuaternion(&m, &q);
    // The rotation call overwrites the whole matrix, so the position goes in afterwards.
    m.Row(3) = position;
    m.m[3][3] = 1.0f;
    // If anything overflowed, the last good matrix stays and the rock tries again next step.
    if (IsFinite(m.Row(0)) && IsFinite(m.Row(1)) && IsFinite(m.Row(2)) && IsFinite(position))
        EntityGeometry::SetMatrix(m);
    return true;
}

bool Asteroid::OnCollision(CollisionContact& contact, CollisionObject* other, ContactPlanes* planes) {
    const CollisionObject* otherConst = other;
    const GameObject* owner = otherConst != nullptr ? otherConst->AsGameObject() : nullptr;
    // Only the health drops here; the rock stays in the scene and collision lists until Run, so
    // the running collision pass is not disturbed.
    if (owner != nullptr && !owner->IsKindOf(Asteroid::kTypeId)) SetHealth(0.0f, false);
    return CollisionObject::OnCollision(contact, other, planes);
}

// The death waits for the asteroid's own step: it may come in the middle of the collision pass.
void Asteroid::OnDestroyed() {
    if (destroyed_) return;
    destroyPending_ = true;
    SetDamageFlags(GetDamageFlags() & ~kFlagAlive);
}

void Asteroid::Destroy() {
    if (destroyed_) return;
    // Set before anything else, so an OnDestroyed call arriving during the break-up returns at
    // once and cannot mark the rock again.
    destroyed_ = true;
    destroyPending_ = false;
    SetDamageFlags(GetDamageFlags() & ~kFlagAlive);
    if (IsInScene()) RemoveFromScene();
    if (IsRegistered()) Unregister();
    Break();
}

// The pieces at the model's bones flying outwards, then the break-up explosion; without pieces the destruction
// explosion and the debris.
void Asteroid::Break() {
    if (class_ == nullptr) return;
    DamageOwner owner(nullptr, nullptr, GetTeam(), class_, nullptr);
    const Vector3 at = GetMatrix().Row(3);
    if (class_->pieceCount == 0) {
        if (class_->destroyExplosion != nullptr) class_->destroyExplosion->Explode(at, owner);
        SpawnChunks(1.0f);
        return;
    }
    const GameModel* geometry = GetGeometry();
    const RedModel* model = geometry != nullptr ? geometry->firstModel : nullptr;
    // A piece whose class, model or bone is missing is skipped alone. The break-up explosion still
    // follows, even if no piece could be made.
    for (int i = 0; i < class_->pieceCount; ++i) {
        EntityClass* pieceClass = FindEntityClass(class_->pieces[i].classHash);
        Matrix4 bone;
        if (pieceClass == nullptr || model == nullptr || !model->GetBoneMatrix(class_->pieces[i].boneHash, &bone))
            continue;
        EntityDesc desc;
        // The bone matrix is relative to the model, so multiplying by the rock's matrix puts the
        // piece where the bone is in the world.
        desc.placement = bone * GetMatrix();
        desc.objectId = 0;   // made for no character (see the spawners)
        desc.constructValue = 0.001f;
        Entity* made = pieceClass->CreateObject(desc);
        if (made == nullptr) continue;
        made->Initialize();
        if (GameObject* piece = made->IsKindOf(GameObject::kTypeId) ? static_cast<GameObject*>(made) : nullptr) {
            const Vector3 out = piece->GetMatrix().Row(3) - at;
            const float length = std::sqrt(Dot(out, out));
            // Scales the offset from the rock's centre to the piece speed: an offset of (3, 0, 4)
            // has length 5, is multiplied by 10 and becomes (30, 0, 40). A piece exactly at the
            // centre has no direction and gets no velocity.
            piece->SetVelocity(length > 0.0f ? out * (kPieceSpeed / length) : Vector3(0.0f, 0.0f, 0.0f));
        }
    }
    if (class_->breakExplosion != nullptr) class_->breakExplosion->Explode(at, owner);
}

void Asteroid::Render(int, float, uint32_t passFlags) {
    uint32_t flags = passFlags;
    ComputeObjectShadow(this, GetGeometry(), 0, &flags, nullptr);
    const GameModel* geometry = GetGeometry();
    RedModel* model = geometry != nullptr ? geometry->firstModel : nullptr;
    if (model == nullptr) return;
    const Matrix4 m = GetMatrix();
    model->Render(&m, nullptr, 0xFFFFFFFFu, flags & ~0x10u, nullptr);
}
