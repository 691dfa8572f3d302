/*
 * Reads classes of drifting sky models from property scopes, then moves and draws their copies.
 * The constructor takes the settings, fills the copy slots through Spawn and registers for drawing
 * and stepping last. From then on Run steps the copies and hands a slot back to Spawn once its
 * fade-out ends, while Render turns the same fade value into alpha. The classes belong to a
 * file-wide table, which ClearSkyObjects empties.
 */
#include "Source/world/SkyObjects.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "Graphics/PC/DrawQueues.h"
#include "Graphics/PC/RedModel.h"
#include "Graphics/PC/RenderTargets.h"
#include "Source/world/SkyRecords.h"
#include "base/ChunkCursor.h"
#include "base/ChunkTag.h"
#include "base/Log.h"
#include "base/NameHash.h"
#include "base/PropertyRecord.h"
#include "base/RandomGenerator.h"
#include "base/VectorMath.h"

namespace {

constexpr uint32_t kModel = 0x2A6D8591u, kCount = 0x307926C1u, kVelocityX = 0xB6C8887Eu, kVelocityY = 0xB7C88A11u;
constexpr uint32_t kVelocityZ = 0xB4C88558u, kHeight = 0xD5BDBB42u, kDistance = 0x2EB31462u, kBias = 0xC91C0E2Cu;
constexpr uint32_t kLifetime = 0x5212ABEEu, kAcceleration = 0x2FA0BA9Du;
constexpr uint32_t kSkyDrawFlags = 0x20201;

// The table owns its classes: entries below s_classCount are set, the rest are null.
SkyObjectClass* s_classes[kMaxSkyObjectClasses] = {};
int s_classCount = 0;

// A range record: (minimum a0, range a1 - a0), or range 0 with one value.
void ReadRange(const PropertyRecord& r, float out[2]) {
    out[0] = SkyNumber(r, 0, out[0]);
    // out[0] already holds the new minimum here, so values 70 and 100 are stored as 70 and 30. A
    // second value that is not finite falls back to that minimum and gives range 0.
    out[1] = r.valueCount >= 2 ? SkyNumber(r, 1, out[0]) - out[0] : 0.0f;
}

}  // namespace

bool SkyObjectCopy::Step(float dt) {
    age += dt;
    const float was = fade;
    // Fade rises by a quarter of dt in both phases, so appearing (0 to 1) and disappearing (-1 to
    // 0) take a dt total of 4 each.
    const float next = std::min(fade + dt / 4.0f, 1.0f);
    fade = next;
    // Crossing from negative to zero or above marks the end of a fade-out. The copy is not moved
    // any more, because Run spawns over it.
    if (next >= 0.0f && was < 0.0f) return false;
    velocity += acceleration * dt;
    // Velocity is local, so each component is carried along its own matrix row to get the world
    // movement.
    matrix.Row(3) += (matrix.Row(0) * velocity.x + matrix.Row(1) * velocity.y + matrix.Row(2) * velocity.z) * dt;
    return true;
}

SkyObjectClass::SkyObjectClass(ChunkCursor& scope) : Renderable(0) {
    while (scope.HasMore()) {
        if (scope.PeekTag() == ChunkTag("SCOP")) {
            scope.SkipChild();
            continue;
        }
        PropertyRecord r;
        if (scope.ReadProperty(r) == nullptr) continue;
        switch (r.nameHash) {
            case kModel: model = SkyTextHash(r, 0); break;
            case kCount: {
                // Clamped as a float before the cast, since converting a float outside the int
                // range is undefined. A count of 300 becomes 256, a negative one 0.
                const float n = std::trunc(SkyNumber(r, 0, 1.0f));
                if (n > static_cast<float>(kMaxCopies))
                    SK_LOG(LOG_WARNING, "sky chunk: %.0f sky objects of a class asked for; %d kept", static_cast<double>(n),
                           kMaxCopies);
                count = static_cast<int>(std::clamp(n, 0.0f, static_cast<float>(kMaxCopies)));
                break;
            }
            case kVelocityX: ReadRange(r, velocity[0]); break;
            case kVelocityY: ReadRange(r, velocity[1]); break;
            case kVelocityZ: ReadRange(r, velocity[2]); break;
            case kHeight: ReadRange(r, height); break;
            case kDistance: spawnDistance = SkyNumber(r, 0, 300.0f); break;
            case kBias: inwardBias = SkyNumber(r, 0, 3.0f); break;
            case kLifetime: lifetime = SkyNumber(r, 0, 1000.0f); break;
            case kAcceleration:
                acceleration = Vector3(SkyNumber(r, 0, 0.0f), SkyNumber(r, 1, 0.0f), SkyNumber(r, 2, 0.0f));
                break;
            default: break;
        }
    }
    // Without a model there is nothing to draw, so the class keeps no copies and is never
    // activated or started.
    if (model == 0) count = 0;
    copies.assign(static_cast<size_t>(count), SkyObjectCopy{});
    // The leaving circle lies 10 units outside the spawn circle, so a copy that has just appeared
    // is not already past it.
    leaveRadius = spawnDistance + 10.0f;
    // Spawning waits until the whole scope is read, because the records may come in any order and
    // Spawn uses nearly all of them.
    for (int i = 0; i < count; ++i) Spawn(i);
    if (count > 0) {
        Activate(0);
        Start(0, 0);
    }
}

SkyObjectClass::~SkyObjectClass() {
    Renderable::Deactivate();
    Stop();
}

void SkyObjectClass::Spawn(int i) {
    SkyObjectCopy& c = copies[static_cast<size_t>(i)];
    c.fade = 0.0f;
    float p = 0.0f, q = 0.0f;
    // Two zero draws give no direction to normalise, so they are drawn again.
    do {
        p = RandomFloat() - 0.5f;
        q = RandomFloat() - 0.5f;
    } while (p == 0.0f && q == 0.0f);
    Vector3 n(q, 0.0f, p);
    n = n * (1.0f / D3DXVec3Length(&n));
    const Vector3 position(n.x * spawnDistance, height[0] + RandomFloat() * height[1], n.z * spawnDistance);
    // A horizontal tangent to the circle, flipped half of the time so that copies pass in both
    // directions.
    Vector3 t(n.z, 0.0f, -n.x);
    if (RandomFloat() > 0.5f) t = -t;
    if (inwardBias > 0.0f) {
        // The inward pull is between half the bias and the full bias. With bias 3 it is 1.5 to 3
        // against a tangent of length 1, so the heading stays within about 34 degrees of the
        // centre line.
        const float m = RandomFloat() * inwardBias * 0.5f + inwardBias * 0.5f;
        t = t - n * m;
    }
    const float tl = D3DXVec3Length(&t);
    if (tl > 1e-6f) t = t * (1.0f / tl);
    MakeFrameFromForward(&c.matrix, t, Vector3(0, 1, 0), position);
    c.velocity.z = velocity[2][0] + RandomFloat() * velocity[2][1];
    c.velocity.y = velocity[1][0] + RandomFloat() * velocity[1][1];
    c.velocity.x = velocity[0][0] + RandomFloat() * velocity[0][1];
    c.acceleration = acceleration;
    // Age starts at 80 to 100 percent of the lifetime: with 1000, at most 200 remain before Run
    // begins the fade-out.
    c.age = (0.8f + 0.2f * RandomFloat()) * lifetime;
}

bool SkyObjectClass::Run(float dt) {
    // A dt that is not finite would spoil ages and positions for good.
    if (!std::isfinite(dt)) return true;
    for (int i = 0; i < count; ++i) {
        SkyObjectCopy& c = copies[static_cast<size_t>(i)];
        const Vector3& p = c.matrix.Row(3);
        // The fade test leaves copies that are already disappearing alone; setting them back to -1
        // at each step would keep them from ever finishing.
        if (c.fade >= 0.0f && (std::sqrt(p.x * p.x + p.z * p.z) > leaveRadius || c.age > lifetime)) c.fade = -1.0f;
        if (!c.Step(dt)) Spawn(i);
    }
    return true;
}

void SkyObjectClass::Render(uint32_t passFlags) {
    RedModel* m = RedModel::Find(model);
    if (m == nullptr) return;
    // Flushed before and after the fog change, so that draws queued earlier keep their fog state
    // and the sky objects go out while fog is off.
    FlushDrawQueueGroups(0);
    const bool fog = IsFogEnabled();
    SetFogEnable(false);
    for (const SkyObjectCopy& c : copies) {
        const Matrix4* world = CopyMatrixToPool(c.matrix);
        // Leaves the loop instead of the method, so the fog state is still restored.
        if (world == nullptr) break;
        // The absolute value lets one formula serve both phases: 0.25 while appearing and -0.25
        // while disappearing both give alpha 63.
        const uint32_t alpha = static_cast<uint32_t>(std::clamp(std::fabs(c.fade), 0.0f, 1.0f) * 255.0f);
        m->Render(world, nullptr, alpha << 24 | 0xFFFFFFu, passFlags | kSkyDrawFlags, nullptr);
    }
    FlushDrawQueueGroups(0);
    SetFogEnable(fog);
}

SkyObjectClass* AddSkyObjectClass(ChunkCursor& scope) {
    if (s_classCount >= kMaxSkyObjectClasses) {
        SK_LOG(LOG_WARNING, "sky chunk: an eleventh sky-object class; refused");
        return nullptr;
    }
    auto* c = new (std::nothrow) SkyObjectClass(scope);
    if (c != nullptr) s_classes[s_classCount++] = c;
    return c;
}

int GetSkyObjectClassCount() { return s_classCount; }

SkyObjectClass* GetSkyObjectClass(int i) { return i >= 0 && i < s_classCount ? s_classes[i] : nullptr; }

// Pointers obtained from AddSkyObjectClass or GetSkyObjectClass are dead after this.
void ClearSkyObjects() {
    for (int i = 0; i < s_classCount; ++i) {
        delete s_classes[i];
        s_classes[i] = nullptr;
    }
    s_classCount = 0;
}
