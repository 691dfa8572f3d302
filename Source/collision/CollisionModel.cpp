/*
 * Keeps a collision object's bodies in numbered slots, files each slot in bit masks by kind, and
 * runs pair, ray and terrain tests over them. BuildPairMatrix writes one row per own body into the
 * shared collision state and ClearPairBit can strike single pairs; CollideBodies and
 * CollideTerrain then read those rows, so the matrix must be built first. Both report through the
 * one contact in that state, which the next test overwrites. Ray tests need no matrix: they move
 * the ray into object space and ask the bodies in slot order.
 */
#include "Source/collision/CollisionModel.h"

#include <cmath>
#include <initializer_list>

#include "Source/collision/CollisionBody.h"
#include "Source/collision/CollisionClass.h"
#include "Source/collision/CollisionObject.h"
#include "Source/collision/CollisionPairGuardLocal.h"
#include "Source/collision/CollisionPassContextLocal.h"
#include "Source/collision/CollisionPrimitive.h"
#include "Source/collision/CollisionStateLocal.h"
#include "base/VectorMath.h"

namespace {
// A lasting object, so that GetBodyLocalMatrixRef can return a reference for an absent body.
const Matrix4 kIdentity = Matrix4::Identity();

// Row 3 of a matrix holds its translation, so this is the squared distance between two origins,
// without a square root.
float DistanceSq(const Matrix4& a, const Matrix4& b) {
    const float dx = a.m[3][0] - b.m[3][0];
    const float dy = a.m[3][1] - b.m[3][1];
    const float dz = a.m[3][2] - b.m[3][2];
    return dx * dx + dy * dy + dz * dz;
}
}  // namespace

CollisionModel::CollisionModel() = default;

// The model deletes the bodies it still holds; an owner that wants to keep them calls Clear(false)
// first.
CollisionModel::~CollisionModel() { Clear(true); }

void CollisionModel::Clear(bool deleteBodies) {
    for (int i = count_ - 1; i >= 0; --i) {
        if (deleteBodies) delete bodies_[i];
        bodies_[i] = nullptr;
    }
    count_ = 0;
    // Bit n of a mask means slot n, so the masks must go with the slots, or old bits would apply
    // to the bodies added next.
    for (CollisionMask& m : masks_) m = CollisionMask();
}

// On false the body is neither stored nor deleted and stays with the caller.
bool CollisionModel::AddBody(CollisionBody* body) {
    if (body == nullptr || count_ >= kMaxBodies) return false;
    const int n = count_;
    bodies_[n] = body;
    const uint8_t flags = body->GetFlags();
    // A body without flags joins the five general masks but not kKind64. A body with flags joins
    // just the masks they name. Neither path sets a kTarget or kKind2048 bit; those masks are
    // filled through SetKindMask.
    if (flags == 0) {
        for (int m : {kDefault, kVehicle, kStatic, kTerrain, kShot}) masks_[m].SetBit(n);
    } else {
        if (flags & CollisionBody::kFlagDefault) masks_[kDefault].SetBit(n);
        if (flags & CollisionBody::kFlagVehicle) masks_[kVehicle].SetBit(n);
        if (flags & CollisionBody::kFlagStatic) masks_[kStatic].SetBit(n);
        if (flags & CollisionBody::kFlagTerrain) masks_[kTerrain].SetBit(n);
        if (flags & CollisionBody::kFlagShot) masks_[kShot].SetBit(n);
        if (flags & CollisionBody::kFlagKind64) masks_[kKind64].SetBit(n);
    }
    ++count_;
    return true;
}

// Hands the old body back to the caller, who then has to dispose of it. The slot keeps its mask
// bits, which came from the earlier body's flags. A null body leaves a gap, which is why the loops
// below test each slot. For an index out of range the result is null and the new body is not
// stored.
CollisionBody* CollisionModel::SetBody(int n, CollisionBody* body) {
    if (n < 0 || n >= count_) return nullptr;
    CollisionBody* old = bodies_[n];
    bodies_[n] = body;
    return old;
}

// When several bodies share a name the lowest slot wins; -1 means none.
int CollisionModel::FindBodyByName(uint32_t nameHash) const {
    for (int i = 0; i < count_; ++i) {
        if (bodies_[i] != nullptr && bodies_[i]->GetNameHash() == nameHash) return i;
    }
    return -1;
}

float CollisionModel::GetBodyHeight(int n) const {
    const CollisionBody* b = GetBody(n);
    return b != nullptr ? b->GetHeight() : 0.0f;
}

uint32_t CollisionModel::GetBodyBone(int n) const {
    const CollisionBody* b = GetBody(n);
    return b != nullptr ? b->GetBoneHash() : 0u;
}

void CollisionModel::GetBodyWorldMatrix(Matrix4& out, int n, const Matrix4& objectMatrix,
                                        const BoneMatrixTable* pose) const {
    const CollisionBody* b = GetBody(n);
    if (b == nullptr) {
        // An absent body is taken to sit at the object's own origin.
        out = objectMatrix;
        return;
    }
    b->GetWorldMatrix(out, objectMatrix, pose);
}

void CollisionModel::GetBodyLocalMatrix(Matrix4& out, int n, const BoneMatrixTable* pose) const {
    const CollisionBody* b = GetBody(n);
    if (b == nullptr) {
        out = kIdentity;
        return;
    }
    b->GetLocalMatrix(out, pose);
}

const Matrix4& CollisionModel::GetBodyLocalMatrixRef(int n) const {
    const CollisionBody* b = GetBody(n);
    return b != nullptr ? b->GetStoredLocalMatrix() : kIdentity;
}

// Asteroids share the vehicle mask, and a kind without a case falls back to the default mask.
int CollisionModel::MaskIndexOfKind(uint32_t kind) {
    switch (kind) {
    case COLLISION_CLASS_ASTEROID:
    case COLLISION_CLASS_VEHICLE: return kVehicle;
    case COLLISION_CLASS_STATIC: return kStatic;
    case COLLISION_CLASS_TERRAIN: return kTerrain;
    case COLLISION_KIND_SHOT: return kShot;
    case COLLISION_KIND_2048: return kKind2048;
    case COLLISION_KIND_TARGET: return kTarget;
    case COLLISION_KIND_64: return kKind64;
    default: return kDefault;
    }
}

const CollisionMask& CollisionModel::GetKindMask(uint32_t kind) const { return masks_[MaskIndexOfKind(kind)]; }

void CollisionModel::SetKindMask(uint32_t kind, const CollisionMask& mask) {
    const int index = MaskIndexOfKind(kind);
    // A mask given for COLLISION_KIND_64 is stored as the default mask, while GetKindMask reads
    // kKind64 for that kind, with the bits AddBody set.
    masks_[index == kKind64 ? kDefault : index] = mask;
}

bool CollisionModel::BuildPairMatrix(const CollisionMask& selfMask, const CollisionMask& otherMask) const {
    CollisionState& state = GetCollisionState();
    const uint64_t other = otherMask.Bits();
    // With three bodies, selfMask 101 and otherMask 011 in binary, the rows become 011, 0, 011.
    // Rows from count_ upwards keep old contents, so readers must stop at count_.
    for (int i = 0; i < count_; ++i) state.pairMatrix[i] = selfMask.TestBit(i) ? other : 0;
    return true;
}

void CollisionModel::ClearPairBit(int i, int j) {
    if (i < 0 || i >= kMaxBodies || j < 0 || j >= kMaxBodies) return;
    // The 64-bit constant matters: shifting a plain int by 32 or more is undefined.
    GetCollisionState().pairMatrix[i] &= ~(1ull << j);
}

bool CollisionModel::CollideBodies(CollisionObject* self, CollisionObject* other, ContactPlanes* planes,
                                   CollisionPassContext* context) {
    // A pose on either object moves bodies with its bones, so both are then placed through the
    // posed path.
    if (self->GetPose() != nullptr || other->GetPose() != nullptr) {
        return CollideBodiesPosed(self, other, planes, context);
    }
    return CollidePairs(self, other, planes, context, false);
}

bool CollisionModel::CollideBodiesPosed(CollisionObject* self, CollisionObject* other, ContactPlanes* planes,
                                        CollisionPassContext* context) {
    return CollidePairs(self, other, planes, context, true);
}

bool CollisionModel::CollidePairs(CollisionObject* self, CollisionObject* other, ContactPlanes* planes,
                                  CollisionPassContext* context, bool posed) {
    const CollisionModel* otherModel = other->GetModel();
    if (otherModel == nullptr) return false;
    const BoneMatrixTable* selfPose = posed ? self->GetPose() : nullptr;
    const BoneMatrixTable* otherPose = posed ? other->GetPose() : nullptr;
    // Cached world matrices are computed without a pose, so they serve the unposed path alone. The
    // count must match because the cache is indexed by this model's slots.
    const bool cachedSelf = !posed && context != nullptr && context->bodyMatrices != nullptr &&
                            context->bodyCount == count_;
    const bool farMasks = context != nullptr && context->farMasks != nullptr;
    const int otherCount = otherModel->count_;
    CollisionState& state = GetCollisionState();
    // Watches both objects during the loop, since a Collide call can end with one of them gone.
    CollisionPairGuard guard(self, other);

    for (int i = 0; i < count_; ++i) {
        uint64_t row = state.pairMatrix[i];
        // Drops bits for slots the other model does not have: with 3 bodies the row is cut to its
        // low three bits. At 64 the shift would be undefined, and there is nothing to cut.
        if (otherCount < 64) row &= (1ull << otherCount) - 1;
        if (row == 0) continue;
        CollisionBody* bodyI = bodies_[i];
        if (bodyI == nullptr) continue;
        const CollisionPrimitive* primI = bodyI->GetPrimitive();
        if (primI == nullptr) continue;   // mesh bodies never move against others

        Matrix4 computed;
        const Matrix4* matI = &computed;
        if (cachedSelf) {
            // A stale matrix is computed when a pair first needs it and its bit is cleared, so
            // later tests with the same context reuse it.
            if ((context->staleMask >> i) & 1) {
                bodyI->GetWorldMatrix(context->bodyMatrices[i], self->GetMatrix(), nullptr);
                context->staleMask &= ~(1ull << i);
            }
            matI = &context->bodyMatrices[i];
        } else {
            bodyI->GetWorldMatrix(computed, self->GetMatrix(), selfPose);
        }
        const float radiusI = bodyI->GetBoundRadius();

        for (int j = 0; j < otherCount; ++j) {
            if (((row >> j) & 1) == 0) continue;
            // An earlier test found this pair well apart, so it is skipped before the other body's
            // matrix is computed.
            if (farMasks && j < context->farCount && ((context->farMasks[j] >> i) & 1)) continue;
            CollisionBody* bodyJ = otherModel->bodies_[j];
            if (bodyJ == nullptr) continue;
            Matrix4 matJ;
            bodyJ->GetWorldMatrix(matJ, other->GetMatrix(), otherPose);
            // Meshes skip the sphere test and go straight to Collide.
            if (!bodyJ->IsMesh()) {
                const float radiusJ = bodyJ->GetBoundRadius();
                const float d = DistanceSq(*matI, matJ);
                const float reach = radiusJ + radiusI;
                // Negated so that a NaN distance counts as apart.
                if (!(d <= reach * reach)) {
                    // Being marked far takes an extra half of radiusI beyond touching. With radii
                    // 2 and 1 the spheres meet at 3 and the mark starts beyond 4: a pair 3.5 apart
                    // is skipped now but tested again next time, which leaves room for movement.
                    const float far = 1.5f * radiusI + radiusJ;
                    if (farMasks && j < context->farCount && d > far * far) context->farMasks[j] |= 1ull << i;
                    continue;
                }
            }
            // Set before the call, so the contact already names both bodies while Collide runs.
            state.contact.body = static_cast<uint8_t>(i);
            state.contact.otherBody = static_cast<uint8_t>(j);
            if (bodyJ->Collide(*matI, *primI, self, matJ, other, planes)) {
                // The hit still counts, but `self` must not be used once either object is gone.
                if (guard.IsGone()) return true;
                self->NoteRecentContact(other);
                return true;
            }
            // The next pair would read matrices from the two objects, so the search ends here.
            if (guard.IsGone()) return false;
        }
    }
    return false;
}

float CollisionModel::RayTest(const Matrix4& objectMatrix, const BoneMatrixTable* pose, const Vector3& origin,
                              const Vector3& direction, float length, Vector3* normal, int32_t* bodyIndex,
                              bool shotBodiesOnly, float sweepRadius) const {
    // Also refuses a NaN length; 1.0 stands for no hit.
    if (count_ == 0 || !(length > 0.0f)) return 1.0f;
    Matrix4 inverse;
    // The inverse holds for rotation and translation without scale. Lengths are then the same in
    // both spaces, and a fraction found in object space is valid in world space.
    InvertRigidMatrix(&inverse, objectMatrix);
    Vector3 localOrigin, localDirection;
    D3DXVec3TransformCoord(&localOrigin, &origin, &inverse);
    TransformDirection(&localDirection, direction, inverse);

    const CollisionMask& shot = masks_[kShot];
    float result = 1.0f;
    float remaining = length;
    Vector3 hitNormal;
    bool haveNormal = false;
    for (int i = 0; i < count_; ++i) {
        if (shotBodiesOnly && !shot.TestBit(i)) continue;
        CollisionBody* body = bodies_[i];
        if (body == nullptr) continue;
        Vector3 n;
        // Each body sees just the part of the ray in front of the nearest hit so far, so a later
        // hit is a nearer one.
        const float f = body->RayTest(pose, localOrigin, localDirection, remaining, &n, sweepRadius);
        if (f < 1.0f && f >= 0.0f) {
            if (bodyIndex != nullptr) *bodyIndex = i;
            // Fractions multiply because each is relative to the shortened ray. For length 100, a
            // hit at 0.5 leaves 50; a second at 0.4 of that gives 0.2, which is 20 units along.
            result *= f;
            remaining *= f;
            hitNormal = n;
            haveNormal = true;
        }
    }
    // The normal is turned to world space once, for the nearest hit. On a miss `normal` and
    // `bodyIndex` are left as the caller set them.
    if (result < 1.0f && normal != nullptr && haveNormal) TransformDirection(normal, hitNormal, objectMatrix);
    return result;
}

bool CollisionModel::IsHitByRay(const Matrix4& objectMatrix, const BoneMatrixTable* pose, const Vector3& origin,
                                const Vector3& direction, float length) const {
    if (count_ == 0) return false;
    Matrix4 inverse;
    InvertRigidMatrix(&inverse, objectMatrix);
    Vector3 localOrigin, localDirection;
    D3DXVec3TransformCoord(&localOrigin, &origin, &inverse);
    TransformDirection(&localDirection, direction, inverse);
    for (int i = 0; i < count_; ++i) {
        // Any hit will do, so the first one ends the search and the ray is not shortened between
        // bodies.
        if (bodies_[i] != nullptr && bodies_[i]->IsHitByRay(pose, localOrigin, localDirection, length)) return true;
    }
    return false;
}

CollisionContact* CollisionModel::CollideTerrain(CollisionObject* object, const Matrix4& objectMatrix,
                                                 const BoneMatrixTable* pose) const {
    CollisionState& state = GetCollisionState();
    CollisionContact& contact = state.contact;
    for (int i = 0; i < count_; ++i) {
        // A row that is not zero selects the body; which bits are set in it plays no part here.
        if (state.pairMatrix[i] == 0 || bodies_[i] == nullptr) continue;
        Matrix4 world;
        bodies_[i]->GetWorldMatrix(world, objectMatrix, pose);
        // Cleared for each body, so the hook below does not receive the depth of the one before.
        contact.depth = 0.0f;
        const bool hit = bodies_[i]->CollideTerrain(world, contact.normal, contact.depth, contact);
        // Called for each body tested, hit or not, with the depth negated, and before the body
        // index is written to the contact.
        if (object != nullptr) object->OnContactHook(i, -contact.depth);
        if (hit) {
            contact.body = static_cast<uint8_t>(i);
            contact.otherBody = 0;
            // Points into the shared state, so the caller must use it before another test runs.
            // Bodies after the first hit are not tested.
            return &contact;
        }
    }
    return nullptr;
}

int CollisionModel::FindBodyFacing(const Vector3& point, const Vector3& direction, const Matrix4& objectMatrix,
                                   const BoneMatrixTable* pose) const {
    const CollisionMask& target = masks_[kTarget];
    int best = -1;
    // Starting at 0 rules out bodies beside or behind the point. The score is the cosine of the
    // angle for a unit direction, so distance plays no part: a far body straight ahead beats a
    // near one off to the side.
    float bestDot = 0.0f;
    for (int i = 0; i < count_; ++i) {
        if (!target.TestBit(i) || bodies_[i] == nullptr) continue;
        Matrix4 world;
        bodies_[i]->GetWorldMatrix(world, objectMatrix, pose);
        Vector3 to = world.Row(3) - point;
        const float len = D3DXVec3Length(&to);
        // A body exactly at the point has no direction, and the division below would be by zero.
        if (!(len > 0.0f)) continue;
        const float dot = D3DXVec3Dot(&to, &direction) / len;
        if (dot > bestDot) {
            bestDot = dot;
            best = i;
        }
    }
    return best;
}

Vector3 CollisionModel::GetBodyPointFacing(const Vector3& point, const Vector3& direction,
                                           const Matrix4& objectMatrix, const BoneMatrixTable* pose) const {
    const int n = FindBodyFacing(point, direction, objectMatrix, pose);
    // Without a target body in front the object's own origin is the answer. Otherwise the slot is
    // known to be filled, since FindBodyFacing passes over null bodies.
    if (n < 0) return objectMatrix.Row(3);
    Matrix4 world;
    bodies_[n]->GetWorldMatrix(world, objectMatrix, pose);
    return world.Row(3);
}
