/*
 * Runs a storm as a timer-driven cycle that borrows the scene's lights and gives them back. Update
 * first saves the current lights, then starts a flash when the timer passes the next due time,
 * applies the flash to the lights and counts down to the next bolt. Saving has to come before any
 * light is changed, because Restore writes back whatever Save recorded. The saved_ flag tells
 * whether such a record is held, and flashing_ whether a flash is running.
 */
#include "Source/effects/LightningEffect.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "Graphics/PC/RenderTargets.h"
#include "Graphics/PC/shaders/pcTerrainShader.h"
#include "Graphics/scene/LightManager.h"
#include "Graphics/scene/RedAmbientLight.h"
#include "Graphics/scene/RedCamera.h"
#include "Graphics/scene/RedDirectionalLight.h"
#include "Source/control/CameraServices.h"
#include "Source/effects/EffectManagers.h"
#include "Source/effects/LightningBoltEffectObject.h"
#include "Source/effects/OvEffectClass.h"
#include "Source/effects/ScreenEffectChain.h"
#include "Source/effects/WeatherRecordsLocal.h"
#include "Source/world/SkyDome.h"
#include "base/ChunkCursor.h"
#include "base/Log.h"
#include "base/MemHeap.h"
#include "base/RandomGenerator.h"
#include "base/SinCosTable.h"
#include "sound/Listener.h"

using weather_detail::ReadFinite;

namespace {

constexpr float kTwoPi = 6.2831853f;
constexpr float kDegrees = 0.017453292f;

LightningEffect* s_lightning = nullptr;

// The object lies in the memory being discarded, so the pointer is dropped without a delete.
// OnLevelUnloaded runs first, while the object can still be used, to put the lights back.
void DiscardLevelLightningEffect(const void* begin, const void* end) {
    if (!LiesInSpan(s_lightning, begin, end)) return;
    s_lightning->OnLevelUnloaded();
    s_lightning = nullptr;
}

float Lerp(const float range[2], float u) { return range[0] + (range[1] - range[0]) * u; }

// Both numbers must be read before either is stored, so a short or bad record leaves the old pair
// whole.
void ReadPair(const PropertyRecord& r, float out[2], float scale = 1.0f) {
    float a = 0.0f, b = 0.0f;
    if (ReadFinite(r, 0, &a) && ReadFinite(r, 1, &b)) out[0] = a * scale, out[1] = b * scale;
}

// Only the three colour channels are scaled; the fourth is set to 1 here and in Sum, so chained
// calls cannot drift it.
Vector4 Scaled(const Vector4& v, float k) { return Vector4(v.x * k, v.y * k, v.z * k, 1.0f); }
Vector4 Sum(const Vector4& a, const Vector4& b) { return Vector4(a.x + b.x, a.y + b.y, a.z + b.z, 1.0f); }

// White blended with black by m, rounded, alpha 255: the fog colour and the sky tint of a flash.
uint32_t Grey(float m) {
    // A blend of 0 gives white; 0.4 gives 255 * 0.6 = 153, that is 0xFF999999.
    const float v = std::clamp(std::round(255.0f * (1.0f - m)), 0.0f, 255.0f);
    const uint32_t g = static_cast<uint32_t>(v);
    return 0xFF000000u | g << 16 | g << 8 | g;
}

void SetTint(const uint8_t tint[4]) {
    if (SkyDome* sky = SkyDome::Get()) std::copy(tint, tint + 4, sky->firstLayerTint);
}

}  // namespace

void CreateLightningEffect() {
    // The static local registers the hook once, however often the effect is created and destroyed.
    static const bool s_hooked = MemHeapAddLevelDiscardHook(&DiscardLevelLightningEffect);
    (void)s_hooked;
    // A second call keeps the existing instance, and a failed allocation leaves the pointer null.
    if (s_lightning == nullptr) s_lightning = new (std::nothrow) LightningEffect;
}

void DestroyLightningEffect() {
    delete s_lightning;
    s_lightning = nullptr;
}

LightningEffect* LightningEffect::Get() { return s_lightning; }

LightningEffect::LightningEffect() : OvEffect(3, kNameHash) { SetEnabled(false); }

// Destroying the effect in the middle of a flash must not leave the scene lit by it.
LightningEffect::~LightningEffect() { Restore(); }

// Clearing flashing_ stops Light from touching the scene again, and Restore drops the saved
// record, so a later Update saves afresh.
void LightningEffect::OnLevelUnloaded() {
    flashing_ = false;
    Restore();
}

void LightningEffect::SetProperty(ChunkCursor& scope) {
    PropertyRecord r;
    while (scope.HasMore()) {
        if (scope.ReadProperty(r) == nullptr) continue;
        switch (r.nameHash) {
        case kColorKey: {
            uint32_t c = 0;
            // The colour bytes become fractions of 1. If the record cannot be read, the earlier
            // flash colour stays.
            if (weather_detail::ReadColour(r, &c))
                flash_ = Vector4(static_cast<float>(c >> 16 & 0xFF) / 255.0f, static_cast<float>(c >> 8 & 0xFF) / 255.0f,
                                 static_cast<float>(c & 0xFF) / 255.0f, 1.0f);
            break;
        }
        case kAmbientKeepKey: ReadFinite(r, 0, &ambientKeep_); break;
        case kFogBlendKey: ReadFinite(r, 0, &fogBlend_); break;
        case kMinIntensityKey: ReadFinite(r, 0, &minIntensity_); break;
        case kDurationKey: ReadFinite(r, 0, &duration_); break;
        case kStrikeWaitKey: ReadPair(r, strikeWait_); break;
        case kFlashGapKey: ReadPair(r, flashGap_); break;
        case kFlashesKey: {
            // Starts from the current counts, so a failed read writes the same values back.
            float f[2] = {static_cast<float>(flashes_[0]), static_cast<float>(flashes_[1])};
            ReadPair(r, f);
            // Whole flashes, 0 to 64 a strike.
            flashes_[0] = static_cast<int>(std::clamp(f[0], 0.0f, 64.0f));
            flashes_[1] = static_cast<int>(std::clamp(f[1], 0.0f, 64.0f));
            break;
        }
        // The record holds degrees and the field radians: 30 and 60 give the default pair.
        case kElevationKey: ReadPair(r, elevation_, kDegrees); break;
        case kStrikeSoundKey:
            if (const char* t = r.GetText(0)) strikeSound_.SetFromName(t);
            break;
        case kFlashSoundKey:
            if (const char* t = r.GetText(0)) flashSound_.SetFromName(t);
            break;
        case kBoltClassKey:
            if (const char* t = r.GetText(0)) boltClass_ = HashName(t);
            break;
        default: ReadEnableRecord(r, this); break;
        }
    }
    // A storm begun under an earlier record gives the lights back first.
    Restore();
    flashing_ = false;
    timer_ = 0.0f;
    // The first strike waits for the longest delay of the range, 8 seconds by default, instead of
    // a random one.
    nextTime_ = strikeWait_[1];
    flashesLeft_ = 0;
}

// Takes the snapshot that Restore and Light work from. A missing light is recorded as black and a
// missing sky as a white tint, so the record is complete either way.
void LightningEffect::Save() {
    SavedLights& s = savedLights_;
    const RedDirectionalLight* sun = GetDefaultLight(0);
    s.sun = sun != nullptr ? sun->Color() : Vector4(0, 0, 0, 1);
    const RedAmbientLight* ambient = GetAmbientLight();
    s.ambient = ambient != nullptr ? ambient->Color() : Vector4(0, 0, 0, 1);
    GetAmbientColors(&s.top, &s.bottom);
    D3DCOLOR fog = 0;
    GetFogColor(&fog);
    s.fog = fog;
    if (const SkyDome* sky = SkyDome::Get()) std::copy(sky->firstLayerTint, sky->firstLayerTint + 4, s.tint);
    else std::fill(s.tint, s.tint + 4, uint8_t{255});
    sunBrightness_ = (std::trunc(s.sun.x) + std::trunc(s.sun.y) + std::trunc(s.sun.z)) / 765.0f;
    saved_ = true;
}

// Does nothing without a held record, so the destructor, the unload and the property reader can
// all call it freely. Clearing saved_ at the end makes the next Update take a new snapshot.
void LightningEffect::Restore() {
    if (!saved_) return;
    const SavedLights& s = savedLights_;
    SetDefaultLightColor(s.sun, 0);
    SetAmbientColor(s.ambient);
    SetAmbientColors(s.top, s.bottom);
    SetFogColor(s.fog);
    SetTint(s.tint);
    GetTerrainShaderState().flash = 0.0f;
    saved_ = false;
}

void LightningEffect::Update(float dt) {
    // A NaN added to the timer would stay there and no comparison with it would hold again.
    if (!std::isfinite(dt)) return;
    if (!saved_) Save();
    // These values serve the bolts between strikes; BeginFlash replaces both with 200 when a new
    // strike starts.
    float boltDistance = 800.0f, boltHeight = 300.0f;
    timer_ += dt;
    if (timer_ > nextTime_) BeginFlash(&boltDistance, &boltHeight);
    Light();
    // Runs after BeginFlash, which sets this timer to 0 on a strike: any positive dt then takes it
    // below 0 and the strike's bolt appears in the same frame.
    boltTimer_ -= dt;
    if (boltTimer_ < 0.0f) {
        SpawnBolt(boltDistance, boltHeight);
        boltTimer_ = Lerp(boltInterval_, weather_detail::WeatherFloat());
    }
}

// Starts one flash. When no flashes are left over, it first opens a new strike, choosing its flash
// count and playing its thunder.
void LightningEffect::BeginFlash(float* boltDistance, float* boltHeight) {
    timer_ = 0.0f;
    flashing_ = true;
    if (flashesLeft_ <= 0) {
        const float e = Lerp(elevation_, weather_detail::WeatherFloat());
        const float a = kTwoPi * weather_detail::WeatherFloat();
        float sa = 0.0f, ca = 1.0f, se = 0.0f, ce = 1.0f;
        FastSinCos(a, &sa, &ca);
        FastSinCos(e, &se, &ce);
        direction_ = Vector3(sa * ce, se, -ca * ce);
        // The added 0.9999 gives each count an equal share after truncation: for 2 to 5, the span
        // 3.9999 reaches at most 5.9999, which is still 5.
        const float span = static_cast<float>(flashes_[1] - flashes_[0]) + 0.9999f;
        flashesLeft_ = std::max(1, static_cast<int>(span * weather_detail::WeatherFloat() + static_cast<float>(flashes_[0])));
        ++strikes_;
        SK_LOG(LOG_INFORM, "lightning: strike %u, %d flashes", strikes_, flashesLeft_);
        Thunder(strikeSound_);
        *boltDistance = 200.0f;
        *boltHeight = 200.0f;
        boltTimer_ = 0.0f;
    }
    // The count includes the flash now starting. A strike of 3 goes to 2, 1 and 0, so two short
    // gaps are followed by the long wait.
    --flashesLeft_;
    intensity_ = minIntensity_ + (1.0f - minIntensity_) * weather_detail::WeatherFloat();
    if (flashesLeft_ <= 0) {
        flashesLeft_ = 0;
        nextTime_ = Lerp(strikeWait_, weather_detail::WeatherFloat());
    } else {
        nextTime_ = Lerp(flashGap_, weather_detail::WeatherFloat());
        // Reached only while more flashes follow, so the last flash is silent, and the first of
        // several sounds after the strike's own thunder.
        Thunder(flashSound_);
    }
}

void LightningEffect::Light() {
    const float T = duration_, t = timer_;
    const SavedLights& s = savedLights_;
    // Nothing before the first flash (the timer also starts at 0 when the record is read).
    if (!flashing_) return;
    // A duration of 0 also ends here, before t is divided by it.
    if (t >= T) {
        // The flash ended: everything as it was.
        flashing_ = false;
        // Restore comes first: saving before it would record the flash's colours as the normal
        // ones.
        Restore();
        Save();
        return;
    }
    const float k = weather_detail::WeatherFloat();
    float h = intensity_ * (1.0f - t / T);
    // The flicker term vanishes at h 0 and 1 and is widest between: at h 0.5 a draw of 1 adds
    // 0.125.
    h = h + (k - 0.5f) * (1.0f - h) * h;
    const float b = t / T * sunBrightness_;
    const float o = 1.0f - ambientKeep_;
    // Without a sun bright enough to fade back to, a flash stays bright until it ends.
    if (h > b || !(sunBrightness_ > 0.0f)) {
        // Both branches compute from the saved colours, not the current ones, so the changes do
        // not build up from frame to frame.
        SetAmbientColor(Scaled(Sum(s.ambient, Scaled(s.sun, 0.333f)), o));
        SetAmbientColors(Scaled(Sum(s.top, Scaled(s.sun, 0.333f)), o), Scaled(Sum(s.bottom, Scaled(s.sun, 0.333f)), o));
        SetDefaultLightColor(Scaled(flash_, 1.0f - (h - b)), 0);
        GetTerrainShaderState().flash = 0.15f * (h - b);
    } else {
        const float f = 1.0f - (b - h) / sunBrightness_;
        const Vector4 sunShare = Scaled(s.sun, o * 0.333f * f);
        SetAmbientColor(Sum(Scaled(s.ambient, o), sunShare));
        SetAmbientColors(Sum(Scaled(s.top, o), sunShare), Sum(Scaled(s.bottom, o), sunShare));
        SetDefaultLightColor(Scaled(s.sun, f), 0);
        GetTerrainShaderState().flash = 0.0f;
    }
    // The fog is near white at full intensity and darkens as h falls, to grey 153 at h 0 with the
    // default blend.
    const uint32_t grey = Grey(fogBlend_ * (1.0f - h));
    SetFogColor(grey);
    const uint8_t tint[4] = {static_cast<uint8_t>(grey & 0xFF), static_cast<uint8_t>(grey & 0xFF),
                             static_cast<uint8_t>(grey & 0xFF), 255};
    SetTint(tint);
}

void LightningEffect::SpawnBolt(float distance, float height) {
    // The class is looked up by hash for each bolt; without the class or a camera, no bolt is made
    // and the timer simply runs on.
    OvEffectClass* cls = OvEffectClass::Find(boltClass_);
    const RedCamera* camera = GetCameraRenderCamera(0);
    if (cls == nullptr || camera == nullptr) return;
    OvEffectObject* instance = cls->CreateInstance();
    if (instance == nullptr) return;
    const Matrix4& m = camera->GetWorldMatrix();
    const Vector3 p = m.Row(3), z = m.Row(2);
    const float ux = weather_detail::WeatherFloat(), uz = weather_detail::WeatherFloat();
    // Points against the camera matrix's third row with up to half a unit of scatter in x and z.
    // The small y keeps the vector from being zero when those two cancel out.
    const Vector3 d = Normalized(Vector3(ux - 0.5f - z.x, 0.01f, uz - 0.5f - z.z));
    // The height is a world height and is not added to the camera's.
    const Vector3 point(p.x + d.x * distance, height, p.z + d.z * distance);
    instance->PlaceAtPointUpright(&point, false);
    ++bolts_;
    // Another effect class is only placed. A lightning bolt also gets an end 200 units lower and
    // up to 10 units aside in x and z, so one placed at 300 ends at 100.
    if (auto* bolt = dynamic_cast<LightningBoltEffectObject*>(instance)) {
        const float ex = weather_detail::WeatherFloat(), ez = weather_detail::WeatherFloat();
        bolt->SetEnd(Vector3(point.x + (ex - 0.5f) * 20.0f, point.y - 200.0f, point.z + (ez - 0.5f) * 20.0f));
    }
}

// Counts and plays only when at least one listener is enabled and the sound is set, so the counter
// holds plays that were really requested.
void LightningEffect::Thunder(const SoundRef& sound) {
    bool heard = false;
    for (const Snd::Listener& l : Snd::g_listeners) heard |= l.IsEnabled();
    if (!heard || !sound.IsSet()) return;
    ++thunder_;
    SK_LOG(LOG_INFORM, "lightning: thunder %08X plays", sound.GetNameHash());
    sound.Play(nullptr, nullptr, Snd::g_listeners[Snd::Listener::kCount - 1].IsEnabled());
}
