/*
 * Keeps a pool of god-ray sources and decides which of them currently show a ray. A source is on
 * either the free list or the used list, and an inactiveStamp of 0 means that a ray set points at
 * it. Update advances the clock, ages the sets that Render marked as seen, retires the others and
 * starts at most one new ray. Loading a level empties the pools and SetProperty builds them, so
 * sources can be added only after that. Ray sets are packed at the front of their array and change
 * places when one is removed.
 */
#include "Source/effects/GodrayManager.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "Graphics/scene/LightManager.h"
#include "Graphics/scene/RedCamera.h"
#include "Graphics/scene/RedDirectionalLight.h"
#include "Graphics/scene/RedLight.h"
#include "Source/collision/CollisionQueries.h"
#include "Source/control/CameraServices.h"
#include "Source/effects/EffectManagers.h"
#include "Source/effects/GodrayClass.h"
#include "base/ChunkCursor.h"
#include "base/Log.h"
#include "base/MemHeap.h"
#include "base/PropertyRecord.h"
#include "base/SinCosTable.h"

namespace {

GodrayManager* s_manager = nullptr;
const RedCamera* const* s_testCameras = nullptr;
int s_testCameraCount = 0;

constexpr float kTwoPi = 6.2831853f;
constexpr float kDegrees = 3.14159265f / 180.0f;
constexpr uint32_t kTerrainMask = 0x80u;
// Waiting longer than this many updates earns no further preference.
constexpr uint32_t kMaxScore = 1800;
// Squared distance, 20 units, within which an active ray lowers a candidate's score. ChooseSource
// multiplies by 0.0025, which is 1 / 400, so the two must change together.
constexpr float kNeighbourRange2 = 400.0f;

constexpr uint32_t kPropSources = 0x74E6240Du;
constexpr uint32_t kPropRaySets = 0xD760C55Du;
constexpr uint32_t kPropMaxShafts = 0x7C0DAA5Du;
constexpr uint32_t kPropMinShafts = 0xF21598CFu;
constexpr uint32_t kPropMaxDistance = 0xDA62178Fu;
constexpr uint32_t kPropFullDistance = 0xF300705Du;
constexpr uint32_t kPropRayLength = 0x5D6614A1u;
constexpr uint32_t kPropReferenceRadius = 0x3F7364CDu;
constexpr uint32_t kPropTexture = 0x3C6468F4u;
constexpr uint32_t kPropTextureScale = 0x6D9B436Eu;
constexpr uint32_t kPropJitter = 0xEF3FAB75u;
constexpr uint32_t kPropTilt = 0x34904329u;
constexpr uint32_t kPropEnable = 0xAF8BB8CEu;
static_assert(kPropTexture == HashName("texture") && kPropEnable == HashName("enable"));

// A manager made in the level's heaps is forgotten when they go undestroyed.
void DiscardLevelGodrays(const void* begin, const void* end) {
    if (LiesInSpan(s_manager, begin, end)) s_manager = nullptr;
}

// A capacity from data: truncated, 0 becomes 1, held to 0..kMaxCapacity (a negative one is 0).
uint32_t Capacity(float v) {
    // Tested before the cast, because a float of -1 or less has no defined unsigned value.
    // Anything between -1 and 1 truncates to 0 and so becomes 1.
    if (v <= -1.0f) return 0;
    const float held = std::min(v, static_cast<float>(GodrayManager::kMaxCapacity));
    const auto n = static_cast<uint32_t>(held);
    return n == 0 ? 1u : n;
}

// A shaft count from data: truncated, above 8 becomes 8, 0 becomes 1 (a negative one, read unsigned, is 8).
uint32_t ShaftLimit(float v) {
    if (v <= -1.0f || v >= 8.0f) return GodrayRaySet::kMaxShafts;
    const auto n = static_cast<uint32_t>(std::max(v, 0.0f));
    return n == 0 ? 1u : n;
}

}  // namespace

void CreateGodrayManager() {
    // The static initializer runs on the first call only, so the hook is added once however many
    // levels follow.
    static const bool s_hooked = MemHeapAddLevelDiscardHook(&DiscardLevelGodrays);
    (void)s_hooked;
    CreateEffectManagerOnce(s_manager);
}

void DestroyGodrayManager() {
    delete s_manager;
    s_manager = nullptr;
}

GodrayManager* GodrayManager::Get() { return s_manager; }

// Replaces the game's camera views in ChooseSource; a null array restores them. Only the pointer
// is kept, so the array must outlive its use.
void GodrayManager::SetViewCameras(const RedCamera* const* cameras, int count) {
    s_testCameras = cameras;
    s_testCameraCount = cameras != nullptr ? std::max(count, 0) : 0;
}

GodrayManager::GodrayManager() : OvEffect(3, kNameHash) {
    random_.Seed(RandomNext());
    SetEnabled(false);
}

GodrayManager::~GodrayManager() {
    ReleaseShader();
    FreePools();
}

void GodrayManager::OnLevelLoaded() {
    SetEnabled(false);
    FreePools();
    // Back to defaults, so one level's properties do not carry over into the next.
    settings_ = Settings{};
    // Starts at 1 because a stamp of 0 marks an active source.
    frameCounter_ = 1;
    time_ = 0.0f;
    lastActivation_ = 0.0f;
    CreateShader();
}

void GodrayManager::OnLevelUnloaded() {
    ReleaseShader();
    FreePools();
}

// The lists and ray sets point into these arrays, so the counts and list heads are cleared along
// with them. Repeated calls do no harm, as delete[] ignores null.
void GodrayManager::FreePools() {
    delete[] sources_;
    delete[] raySets_;
    delete[] vertices_;
    delete[] indices_;
    sources_ = nullptr;
    raySets_ = nullptr;
    vertices_ = nullptr;
    indices_ = nullptr;
    usedCount_ = 0;
    raySetCount_ = 0;
    freeList_ = usedList_ = nullptr;
    lastVertices_ = lastIndices_ = 0;
}

void GodrayManager::MakePools() {
    const uint32_t sourceCapacity = settings_.sourceCapacity, raySetCapacity = settings_.raySetCapacity;
    FreePools();
    // The capacities stay 0 unless all four arrays are made. After a failure, or with either
    // capacity 0, there is no free source and Update has no room to start a ray.
    settings_.sourceCapacity = settings_.raySetCapacity = 0;
    sources_ = sourceCapacity > 0 ? new (std::nothrow) GodraySource[sourceCapacity] : nullptr;
    raySets_ = raySetCapacity > 0 ? new (std::nothrow) GodrayRaySet[raySetCapacity] : nullptr;
    const uint32_t shafts = raySetCapacity * GodrayRaySet::kMaxShafts;
    vertices_ = shafts > 0 ? new (std::nothrow) Vertex[shafts * kVerticesPerShaft] : nullptr;
    indices_ = shafts > 0 ? new (std::nothrow) uint16_t[shafts * kIndicesPerShaft] : nullptr;
    if (sources_ == nullptr || raySets_ == nullptr || vertices_ == nullptr || indices_ == nullptr) {
        FreePools();
        return;
    }
    settings_.sourceCapacity = sourceCapacity;
    settings_.raySetCapacity = raySetCapacity;
    // Chained in index order, so the first source taken is slot 0 and gets id 1.
    for (uint32_t i = 0; i < sourceCapacity; ++i) sources_[i].next = i + 1 < sourceCapacity ? &sources_[i + 1] : nullptr;
    freeList_ = &sources_[0];
}

void GodrayManager::SetProperty(ChunkCursor& scope) {
    PropertyRecord r;
    while (scope.HasMore()) {
        if (scope.ReadProperty(r) == nullptr) {
            scope.SkipChild();
            continue;
        }
        if (r.valueCount == 0) continue;
        if (r.nameHash == kPropTexture) {
            if (const char* text = r.GetText(0)) settings_.texture = HashName(text);
            continue;
        }
        const float v = r.GetFloat(0);
        if (!std::isfinite(v)) continue;
        switch (r.nameHash) {
            case kPropSources: settings_.sourceCapacity = Capacity(v); break;
            case kPropRaySets: settings_.raySetCapacity = Capacity(v); break;
            case kPropMaxShafts: settings_.maxShafts = ShaftLimit(v); break;
            case kPropMinShafts: settings_.minShafts = ShaftLimit(v); break;
            case kPropMaxDistance: settings_.maxDistance = v; break;
            case kPropFullDistance: settings_.fullDistance = v; break;
            case kPropRayLength: settings_.rayLength = v; break;
            case kPropReferenceRadius: settings_.referenceRadius = v; break;
            // Takes the scale across first and along second, and sets both or neither.
            case kPropTextureScale: {
                if (r.valueCount < 2) break;
                const float along = r.GetFloat(1);
                if (!std::isfinite(along)) break;
                settings_.scaleAcross = v;
                settings_.scaleAlong = along;
                break;
            }
            case kPropJitter: settings_.jitter = v; break;
            case kPropTilt: settings_.tilt = v * kDegrees; break;
            // Truncated before the test, so 0.5 disables.
            case kPropEnable: SetEnabled(static_cast<int64_t>(v) != 0); break;
            default: break;
        }
    }
    // Done after the loop, when both capacities are final. It runs for every scope, so sources
    // added before one are dropped.
    MakePools();
    CreateShader();
    SK_LOG(LOG_VERBOSE, "god rays: room for %u sources and %u rays%s", settings_.sourceCapacity,
           settings_.raySetCapacity, IsEnabled() ? "" : " (disabled)");
}

OvEffectClass* GodrayManager::CreateClass(ChunkCursor& scope) { return GodrayClass::FromRecord(scope); }

// Moves the head of the free list to the head of the used list, so the used list runs from the
// newest source to the oldest.
GodraySource* GodrayManager::TakeSource() {
    GodraySource* s = freeList_;
    if (s == nullptr) return nullptr;
    freeList_ = s->next;
    s->next = usedList_;
    usedList_ = s;
    ++usedCount_;
    return s;
}

uint32_t GodrayManager::AddSource(const GodraySourceParams& params, const Vector3& position) {
    if (!std::isfinite(position.x) || !std::isfinite(position.y) || !std::isfinite(position.z)) return 0;
    GodraySource* s = TakeSource();
    if (s == nullptr) return 0;
    s->position = position;
    s->end = position;
    // A negative length means the ray has not been cast yet; ChooseSource casts it when it first
    // considers the source.
    s->rayLength = -1.0f;
    // The oldest possible stamp, so a new source counts as waiting since the level began: at frame
    // 500 it has waited 499 and competes at once.
    s->inactiveStamp = 1;
    s->radius = params.radius;
    s->lifetimeMin = params.lifetimeMin;
    s->lifetimeMax = params.lifetimeMax;
    s->intensityMin = params.intensityMin;
    s->intensityMax = params.intensityMax;
    s->colour = params.colour;
    // Slot number plus one, which leaves 0 free to mean failure.
    return static_cast<uint32_t>(s - sources_) + 1;
}

void GodrayManager::MoveSource(uint32_t id, const Vector3& position) {
    GodraySource* s = GetSource(id);
    if (s == nullptr || !std::isfinite(position.x) || !std::isfinite(position.y) || !std::isfinite(position.z)) return;
    const Vector3 d = position - s->position;
    // Ignores moves of up to 0.01 units. The stored position stays put as well, so slow creeping
    // adds up until it counts.
    if (Dot(d, d) <= 0.0001f) return;
    s->position = position;
    s->rayLength = -1.0f;
    if (s->inactiveStamp != 0) return;
    for (uint32_t i = 0; i < raySetCount_; ++i)
        if (raySets_[i].source == s) UpdateShafts(raySets_[i], 0.0f);
}

void GodrayManager::RemoveSource(uint32_t id) {
    GodraySource* target = GetSource(id);
    if (target == nullptr) return;
    GodraySource* previous = nullptr;
    // The list is singly linked, so the walk carries the previous entry for ReleaseSource to
    // unlink with. A source that is no longer in the used list is left alone.
    for (GodraySource* s = usedList_; s != nullptr; previous = s, s = s->next)
        if (s == target) {
            ReleaseSource(s, previous);
            return;
        }
}

// previous must be the entry just before source, or null at the head. source->next is overwritten,
// so a caller walking the list has to read it beforehand, as ChooseSource does.
void GodrayManager::ReleaseSource(GodraySource* source, GodraySource* previous) {
    if (previous != nullptr) previous->next = source->next;
    else usedList_ = source->next;
    source->next = freeList_;
    freeList_ = source;
    --usedCount_;
    // Only an active source has a ray set, and no more than one, so the search can stop at the
    // first match.
    if (source->inactiveStamp != 0) return;
    source->inactiveStamp = frameCounter_;
    for (uint32_t i = 0; i < raySetCount_; ++i)
        if (raySets_[i].source == source) {
            RemoveRaySet(i);
            return;
        }
}

void GodrayManager::RemoveRaySet(uint32_t i) {
    // The last set fills the gap, so a loop must look at index i again, and a reference to set i
    // now shows a different ray.
    raySets_[i] = raySets_[raySetCount_ - 1];
    --raySetCount_;
}

uint32_t GodrayManager::ShaftCountCap(float radius) const {
    const float lo = static_cast<float>(settings_.minShafts), hi = static_cast<float>(settings_.maxShafts);
    if (radius > settings_.referenceRadius) return settings_.maxShafts;
    // Grows linearly from the minimum to the maximum: with limits 2 and 6 and reference radius 4,
    // a radius of 2 allows 4 shafts.
    const float k = (hi - lo) * radius / settings_.referenceRadius + lo;
    // Written with a negation so that NaN, from a radius and reference radius both 0, also gives
    // 1.
    if (!(k >= 1.0f)) return 1;
    return k >= 8.0f ? GodrayRaySet::kMaxShafts : static_cast<uint32_t>(k);
}

// Brightness over a shaft's life, with c from 0 to 1: it rises for the first 40 percent, holds at
// 1, then falls for the last 40. c of 0.2 gives 0.5 and c of 0.9 gives 0.25.
float GodrayManager::ShaftEnvelope(float c) {
    if (c < 0.4f) return 2.5f * c;
    if (c > 0.6f) return 2.5f * (1.0f - c);
    return 1.0f;
}

void GodrayManager::Update(float dt) {
    if (usedCount_ == 0 || raySets_ == nullptr) return;
    // A NaN or infinite step would spoil time_ for the rest of the level.
    if (!std::isfinite(dt)) dt = 0.0f;
    // Skips 0 on wrapping, since a source stamped with 0 would count as active.
    frameCounter_ = frameCounter_ == 0xFFFFFFFFu ? 1u : frameCounter_ + 1;
    time_ += dt;

    const RedDirectionalLight* sun = GetDefaultLight(0);
    const Vector3 L = sun != nullptr ? sun->direction_ : Vector3(0.0f, -1.0f, 0.0f);
    // A horizontal axis at right angles to the light, so the tilt changes its steepness but not
    // its compass bearing. Light falling straight down has no such axis and is not tilted.
    const Vector3 axis(-L.z, 0.0f, L.x);
    direction_ = L;
    if (Dot(axis, axis) > 1e-12f && settings_.tilt != 0.0f) {
        const Vector3 unit = Normalized(axis);
        Matrix4 turn;
        D3DXMatrixRotationAxis(&turn, &unit, settings_.tilt);
        D3DXVec3TransformNormal(&direction_, &L, &turn);
    }
    // The random state follows from the clock alone: at time 2 it is 8198. While time_ stands
    // still, each update starts from the same state.
    random_.SetState(static_cast<uint32_t>(static_cast<int64_t>(time_ * 4099.0f)));

    // The index advances only past sets that stay, because RemoveRaySet moves the last set into
    // slot i.
    for (uint32_t i = 0; i < raySetCount_;) {
        GodrayRaySet& set = raySets_[i];
        if (set.seen != 0) {
            UpdateShafts(set, dt);
            set.seen = 0;
            ++i;
            continue;
        }
        // The wait for a new turn starts now. This must come before the removal, after which set
        // refers to another ray.
        set.source->inactiveStamp = frameCounter_;
        RemoveRaySet(i);
    }
    if (raySetCount_ < settings_.raySetCapacity && time_ > lastActivation_ + kActivationInterval) {
        if (GodraySource* s = ChooseSource()) {
            ActivateSource(s);
            GodrayRaySet& set = raySets_[raySetCount_ - 1];
            // Render has not seen the new set yet; without this the next Update could retire it
            // before it was drawn.
            set.seen = 1;
            UpdateShafts(set, dt);
        }
        // Set even when no source was found, so the search with its ray casts and view tests runs
        // once per interval and not on every frame.
        lastActivation_ = time_;
    }
    if (raySetCount_ > 0 && sun != nullptr) lightColour_ = LightDebugColor(sun->Color());   // each channel x 255, truncated
}

// Applies the same near-plane and distance limits as ClipRaySet, then has the camera classify a
// sphere around the ray's midpoint. It needs end and rayLength, so the ray must have been cast.
bool GodrayManager::SourceVisibleFrom(const GodraySource& s, const RedCamera& camera) const {
    float n = 0.0f, far = 0.0f, w = 0.0f, h = 0.0f;
    camera.GetViewVolume(&n, &far, &w, &h);
    const Matrix4& m = camera.GetWorldMatrix();
    const Vector3 r2 = m.Row(2), p = m.Row(3);
    const float t = n - Dot(p, r2);
    const float max2 = settings_.maxDistance * settings_.maxDistance;
    const Vector3 toEnd = s.end - p, toStart = s.position - p;
    if (-Dot(direction_, r2) < 0.0f) {
        if (Dot(toEnd, toEnd) > max2 || t > -Dot(s.position, r2)) return false;
    } else if (Dot(toStart, toStart) > max2 || t > -Dot(s.end, r2)) {
        return false;
    }
    return camera.ClassifySphere((s.position + s.end) * 0.5f, s.rayLength * 0.5f, -1.0f) != -1;
}

GodraySource* GodrayManager::ChooseSource() {
    // With as many ray sets as used sources, every source already shows a ray.
    if (raySetCount_ >= usedCount_) return nullptr;
    uint32_t best = 0;
    GodraySource* result = nullptr;
    GodraySource* previous = nullptr;
    for (GodraySource* s = usedList_; s != nullptr;) {
        GodraySource* next = s->next;
        if (s->inactiveStamp == 0) {
            previous = s;
            s = next;
            continue;
        }
        if (s->rayLength < 0.0f) {
            const float length = settings_.rayLength;
            const float f =
                CollisionRayCast(s->position, direction_, length, nullptr, nullptr, nullptr, 0, kTerrainMask, false);
            const float hit = f * length;
            // A ray with no length to travel, or a NaN, costs the source its place in the pool.
            // previous stays as it is, because s has just left the list.
            if (!(hit > 0.0f)) {
                ReleaseSource(s, previous);
                s = next;
                continue;
            }
            s->rayLength = std::min(hit, length);
            s->end = s->position + direction_ * s->rayLength;
        }
        const uint32_t waited = frameCounter_ - s->inactiveStamp;
        // The score never exceeds the wait, so a source that has waited less than the best score
        // cannot win and skips the camera tests.
        if (waited >= best) {
            const int views = s_testCameras != nullptr ? s_testCameraCount : GetCameraViewCount();
            for (int v = 0; v < views; ++v) {
                const RedCamera* camera = s_testCameras != nullptr ? s_testCameras[v] : GetCameraRenderCamera(v);
                if (camera == nullptr || !SourceVisibleFrom(*s, *camera)) continue;
                uint32_t score = std::min(waited, kMaxScore);
                for (uint32_t i = 0; i < raySetCount_; ++i) {
                    const Vector3 d = raySets_[i].source->position - s->position;
                    const float d2 = Dot(d, d);
                    // Spreads the rays out: an active ray 10 units away leaves 1 - 100 * 0.0025 =
                    // 0.75, so a score of 1000 drops to 750. Several neighbours multiply.
                    if (d2 < kNeighbourRange2)
                        score = static_cast<uint32_t>((1.0f - d2 * 0.0025f) * static_cast<float>(score));
                }
                // Strictly greater, so a tie goes to the source found first and a score of 0 is
                // never chosen.
                if (score > best) {
                    best = score;
                    result = s;
                    break;
                }
            }
        }
        previous = s;
        s = next;
    }
    return result;
}

// Needs a free slot in raySets_, which Update checks. The new set goes last, where Update picks it
// up.
void GodrayManager::ActivateSource(GodraySource* source) {
    GodrayRaySet& set = raySets_[raySetCount_++];
    // The slot may still hold a retired ray.
    set = GodrayRaySet{};
    source->inactiveStamp = 0;
    set.source = source;
    set.startTime = time_;
    const float lo = static_cast<float>(settings_.minShafts);
    const float k = static_cast<float>(ShaftCountCap(source->radius));
    // The 0.99 gives the highest count a fair share after truncation: with a minimum of 2 and a
    // cap of 4, a draw of 0.5 gives 3.495, so 3 shafts.
    const float count = (k - lo + 0.99f) * Draw() + lo;
    set.shaftCount = count >= 8.0f ? GodrayRaySet::kMaxShafts : (count >= 1.0f ? static_cast<uint32_t>(count) : 1u);
    for (uint32_t i = 0; i < set.shaftCount; ++i) {
        NewShaft(set, i);
        // Starts each shaft partway through its life so that they do not all swell together: a
        // draw of 0.5 with lifetime 10 puts it 3.5 in.
        set.shafts[i].startTime -= Draw() * set.shafts[i].lifetime * 0.7f;
    }
    SK_LOG(LOG_VERBOSE, "god rays: a ray of %u shafts at %.1f %.1f %.1f, %.1f long", set.shaftCount,
           static_cast<double>(source->position.x), static_cast<double>(source->position.y),
           static_cast<double>(source->position.z), static_cast<double>(source->rayLength));
}

void GodrayManager::NewShaft(GodrayRaySet& set, uint32_t i) {
    const GodraySource& s = *set.source;
    GodrayShaft& shaft = set.shafts[i];
    shaft.startTime = time_;
    shaft.lifetime = s.lifetimeMin + (s.lifetimeMax - s.lifetimeMin) * Draw();
    const float a = Draw(), b = Draw();
    const float angle = b * kTwoPi;
    // shaft.width is still the width of the shaft being replaced, and is cleared further down.
    // Squaring pushes shafts toward the rim: a of 0.5 lands at 0.75 of the remaining radius.
    const float m = (1.0f - a * a) * (s.radius - shaft.width);
    shaft.discX = FastCos(angle) * m;
    shaft.discZ = FastSin(angle) * m;
    // Between 0.1 and half the source's radius: radius 4 and a draw of 0.5 give 1.05.
    shaft.baseWidth = (s.radius * 0.5f - 0.1f) * Draw() + 0.1f;
    shaft.baseIntensity = s.intensityMin + (s.intensityMax - s.intensityMin) * Draw();
    shaft.phaseAlong = Draw();
    shaft.width = 0.0f;
    shaft.intensity = 0.0f;
    shaft.phaseAcross = Draw();
}

void GodrayManager::UpdateShafts(GodrayRaySet& set, float dt) {
    const float age = time_ - set.startTime;
    if (age < 1.0f) set.fadeIn = age;
    for (uint32_t i = 0; i < set.shaftCount; ++i) {
        GodrayShaft& shaft = set.shafts[i];
        // A lifetime of 0 or less counts as already over, so the shaft is replaced on every update
        // and the division is avoided.
        float c = shaft.lifetime > 0.0f ? (time_ - shaft.startTime) / shaft.lifetime : 1.0f;
        if (!(c < 1.0f)) {
            NewShaft(set, i);
            // The envelope is 0 at both ends of a life, so the old shaft has faded out and the new
            // one starts unlit, which hides the swap.
            c = 0.0f;
        }
        const float e = ShaftEnvelope(c);
        shaft.intensity = shaft.baseIntensity * e;
        // The width swells from half to all of baseWidth along with the brightness: an envelope of
        // 0.5 gives 0.75 of it.
        shaft.width = shaft.baseWidth * (0.5f + 0.5f * e);
        // A random walk of the texture in both directions, scaled by the time step, so a step of 0
        // leaves it in place.
        shaft.phaseAlong += (2.0f * Draw() - 1.0f) * settings_.jitter * dt;
        shaft.phaseAcross += (2.0f * Draw() - 1.0f) * settings_.jitter * dt;
    }
}
