/*
 * Keeps the state of rain or snow: settings read from properties, a block of records in a unit
 * cube, the rain-shadow regions and the ground splashes. SetProperty reads the settings, generates
 * the records if there are none and makes the shader; Update then pulls values toward random
 * targets, moves the records and lets splashes land. The cube stands for one cell that the drawing
 * code repeats, so leaving it on one side means entering on the other. Random numbers come from
 * the weather's own generator. Render and Splash share the regions' visible flag, and each sets it
 * again before relying on it.
 */
#include "Source/effects/PrecipitationEffect.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "Graphics/scene/RedCamera.h"
#include "Source/collision/CollisionQueries.h"
#include "Source/control/CameraServices.h"
#include "Source/effects/EffectManagers.h"
#include "Source/effects/OvEffectClass.h"
#include "Source/effects/OvEffectObject.h"
#include "Source/effects/ParticleEmitterClass.h"
#include "Source/effects/ScreenEffectChain.h"
#include "Source/effects/WeatherRecordsLocal.h"
#include "Source/effects/WindEffect.h"
#include "base/ChunkCursor.h"
#include "base/Log.h"
#include "base/MemHeap.h"
#include "base/RandomGenerator.h"

using weather_detail::ReadColour;
using weather_detail::ReadFinite;

namespace {

// Hashed at compile time so that the keys can serve as case labels in ReadRecord.
constexpr uint32_t kTextureKey = HashName("texture");
constexpr uint32_t kTypeKey = HashName("type");
constexpr uint32_t kRangeKey = HashName("range");
constexpr uint32_t kColorKey = HashName("Color");
constexpr uint32_t kVelocityKey = HashName("velocity");
constexpr uint32_t kRotationKey = HashName("Rotation");
constexpr float kNudgeStep = 0.2f;
constexpr float kMinSplashInterval = 0.001f;
constexpr uint32_t kSplashMask = 0x90;   // terrain and static objects

PrecipitationEffect* s_precipitation = nullptr;

// The level's memory goes as a whole, so an effect inside it is forgotten, not deleted.
void DiscardLevelPrecipitationEffect(const void* begin, const void* end) {
    if (LiesInSpan(s_precipitation, begin, end)) s_precipitation = nullptr;
}

// A random bit: bit 16 of the state after one step (the low bit of a draw; two steps a bit).
float RandomBit() { return static_cast<float>(weather_detail::WeatherNext() & 1u); }

// The fractional part by floor: [0, 1) for any finite value, 0 for one that is not.
float Wrap(float v) {
    if (!std::isfinite(v)) return 0.0f;
    // -0.25 gives 0.75. A tiny negative value such as -1e-9 rounds to exactly 1, which the next
    // line turns to 0 to keep the range half open.
    const float f = v - std::floor(v);
    return f < 1.0f ? f : 0.0f;
}

// A splash of the class. An emitter class gets a seed of the weather's generator for the one instance (and
// its own back), so splashes, which differ from view to view, draw nothing from the game's sequence.
OvEffectObject* CreateSplash(OvEffectClass* cls) {
    if (cls->GetKind() != OvEffectClass::kParticleEmitter) return cls->CreateInstance();
    auto* emitter = static_cast<ParticleEmitterClass*>(cls);
    const uint32_t kept = emitter->seed;
    // The lowest bit is set so that the seed is not 0. The kept seed goes back even when no
    // instance came out.
    emitter->SetSeed(weather_detail::WeatherNext() | 1u);
    OvEffectObject* splash = cls->CreateInstance();
    emitter->SetSeed(kept);
    return splash;
}

struct SplashBox {
    Vector3 min, max;
    float height = 0.0f;
};

// The bounds of the eye and the four corners of a rectangle at distance reach ahead of it. A level
// camera at the origin with reach 10 gets 5.77 to either side, 4.33 up and down and 10 forward;
// the camera's own zoom is not used.
SplashBox ViewSplashBox(const RedCamera& camera, float reach) {
    const Matrix4& m = camera.GetWorldMatrix();
    const Vector3 p = m.Row(3), x = m.Row(0), y = m.Row(1), z = m.Row(2);
    const Vector3 c = p - z * reach;
    SplashBox box{p, p, p.y};
    for (const float sx : {-1.0f, 1.0f})
        for (const float sy : {-1.0f, 1.0f}) {
            const Vector3 q = c + x * (sx * 0.577f * reach) + y * (sy * 0.433f * reach);
            box.min = Vector3(std::min(box.min.x, q.x), std::min(box.min.y, q.y), std::min(box.min.z, q.z));
            box.max = Vector3(std::max(box.max.x, q.x), std::max(box.max.y, q.y), std::max(box.max.z, q.z));
        }
    return box;
}

}  // namespace

void CreatePrecipitationEffect() {
    static const bool s_hooked = MemHeapAddLevelDiscardHook(&DiscardLevelPrecipitationEffect);
    (void)s_hooked;
    if (s_precipitation == nullptr) s_precipitation = new (std::nothrow) PrecipitationEffect;
}

void DestroyPrecipitationEffect() {
    delete s_precipitation;
    s_precipitation = nullptr;
}

PrecipitationEffect* PrecipitationEffect::Get() { return s_precipitation; }

PrecipitationEffect::PrecipitationEffect() : OvEffect(3, kNameHash), RedRegionFactory("rainshadow") {
    SetEnabled(false);
}

PrecipitationEffect::~PrecipitationEffect() {
    DeleteRegions();
    OnLevelUnloaded();
}

void PrecipitationEffect::DeleteRegions() {
    while (!regions_.IsEmpty()) {
        ShadowRegion* region = regions_.FirstObject();
        // Unlinked before the delete, as the link is part of the region.
        regions_.Remove(&region->link);
        delete region;
    }
}

// Settings stay. With the records gone the next Update or SetProperty makes new ones, while the
// shader comes back through SetProperty.
void PrecipitationEffect::OnLevelUnloaded() {
    ReleaseShader();
    FreeRecords();
    DeleteRegions();
}

void PrecipitationEffect::FreeRecords() {
    delete[] records_;
    records_ = nullptr;
    recordCount_ = 0;
}

RedRegion* PrecipitationEffect::CreateRegion(RegionRecord& record, const char*) {
    auto* region = new (std::nothrow) ShadowRegion;
    if (region == nullptr) return nullptr;
    region->ConstructFromRecord(record);
    region->visible = false;
    regions_.InsertTail(&region->link, region);
    return region;
}

void PrecipitationEffect::ReadRecord(const PropertyRecord& r) {
    switch (r.nameHash) {
    case kTextureKey:
        if (const char* t = r.GetText(0)) texture_ = HashName(t);
        break;
    case kTypeKey:
        if (const char* t = r.GetText(0)) streaks_ = HashName(t) == kStreaksWord;
        break;
    case kParticleSizeKey: ReadFinite(r, 0, &particleSize_); break;
    case kRangeKey: {
        float v = 0.0f;
        if (ReadFinite(r, 0, &v) && v >= 0.0f) range_ = v;
        break;
    }
    case kColorKey: ReadColour(r, &colour_); break;
    case kAlphaKey:
        // One value sets both ends, which turns the variation off; a second value then widens it.
        if (ReadFinite(r, 0, &alphaMin_)) {
            alphaMax_ = alphaMin_;
            ReadFinite(r, 1, &alphaMax_);
        }
        break;
    case kCountKey: ReadFinite(r, 0, &particleCount_); break;
    case kCountVariationKey: ReadFinite(r, 0, &countVariation_); break;
    case kVelocityKey: ReadFinite(r, 0, &fallSpeed_); break;
    case kVelocityVariationKey: ReadFinite(r, 0, &velocityVariation_); break;
    case kStreakLengthKey: {
        float frames = 0.0f;
        // Given in frames of 1/30 second and kept in seconds: 3 becomes 0.1.
        if (ReadFinite(r, 0, &frames)) streakLength_ = frames * (1.0f / 30.0f);
        break;
    }
    case kCameraAcrossKey: ReadFinite(r, 0, &cameraAcross_); break;
    case kCameraAlongKey: ReadFinite(r, 0, &cameraAlong_); break;
    case kRotationKey: ReadFinite(r, 0, &spin_); break;
    case kSpinVariationKey: ReadFinite(r, 0, &spinVariation_); break;
    case kSplashClassKey:
        if (const char* t = r.GetText(0)) splashClass_ = HashName(t);
        break;
    case kSplashRateKey: {
        float v = 0.0f;
        // Shared out over the views, since Splash applies the rate to each view in turn: 100
        // becomes 50 with two views.
        if (ReadFinite(r, 0, &v)) splashRate_ = v / static_cast<float>(std::max(1, GetCameraViewCount()));
        break;
    }
    case kSplashRadiusKey: ReadFinite(r, 0, &splashRadius_); break;
    default: ReadEnableRecord(r, this); break;
    }
}

void PrecipitationEffect::SetProperty(ChunkCursor& scope) {
    PropertyRecord r;
    while (scope.HasMore())
        if (scope.ReadProperty(r) != nullptr) ReadRecord(r);
    // Existing records are kept; the shader is made anew because it holds the texture and size.
    if (records_ == nullptr) Generate();
    CreateShader();
}

bool PrecipitationEffect::Generate() {
    FreeRecords();
    // Room for the largest count Nudge can aim at: 1000 with variation 200 makes 1200 records, of
    // which 1000 are drawn at first. The cap is applied before the cast.
    const float wanted = particleCount_ + countVariation_;
    const uint32_t count = wanted > 0.0f ? static_cast<uint32_t>(std::min(wanted, float(kMaxRecords))) : 0u;
    if (count > 0) {
        records_ = new (std::nothrow) Particle[count];
        if (records_ == nullptr) {
            SK_LOG(LOG_VERBOSE, "precipitation: no memory for %u particles; disabled", count);
            SetEnabled(false);
            return false;
        }
    }
    recordCount_ = count;
    for (uint32_t i = 0; i < count; ++i) {
        Particle& p = records_[i];
        p.position.z = weather_detail::WeatherFloat();
        p.position.y = weather_detail::WeatherFloat();
        p.position.x = weather_detail::WeatherFloat();
        p.velocity = velocityVariation_ > 0.0f ? weather_detail::WeatherRandom().NextSignedVector() * velocityVariation_ : Vector3(0, 0, 0);
        p.alpha = alphaMax_ > alphaMin_ ? alphaMin_ + (alphaMax_ - alphaMin_) * weather_detail::WeatherFloat() : alphaMin_;
        if (streaks_) {
            p.spinRate = p.spinPhase = 0.0f;
        } else {
            p.spinRate = spinVariation_ > 0.0f ? (weather_detail::WeatherFloat() - 0.5f) * spinVariation_ + spin_ : spin_;
            p.spinPhase = weather_detail::WeatherFloat();
        }
    }
    drawnCount_ = particleCount_;
    nudge_ = 0.0f;
    return true;
}

void PrecipitationEffect::Update(float dt) {
    if (!std::isfinite(dt)) return;
    if (records_ == nullptr && !Generate()) return;
    Nudge(dt);
    Move(dt);
    if (splashClass_ != 0) Splash(dt);
}

// Waits until the rate has built up more than one step, then pulls the values part of the way to a
// random target at either end of their range. With count 1000, variation 200, a 0.25 and a bit of
// 1, drawnCount_ goes from 1000 toward 1200 and reaches 1050.
void PrecipitationEffect::Nudge(float dt) {
    nudge_ += nudgeRate_ * dt;
    if (!(nudge_ > kNudgeStep)) return;
    // a must not pass 1, or the values would overshoot their targets.
    nudge_ = std::min(nudge_, 1.0f);
    const float a = nudge_;
    if (countVariation_ > 0.0f)
        drawnCount_ += ((2.0f * RandomBit() - 1.0f) * countVariation_ + particleCount_ - drawnCount_) * a;
    if (velocityVariation_ > 0.0f)
        for (uint32_t i = 0; i < recordCount_; ++i) {
            Vector3& v = records_[i].velocity;
            v.z += ((2.0f * RandomBit() - 1.0f) * velocityVariation_ - v.z) * a;
            v.y += ((2.0f * RandomBit() - 1.0f) * velocityVariation_ - v.y) * a;
            v.x += ((2.0f * RandomBit() - 1.0f) * velocityVariation_ - v.x) * a;
        }
    if (alphaMax_ > alphaMin_)
        for (uint32_t i = 0; i < recordCount_; ++i) {
            float& alpha = records_[i].alpha;
            alpha += ((alphaMax_ - alphaMin_) * RandomBit() + alphaMin_ - alpha) * a;
        }
    if (!streaks_ && spinVariation_ > 0.0f)
        for (uint32_t i = 0; i < recordCount_; ++i) {
            float& spin = records_[i].spinRate;
            spin += ((RandomBit() - 0.5f) * spinVariation_ + spin_ - spin) * a;
        }
    // What exceeds the step is carried over to the next frame.
    nudge_ -= kNudgeStep;
}

void PrecipitationEffect::Move(float dt) {
    // Positions count in cells and velocities in world units; with cellScale_ 0.1, dt 0.02 and
    // fall speed 5, a record sinks 0.01 of a cell.
    const float k = cellScale_ * dt;
    const Vector3 w = WindEffect::GetCurrentWind();
    for (uint32_t i = 0; i < recordCount_; ++i) {
        Particle& p = records_[i];
        p.position.x = Wrap(p.position.x + p.velocity.x * k + w.x * k);
        p.position.y = Wrap(p.position.y + p.velocity.y * k - fallSpeed_ * k);
        p.position.z = Wrap(p.position.z + p.velocity.z * k + w.z * k);
        // Phase is kept in whole turns, so the rate is in turns per second.
        if (!streaks_) p.spinPhase = Wrap(p.spinPhase + p.spinRate * dt);
    }
}

void PrecipitationEffect::Splash(float dt) {
    const int views = std::min(GetCameraViewCount(), kMaxViews);
    if (views <= 0) return;
    // Splashes per unit of ground and second. Rate 65 and radius 10 give 1; a box of 20 by 10 then
    // needs 200 a second, an interval of 0.005.
    const float density = splashRate_ / (splashRadius_ * splashRadius_ * 0.65f);
    const float reach = splashRadius_ + 3.0f;
    SplashBox boxes[kMaxViews];
    for (int v = 0; v < views; ++v) {
        const RedCamera* camera = GetCameraRenderCamera(v);
        // The overlap test below needs the boxes of all earlier views, so one missing camera stops
        // the splashes of the whole frame.
        if (camera == nullptr) return;
        boxes[v] = ViewSplashBox(*camera, reach);
    }
    for (int v = 0; v < views; ++v) {
        const SplashBox& box = boxes[v];
        const float width = box.max.x - box.min.x, depth = box.max.z - box.min.z;
        const float interval = 1.0f / (width * depth * density);
        // A zero radius, box or rate, or a rate beyond a splash a millisecond, makes none.
        if (!std::isfinite(interval) || !(interval > kMinSplashInterval)) continue;
        // Time not yet paid for in splashes, kept per view from frame to frame.
        float& owed = splashTime_[v];
        owed += dt;
        if (!(owed > interval)) continue;
        // The regions this view's splashes can land in, tested before every frame that splashes; the box
        // reaches down and up as far as the splash rays.
        const Vector3 low(box.min.x, std::min(box.min.y, box.height - 50.0f), box.min.z);
        const Vector3 high(box.max.x, std::max(box.max.y, box.height + 50.0f), box.max.z);
        const Vector3 centre = (low + high) * 0.5f, half = (high - low) * 0.5f;
        for (KtlList<ShadowRegion>::Iterator it(regions_); it.Get() != nullptr; it.Next())
            it.Get()->visible = it.Get()->IntersectsBox(centre, half);
        OvEffectClass* cls = OvEffectClass::Find(splashClass_);
        for (int made = 0; owed > interval; ++made) {
            if (made == kMaxSplashesPerFrame || cls == nullptr) {
                // Drops the backlog but keeps the part below one interval, so a long frame does
                // not burst into the next: owed 0.257 at 0.01 leaves 0.007.
                owed = std::fmod(owed, interval);
                break;
            }
            Vector3 point;
            point.z = box.min.z + weather_detail::WeatherFloat() * depth;
            point.x = box.min.x + weather_detail::WeatherFloat() * width;
            const float y0 = box.height;
            bool earlier = false;
            // Ground that an earlier view's box covers at a similar height has its splashes from
            // that view; without this test overlapping views would double them.
            for (int u = 0; u < v && !earlier; ++u)
                earlier = point.x > boxes[u].min.x && point.x < boxes[u].max.x && point.z > boxes[u].min.z &&
                          point.z < boxes[u].max.z && std::fabs(boxes[u].height - y0) < 50.0f;
            if (!earlier) {
                ++splashRays_;
                CollisionObject* hit = nullptr;
                // The ray runs from 50 above the eye to 50 below, and f is the hit as a fraction
                // of it: 0.5 puts the point at eye height.
                const float f = CollisionRayCast(Vector3(point.x, y0 + 50.0f, point.z), Vector3(0, -1, 0), 100.0f,
                                                 &hit, nullptr, nullptr, 0, kSplashMask, true);
                point.y = y0 + 50.0f - f * 100.0f;
                bool sheltered = false;
                for (KtlList<ShadowRegion>::Iterator it(regions_); it.Get() != nullptr && !sheltered; it.Next())
                    sheltered = it.Get()->visible && it.Get()->IntersectsSphere(point, 1.0f);
                if (!sheltered) {
                    OvEffectObject* splash = CreateSplash(cls);
                    if (splash == nullptr) {
                        owed = std::fmod(owed, interval);
                        break;
                    }
                    splash->PlaceAtPointUpright(&point, false);
                }
            }
            // Also paid when the point was skipped, so shelter thins the splashes out instead of
            // moving them to open ground.
            owed -= interval;
        }
    }
}
