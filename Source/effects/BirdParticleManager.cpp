/*
 * Keeps the level's bird settings and the single manager that fills a fixed set of bird slots. Run
 * advances three timers, which send up birds from a stored perch, a formation across a view, or
 * walkers ahead of it, and then updates the slots. Each launch takes a slot from TakeSlot and a
 * random kind, and passes both to one of the bird's Init methods. CreateBirdParticles clears the
 * kinds and the floor, so settings are made after it, with the number of kinds before the kinds
 * themselves.
 */
#include "Source/effects/BirdParticleManager.h"

#include <algorithm>

#include "Source/collision/CollisionClass.h"
#include "Source/collision/CollisionObject.h"
#include "Source/collision/CollisionQueries.h"
#include "Source/collision/CollisionTerrain.h"
#include "Source/control/CameraServices.h"
#include "Source/effects/AmbientLifeLocal.h"
#include "Source/effects/CreatureMesh.h"
#include "Source/effects/EffectLevelServices.h"
#include "Source/effects/LeafParticles.h"
#include "base/Log.h"
#include "base/RandomGenerator.h"

using namespace ambient_detail;

namespace {

BirdParticleManager* s_manager = nullptr;
CreatureType s_kinds[kMaxCreatureTypes];
int32_t s_kindCount = 0;
constexpr float kFloorUnset = -1025.0f;
float s_floor = kFloorUnset;
SoundRef s_takeOff, s_loop;

constexpr uint32_t kTerrainAndStatic = 0x90;
constexpr uint32_t kTerrainWaterStatic = 0x190;
constexpr uint32_t kBirdShaderFlags = 0x10004;
// Raising a flock 5 units a try clears 1,280 units of blocked sky at most.
constexpr int kMaxRaises = 256;

// A kind drawn with the next random; null without kinds.
const CreatureType* DrawKind() {
    const int k = PickKind(RandomFloat(), s_kindCount);
    return k >= 0 ? &s_kinds[k] : nullptr;
}

}  // namespace

BirdParticleManager* BirdParticleManager::Get() { return s_manager; }

bool CreateBirdParticles() {
    if (s_manager != nullptr) return false;
    s_manager = new BirdParticleManager();
    s_manager->Start(0, 0);
    for (CreatureType& k : s_kinds) k = CreatureType();
    s_kindCount = 0;
    s_floor = kFloorUnset;
    return true;
}

bool DestroyBirdParticles() {
    if (s_manager == nullptr) return false;
    ReleaseBirdTypeShaders();
    delete s_manager;
    s_manager = nullptr;
    return true;
}

// Covers the kinds counted at the moment of the call, so the kinds are set first.
void CreateBirdTypeShaders() { CreateCreatureShaders(s_kinds, s_kindCount, kBirdShaderFlags); }

void ReleaseBirdTypeShaders() {
    // The whole table, not just s_kindCount entries, as the count may have been lowered since the
    // shaders were made.
    ReleaseCreatureShaders(s_kinds, kMaxCreatureTypes);
    s_kindCount = 0;
}

void SetNumBirdTypes(int32_t count) { s_kindCount = std::clamp(count, 0, kMaxCreatureTypes); }
int32_t GetNumBirdTypes() { return s_kindCount; }

void SetBirdType(int32_t index, float size, uint32_t texture) {
    if (index < 0 || index >= s_kindCount) return;
    s_kinds[index].size = std::clamp(size, 0.0f, kMaxCreatureSize);
    s_kinds[index].texture = texture;
}

const CreatureType* GetBirdType(int32_t index) {
    return index >= 0 && index < s_kindCount ? &s_kinds[index] : nullptr;
}

void SetBirdFlockMinHeight(float height) { s_floor = height; }
float GetBirdFlockMinHeight() { return s_floor; }

void SetBirdTakeOffSound(const char* name) { SetLevelSoundRef(s_takeOff, name); }
void SetBirdLoopSound(const char* name) { SetLevelSoundRef(s_loop, name); }
const SoundRef& GetBirdTakeOffSound() { return s_takeOff; }
const SoundRef& GetBirdLoopSound() { return s_loop; }

void StartBirds(const Vector3& point, int32_t count) { ScatterBirds(count, point); }

void ScatterBirds(int32_t count, const Vector3& at) {
    if (s_manager != nullptr) s_manager->Scatter(count, at);
}

void RegisterBirdPerch(const Vector3& at, int32_t count) {
    if (s_manager != nullptr) s_manager->RegisterPerch(at, count);
}

int CountActiveBirds() { return s_manager != nullptr ? s_manager->CountActive() : 0; }

int BirdParticleManager::CountActive() const {
    int n = 0;
    for (const BirdParticle& b : slots_) n += b.IsActive() ? 1 : 0;
    return n;
}

// Hands out nextFree_ and looks for another idle slot for the next call. The given slot becomes
// busy only when the caller initialises it, so the scan has to leave it out. With no other slot
// idle, nextFree_ stays where it is, and the next call gives the same slot again, restarting its
// bird.
BirdParticle* BirdParticleManager::TakeSlot() {
    BirdParticle* given = nextFree_;
    for (BirdParticle& b : slots_)
        if (!b.IsActive() && &b != given) nextFree_ = &b;
    return given;
}

bool BirdParticleManager::Run(float dt) {
    perchTimer_ += dt;
    formationTimer_ += dt;
    groundTimer_ += dt;
    // Without kinds nothing is launched or moved, but the timers have already advanced, so the
    // time waited counts once kinds are set.
    if (s_kindCount == 0) return true;
    if (perchTimer_ > 20.0f) {
        // The min covers a random value of exactly 1. An empty perch has a count of 0: Scatter
        // then launches nothing and just restarts the timer.
        const int k = std::min(static_cast<int>(5.0f * RandomFloat()), kPerches - 1);
        Scatter(perches_[k].count, perches_[k].position);
    }
    if (formationTimer_ > 25.0f) LaunchFormation();
    if (groundTimer_ > 35.0f) SpawnGroundBirds();
    for (BirdParticle& b : slots_) {
        b.Update(dt);
        // Birds that ended in this update become available again here, even after all slots were
        // busy.
        if (!b.IsActive()) nextFree_ = &b;
    }
    return true;
}

void BirdParticleManager::LaunchFormation() {
    ViewAxes view;
    // With no view to fly across, the flock waits another full interval instead of trying again
    // every frame.
    if (!TakeRandomView(&view)) {
        formationTimer_ = 0.0f;
        return;
    }
    Vector3 S = view.side;
    if (RandomFloat() <= 0.5f) S = -S;
    const float H = 1.5f + RandomFloat();
    // The start lies ahead of the view and off to the side the flock comes from. With H at 2 that
    // is 40 units ahead and 22 aside; at 5 units a second the leader crosses the middle after 4.4
    // seconds.
    Vector3 P = view.position + (view.forward * H - S * 1.1f) * 20.0f;
    // Any floor below -1024 counts as unset, and the height then comes from the terrain under the
    // start.
    if (s_floor < -1024.0f)
        P.y = GetTerrainHeight(P.x, P.z) + 10.0f + 5.0f * RandomFloat();
    else
        P.y = s_floor + 5.0f * RandomFloat();
    // After the last raise the flock sets off even if its path is still blocked.
    for (int i = 0; i < kMaxRaises && CollisionRayBlocked(P, S, 200.0f, nullptr, 0, kTerrainAndStatic); ++i)
        P.y += 5.0f;
    SK_LOG(LOG_INFORM, "birds: a formation at %.1f %.1f %.1f", P.x, P.y, P.z);
    SpawnFormation(P, S * 5.0f);
}

void BirdParticleManager::SpawnFormation(const Vector3& P, const Vector3& V) {
    const CreatureType* kind = DrawKind();
    if (kind == nullptr) return;
    const Vector3 D = SafeNormalized(V);
    const Vector3 Sd = SafeNormalized(Cross(Vector3(0, 1, 0), D));
    // Directions of the two arms, back and to either side of the leader. For a size of 0.5 the
    // first pair flies 1.5 units behind and 0.37 aside, the second pair 3 behind and 0.74 aside.
    const Vector3 A = Sd * 0.37f - D * 1.5f, B = Sd * -0.37f - D * 1.5f;
    const float s = kind->size;
    const Vector3 at[5] = {P, P + A * (2.0f * s), P + B * (2.0f * s), P + A * (4.0f * s), P + B * (4.0f * s)};
    for (const Vector3& p : at)
        if (BirdParticle* b = TakeSlot()) b->InitFlyBy(p, V, *kind);
    formationTimer_ = 0.0f;
}

void BirdParticleManager::SpawnGroundBirds() {
    ViewAxes view;
    if (!TakeRandomView(&view)) {
        groundTimer_ = 0.0f;
        return;
    }
    const Vector3 C = view.position + view.forward * 45.0f;
    int walking = 0;
    for (const BirdParticle& b : slots_) walking += b.IsActive() && b.GetState() == BirdParticle::Walk ? 1 : 0;
    // Tops the walkers up to three; fleeing birds are not counted, and with three or more walking
    // the loop does not run.
    const int n = 3 - walking;
    int placed = 0;
    for (int i = 0; i < n; ++i) {
        const float a = RandomFloat();
        const float b = RandomFloat();
        // With b at 0.5 and a at 0.25 the point is 4 units to the side of C and 2 further ahead.
        Vector3 Q = C + (view.side * b + view.forward * a) * 8.0f;
        Q.y = GetTerrainHeight(Q.x, Q.z);
        // From a unit above the ground point: a ray starting on the surface would not meet it.
        CollisionObject* hit = nullptr;
        const float f = CollisionRayCast(Q + Vector3(0, 1, 0), Vector3(0, -1, 0), 1025.0f, &hit, nullptr, nullptr, 0,
                                         kTerrainWaterStatic, false);
        // Written as a negation so that a NaN is refused too. A hit on anything but terrain drops
        // the point, and it is not tried again in this call.
        if (!(f < 1.0f) || hit == nullptr || hit->GetCollisionClass() != COLLISION_CLASS_TERRAIN) continue;
        BirdParticle* slot = TakeSlot();
        const CreatureType* kind = DrawKind();
        if (slot == nullptr || kind == nullptr) continue;
        Q.y += kind->size / 8.0f;
        slot->InitWalk(Q, *kind);
        ++placed;
    }
    if (placed > 0) SK_LOG(LOG_INFORM, "birds: %d on the ground by %.1f %.1f", placed, C.x, C.z);
    groundTimer_ = 0.0f;
}

// All birds leave from one point with random headings, and one sound serves the whole group. The
// timer restarts for outside calls too, which puts off the next launch from a perch.
void BirdParticleManager::Scatter(int count, const Vector3& at) {
    bool any = false;
    for (int i = 0; i < count; ++i) {
        BirdParticle* slot = TakeSlot();
        if (slot == nullptr) continue;
        any = true;
        if (const CreatureType* kind = DrawKind()) slot->InitTakeOff(at, *kind, Vector3(0, -1, 0));
    }
    if (any) GetBirdTakeOffSound().Play(&at, nullptr);
    perchTimer_ = 0.0f;
}

void BirdParticleManager::RegisterPerch(const Vector3& P, int count) {
    const int views = GetCameraViewCount();
    if (views <= 0) return;
    ViewAxes cams[8];
    int n = 0;
    for (int v = 0; v < views && n < 8; ++v)
        if (GetViewAxes(v, &cams[n])) ++n;
    if (n == 0) return;
    // Kept in a byte: 300 becomes 255, and 0 or less leaves the perch marked empty.
    const uint8_t stored = static_cast<uint8_t>(std::clamp(count, 0, 255));
    // The index of the view closest to p, with the squared distance in *d2; a negative distance
    // means no view has been compared yet.
    auto nearest = [&](const Vector3& p, float* d2) {
        int best = 0;
        *d2 = -1.0f;
        for (int v = 0; v < n; ++v) {
            const Vector3 d = p - cams[v].position;
            const float e = Dot(d, d);
            if (*d2 < 0.0f || e < *d2) *d2 = e, best = v;
        }
        return best;
    };
    for (const Perch& p : perches_) {
        const Vector3 d = P - p.position;
        // A used perch within about 0.03 units is taken as the same place and keeps its old count.
        if (p.count != 0 && Dot(d, d) < 0.001f) return;
    }
    // An empty perch first; then the one farthest from every view.
    int candidate = -1;
    for (int i = 0; i < kPerches && candidate < 0; ++i)
        if (perches_[i].count == 0) candidate = i;
    if (candidate >= 0) {
        perches_[candidate] = {P, stored};
        return;
    }
    float farthest = 0.0f;
    candidate = 0;
    for (int i = 0; i < kPerches; ++i) {
        float d2 = 0.0f;
        nearest(perches_[i].position, &d2);
        // Compares each perch's distance to its own closest view, so a perch near any one view is
        // spared.
        if (d2 > farthest) farthest = d2, candidate = i;
    }
    float dC = 0.0f, dP = 0.0f;
    const ViewAxes& vc = cams[nearest(perches_[candidate].position, &dC)];
    const ViewAxes& vp = cams[nearest(P, &dP)];
    // Row 2 of the camera points away from the scene in this test, so a point counts as in front
    // when it lies within about 78 degrees of the opposite direction.
    const bool frontC = Dot(vc.camera.Row(2), SafeNormalized(perches_[candidate].position - vc.position)) <= -0.2f;
    const bool frontP = Dot(vp.camera.Row(2), SafeNormalized(P - vp.position)) <= -0.2f;
    // A perch out of view gives way to any new one; one in view only to a perch also in view and
    // closer. With both in front, squared distances of 900 for the old and 400 for the new replace
    // it, while 1600 for the new does not.
    if (!frontC || (frontP && dC > dP)) perches_[candidate] = {P, stored};
}
