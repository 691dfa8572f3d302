/*
 * Places, draws and ray-tests a single patch of foliage. The constructor takes its bounds from the
 * class, so the class's cards must be laid out before a patch is made. Drawing goes through
 * Render, which queues the patch until the sorted pass, and RenderSorted, which draws it and then
 * tops up its falling leaves. The count in live_ links the patch to those leaves: it rises with
 * each spawn and falls through OnLeafExpired.
 */
#include "Source/effects/LeafPatch.h"

#include <cmath>
#include <cstdio>

#include "Graphics/scene/RedSceneManager.h"
#include "Graphics/scene/SceneSettings.h"
#include "Source/collision/PrimitiveRayTests.h"
#include "Source/effects/AmbientLifeLocal.h"
#include "Source/effects/LeafParticleManager.h"
#include "Source/effects/LeafPatchClass.h"
#include "Source/effects/LeafPatchRenderable.h"
#include "Source/net/NetHostServices.h"
#include "base/RandomGenerator.h"
#include "base/VectorMath.h"

using ambient_detail::SafeNormalized;

LeafPatch::LeafPatch(LeafPatchClass* cls, const Matrix4& placement)
    : RedSceneObject(this), CollisionObject(COLLISION_CLASS_FOLIAGE, nullptr, nullptr, nullptr), class_(cls) {
    // Upright: the placement's turn about its up axis is dropped.
    const Vector3 up = SafeNormalized(placement.Row(1));
    // For an up axis of (0, 1, 0) this gives right (1, 0, 0) and forward (0, 0, 1), whatever turn
    // the placement had.
    const Vector3 right = SafeNormalized(Cross(Vector3(0, 0, -1), up));
    const Vector3 forward = SafeNormalized(Cross(right, up));
    Matrix4::SetRows(&world_, right, up, forward, placement.Row(3));
    // The two bases have separate bounds: collision is centred on the patch origin with the class
    // radius, while the scene sphere is centred on the middle of the cards.
    CollisionObject::SetCenter(world_.Row(3));
    SetBoundRadius(cls->radius);
    SetGridRadius(cls->radius);
    Vector3 centre;
    D3DXVec3TransformCoord(&centre, &cls->boundsCentre, &world_);
    RedSceneObject::SetCenter(centre);
    SetRadius(cls->cullRadius);
    AddToScene();
    const float r1 = RandomFloat(), r2 = RandomFloat(), r3 = RandomFloat(), r4 = RandomFloat();
    // The shared base runs from 0.7 to 0.9 and each channel adds up to 0.1, so patches differ in
    // brightness and slightly in hue without exceeding 1.
    const float base = 0.7f + 0.2f * r1;
    tint_ = Vector4(base + 0.1f * r4, base + 0.1f * r3, base + 0.1f * r2, 1.0f);
    // Branch shapes and classes without leaves stay out of the collision world.
    if (cls->shape != LeafPatchClass::Branches && cls->leafCount != 0) RegisterAsFoliage();
    value_ = cls->patchValue;
}

LeafPatch::~LeafPatch() { Withdraw(); }

// Both steps test their state first, so the destructor can repeat a withdrawal already made.
void LeafPatch::Withdraw() {
    if (IsInScene()) RemoveFromScene();
    if (IsRegistered()) Unregister();
}

void LeafPatch::Restart() {
    if (IsInScene()) RemoveFromScene();
    NetBeginClientView();
    AddToScene();
    NetEndClientView();
}

EntityClass* LeafPatch::GetClass() { return class_; }
const EntityClass* LeafPatch::GetClass() const { return class_; }

// Overrides the class's value for this patch. Text that does not parse, or parses to infinity or
// NaN, leaves the old value in place.
void LeafPatch::SetInstanceProperty(uint32_t nameHash, const char* value) {
    float v = 0.0f;
    if (nameHash == LeafPatchClass::kPropPatchValue && value != nullptr && std::sscanf(value, "%f", &v) == 1 &&
        std::isfinite(v))
        value_ = v;
}

void LeafPatch::OnLeafExpired() {
    // Without the test, a count of 0 would wrap to 255 and RenderSorted would stop adding leaves.
    if (live_ > 0) --live_;
}

void LeafPatch::Render(int, float, uint32_t passFlags) {
    if (!IsDrawingSortedObjects()) {
        QueueDepthSorted(this);
        return;
    }
    RenderSorted(passFlags);
}

void LeafPatch::RenderSorted(uint32_t passFlags) {
    // A patch that was not drawn spawns nothing, which saves pool slots for those that were.
    if (!RenderLeafPatch(class_, world_, passFlags, GetNearSceneFarClip(), tint_)) return;
    const LeafPatchClass& c = *class_;
    while (live_ < c.leafCount) {
        FallingLeafParticle* leaf = LeafParticleManager::AcquireLeaf();
        if (leaf == nullptr) break;
        const float a = RandomFloat(), b = RandomFloat(), d = RandomFloat();
        // The offset runs along the world axes and fills a box: with radius 2, a draw of 0.75
        // gives +1.
        const Vector3 at = world_.Row(3) + Vector3((2.0f * a - 1.0f) * c.radius,
                                                   (2.0f * b - 1.0f) * c.height * c.verticalScale,
                                                   (2.0f * d - 1.0f) * c.radius);
        ++live_;
        LeafParticleManager::Get()->SpawnAt(leaf, at, this, FallingLeafParticle::kRandomFall);
    }
}

float LeafPatch::IntersectSegment(const Vector3& origin, const Vector3& direction, float length, Vector3* outNormal,
                                  float* outValue) const {
    if (outValue != nullptr) *outValue = 0.0f;
    const float R = class_->radius, H = class_->height;
    // Written as negated comparisons so that NaN sizes also count as no hit, and the divisions
    // below never see zero.
    if (!(R > 0.0f) || !(H > 0.0f)) return 1.0f;
    Matrix4 inverse;
    InvertRigidMatrix(&inverse, world_);
    Vector3 start, step;
    D3DXVec3TransformCoord(&start, &origin, &inverse);
    const Vector3 reach = direction * length;
    D3DXVec3TransformNormal(&step, &reach, &inverse);
    // Dividing by the radii turns the ellipsoid into a unit sphere and keeps fractions along the
    // segment. With R 2, a local start at x = 6 and a step of -8 become 3 and -4; the surface at 1
    // is met halfway, at 0.5.
    start = Vector3(start.x / R, start.y / H, start.z / R);
    step = Vector3(step.x / R, step.y / H, step.z / R);
    const float l = std::sqrt(Dot(step, step));
    // A shot meets the foliage where it enters it: one from inside (a shot let on through it) meets nothing.
    if (!(l > 0.0f) || !std::isfinite(l) || Dot(start, start) < 1.0f) return 1.0f;
    Vector3 n;
    const float f = RaySphere(start, step / l, l, Vector3(0, 0, 0), 1.0f, &n);
    if (f < 1.0f && outNormal != nullptr) {
        // Normals need a second division by the radii, not a multiplication: with R 2 and H 1,
        // (0.6, 0.8, 0) becomes (0.3, 0.8, 0), steeper as on the flattened shape.
        const Vector3 local = SafeNormalized(Vector3(n.x / R, n.y / H, n.z / R));
        Vector3 world;
        D3DXVec3TransformNormal(&world, &local, &world_);
        *outNormal = SafeNormalized(world);
    }
    return f;
}

float LeafPatch::RayTest(const Vector3& origin, const Vector3& direction, float length, Vector3* normal, int32_t*,
                         bool, float) {
    return IntersectSegment(origin, direction, length, normal, nullptr);
}

bool LeafPatch::IsHitByRay(const Vector3& origin, const Vector3& direction, float t) {
    const Vector3 c = GetBoundCenter();
    const float r2 = GetBoundRadius() * GetBoundRadius();
    // Only the point at t is tested, not the path to it. With radius 2 and an origin 5 away,
    // aiming at the centre, t = 4 ends 1 from the centre and hits, while t = 2 ends 3 away and
    // does not.
    const Vector3 e = origin + direction * t - c, o = origin - c;
    return Dot(e, e) < r2 && Dot(o, o) >= r2;
}
