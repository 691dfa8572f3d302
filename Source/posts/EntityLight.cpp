/*
 * Drives a light made of two parts, a render light (omni or spot) and a visible beam or glow, and
 * animates both from the settings of a light class. Changes of colour, range, switch state or
 * animation level end in RefreshLight, which alone decides whether the parts are active and in
 * what colour. TurnOn and TurnOff hold the wanted state, while the animation level can darken a
 * light that is still on. A light built without a class has no animation.
 */
#include "Source/posts/EntityLight.h"

#include <cmath>

#include "Graphics/PC/pcRedRenderer.h"
#include "Graphics/scene/RedOmniLight.h"
#include "Graphics/scene/RedSpotLight.h"
#include "Source/core/MissionSession.h"
#include "Source/objects/EntityDesc.h"
#include "Source/posts/EntityLightClass.h"
#include "Source/posts/LiveObjectList.h"
#include "base/MemoryPool.h"
#include "base/RandomGenerator.h"

namespace {

// Blocks have exactly the size of EntityLight, so operator new returns null for a larger derived
// type.
MemoryPool s_pool("EntityLight", sizeof(EntityLight));
LiveObjectList<EntityLight> s_live;

uint8_t Byte(uint32_t color, int i) { return static_cast<uint8_t>(color >> (8 * i)); }

// Each byte trunc(b (1 - k) + c k + 0.5) from opaque black b towards the colour c.
uint32_t BlendFromBlack(uint32_t color, float k) {
    constexpr uint32_t kOpaqueBlack = 0xFF000000u;
    uint32_t out = 0;
    for (int i = 0; i < 4; ++i) {
        const float v = Byte(kOpaqueBlack, i) * (1.0f - k) + Byte(color, i) * k + 0.5f;
        const uint32_t b = v <= 0.0f ? 0u : (v >= 255.0f ? 255u : static_cast<uint32_t>(v));
        out |= b << (8 * i);
    }
    return out;
}

// Frame index of a texture animation: trunc(time x rate) modulo the count, as unsigned numbers.
uint32_t FrameIndex(float missionTime, float rate, uint32_t count) {
    double v = std::trunc(static_cast<double>(missionTime) * rate);
    if (!std::isfinite(v)) return 0;
    // Brings large values into the range of the 64-bit cast while keeping the result modulo 2^32.
    // For example, time 2.5 at rate 10 gives 25, which is frame 1 of 8.
    if (!(std::fabs(v) < 2147483648.0)) v = std::fmod(v, 4294967296.0);
    const auto i = static_cast<uint32_t>(static_cast<int64_t>(v));
    // The count must not be 0; Run calls this only with more than one frame.
    return i % count;
}

}  // namespace

void* EntityLight::operator new(size_t size, const std::nothrow_t&) noexcept {
    return size <= sizeof(EntityLight) ? s_pool.Allocate() : nullptr;
}

void EntityLight::operator delete(void* memory) {
    if (memory != nullptr) s_pool.Free(memory);
}

MemoryPool& EntityLight::GetPool() { return s_pool; }

int EntityLight::GetLiveCount() { return s_live.Count(); }

// Has to run first in each constructor: with isOn_ false, the setters that follow store values
// without activating anything, and UpdateBeam reads the lengths and radii cleared here.
void EntityLight::BuildCommon() {
    static const bool s_hooked =
        MemHeapAddLevelDiscardHook([](const void* begin, const void* end) { s_live.ForgetIn(begin, end); });
    (void)s_hooked;
    s_live.Add(this);
    isOn_ = false;
    beamLength_ = endRadius1_ = endRadius2_ = beamSplit_ = animTime_ = 0.0f;
    animLevel_ = 1.0f;
}

EntityLight::EntityLight() : OvEffectObject(nullptr) {
    BuildCommon();
    omni_ = new (std::nothrow) RedOmniLight(Vector3(0, 0, 0), 0.0f, Vector4(0, 0, 0, 1));
    // An alias, not a second object: renderLight_ points to the omni or the spot light, and is
    // null when its allocation failed.
    renderLight_ = omni_;
    SetRange(kDefaultRange);
    SetColor(kWhite);
    beam_.SetRangeSquared(kDefaultViewDistance * kDefaultViewDistance);
    SetBeamIntensity(0.0f);
    beam_.SetSourceRadius(0.0f);
    beam_.SetEndFactor(1.0f);
    beam_.SetBeamBrightness(1.0f);
    beam_.SetTail(0.0f);
    UpdateBeam();
    LeaveLiveList();   // the maker's
}

// Builds everything while the light is still off and turns it on last, so the first refresh
// already sees the final colour, range, flags and placement.
EntityLight::EntityLight(EntityLightClass* cls, const EntityDesc& desc) : OvEffectObject(cls) {
    BuildCommon();
    const EntityLightClass& c = *cls;
    if ((c.lightFlags & EntityLightClass::kFlagSpot) != 0) {
        spot_ = new (std::nothrow) RedSpotLight(Vector4(1, 1, 1, 1), Vector3(0, 0, 1), Vector3(0, 0, 0), 0.0f, 1.0f);
        if (spot_ != nullptr) {
            spot_->SetInnerCone(c.innerCone);
            spot_->SetOuterCone(c.outerCone);
            spot_->twoSided_ = (c.lightFlags & EntityLightClass::kFlagTwoSided) != 0;
        }
        renderLight_ = spot_;
    } else {
        omni_ = new (std::nothrow) RedOmniLight(Vector3(0, 0, 0), 0.0f, Vector4(0, 0, 0, 1));
        renderLight_ = omni_;
    }
    beam_.SetRangeSquared(c.viewDistance * c.viewDistance);
    SetBeamIntensity(c.beamIntensity);
    beam_.SetOrigin(Vector3(0, 0, 0));
    beam_.SetSourceRadii(std::fabs(c.radius1), std::fabs(c.radius2));
    beam_.SetEndFactor(c.beamFactorA);
    beam_.SetBeamBrightness(c.beamFactorB);
    // A class with a length gets a beam with two separate end radii. Without one it is a glow, and
    // the first end radius serves for both.
    if (c.beamLength > 0.0f) {
        beamLength_ = c.beamLength;
        endRadius1_ = std::fabs(c.endRadius1);
        endRadius2_ = std::fabs(c.endRadius2);
    } else {
        beamLength_ = 0.0f;
        endRadius1_ = endRadius2_ = std::fabs(c.endRadius1);
    }
    beamSplit_ = c.beamSplit;
    UpdateBeam();
    SetColor(c.color);
    SetRange(c.range);
    if (renderLight_ != nullptr) {
        // Sets or clears the bit, so the class also overrides flags the render light had from its
        // own constructor.
        const auto copy = [this, &c](uint32_t classBit, uint32_t lightBit) {
            const bool on = (c.lightFlags & classBit) != 0;
            renderLight_->flags_ = on ? (renderLight_->flags_ | lightBit) : (renderLight_->flags_ & ~lightBit);
        };
        copy(EntityLightClass::kFlagStatic, kLightStatic);
        copy(EntityLightClass::kFlagShadow, kLightShadowCaster);
        copy(EntityLightClass::kFlagSpecular, kLightSpecular);
        renderLight_->id_ = c.lightName;
        if (c.frameCount > 0) renderLight_->texture_ = c.frames[0];
    }
    animTime_ = 0.0f;
    animLevel_ = 1.0f;
    settingsClass_ = cls;
    SetFlag(kSelfUpdating, true);
    SetMatrix(desc.placement);
    TurnOn();
}

// Turned off before the parts are deleted. Only renderLight_ is deleted, since omni_ and spot_
// point to the same object.
EntityLight::~EntityLight() {
    Unplace();
    delete renderLight_;
    renderLight_ = nullptr;
    omni_ = nullptr;
    spot_ = nullptr;
    s_live.Remove(this);
}

uint32_t EntityLight::GetClassName() const { return settingsClass_ != nullptr ? settingsClass_->GetTypeNameHash() : 0; }

bool EntityLight::IsSpotLight() const { return spot_ != nullptr; }

// The render light's own value comes first; the stored range is used when there is no render
// light.
float EntityLight::GetRange() const { return omni_ != nullptr ? omni_->range_ : (spot_ != nullptr ? spot_->range_ : range_); }

// Puts the light back to white, the default range and no beam, and leaves it off at the origin.
void EntityLight::Initialize() {
    animTime_ = 0.0f;
    animLevel_ = 1.0f;
    beam_.SetRangeSquared(kDefaultViewDistance * kDefaultViewDistance);
    SetBeamIntensity(0.0f);
    beam_.SetSourceRadius(0.0f);
    beam_.SetEndFactor(1.0f);
    beam_.SetTail(0.0f);
    beamLength_ = endRadius1_ = endRadius2_ = 0.0f;
    UpdateBeam();
    SetColor(kWhite);
    SetRange(kDefaultRange);
    SetFlag(kSelfUpdating, true);
    SetMatrix(Matrix4::Identity());
    TurnOff();
}

void EntityLight::Unplace() {
    SetFlag(kSelfUpdating, false);
    TurnOff();
}

// Repeated calls do nothing, so the base is not activated twice.
void EntityLight::TurnOn() {
    if (isOn_) return;
    isOn_ = true;
    RefreshLight();
    // The base runs one step when it starts the task; that is no animation step.
    activating_ = true;
    OvEffectObject::Activate();
    activating_ = false;
}

void EntityLight::TurnOff() {
    if (!isOn_) return;
    isOn_ = false;
    RefreshLight();
    OvEffectObject::Deactivate();
}

void EntityLight::SetColor(uint32_t color) {
    color_ = color;
    RefreshLight();
}

// A negative range, or one that is not a number, becomes 0.
void EntityLight::SetRange(float range) {
    range_ = range > 0.0f ? range : 0.0f;
    if (omni_ != nullptr) omni_->SetRange(range_);
    if (spot_ != nullptr) spot_->SetRange(range_);
    RefreshLight();
}

void EntityLight::SetBeamIntensity(float intensity) {
    beamIntensity_ = intensity;
    beam_.SetIntensity(intensity);
}

void EntityLight::SetGlowRadius(float radius) {
    beamLength_ = 0.0f;
    endRadius1_ = endRadius2_ = radius;
    UpdateBeam();
}

void EntityLight::UpdateBeam() {
    beam_.SetEndRadii(endRadius1_, endRadius2_);
    beam_.SetLength((1.0f - beamSplit_) * beamLength_);
    beam_.SetTail(beamLength_ * beamSplit_);
}

void EntityLight::SetRenderColor(uint32_t color) {
    // Bytes are stored blue, green, red, alpha from the low end, while the renderer takes red
    // first, hence the order 2, 1, 0, 3.
    const Vector4 c(Byte(color, 2) / 255.0f, Byte(color, 1) / 255.0f, Byte(color, 0) / 255.0f, Byte(color, 3) / 255.0f);
    if (omni_ != nullptr) omni_->SetColor(c);
    if (spot_ != nullptr) spot_->SetColor(c);
}

// The beam's active state stands for the whole light, so activation happens only on a change from
// dark to lit. With range 0 only the beam comes on, which is why the way down checks the render
// light separately.
void EntityLight::RefreshLight() {
    if (isOn_ && animLevel_ > 0.0f) {
        if (!beam_.IsActive()) {
            beam_.Activate();
            if (renderLight_ != nullptr && GetRange() > 0.0f) renderLight_->Activate();
        }
        const uint32_t color = animLevel_ >= 1.0f ? color_ : BlendFromBlack(color_, animLevel_);
        SetRenderColor(color);
        beam_.SetColor(color);
        return;
    }
    if (!beam_.IsActive()) return;
    beam_.Deactivate();
    if (renderLight_ != nullptr && renderLight_->IsActive()) renderLight_->Deactivate();
}

// Row 3 of the world matrix is the position and row 2 the direction; an omni light needs only the
// position.
void EntityLight::OnTransformChanged() {
    const Matrix4& m = GetWorldMatrix();
    if (spot_ != nullptr) {
        spot_->SetPosition(m.Row(3));
        spot_->SetDirection(m.Row(2));
    } else if (omni_ != nullptr) {
        omni_->SetPosition(m.Row(3));
    }
    UpdateBeam();
    beam_.PlaceAtPoint(&m, false);
}

// Needs a settings class. With shared flicker, the lights of a class use one value per frame: the
// first to ask draws it and flips the toggle bit, which then no longer fits the frame's parity for
// the others. On frame 7 with the bit set, the first light draws and clears it; the rest reuse the
// value until frame 8.
float EntityLight::RandomLevel() {
    EntityLightClass& c = *settingsClass_;
    if ((c.lightFlags & EntityLightClass::kFlagSharedFlicker) == 0) return RandomFloat();
    const bool odd = (GetFrameNumber() & 1u) != 0;
    const bool toggled = (c.lightFlags & EntityLightClass::kFlagFlickerToggle) != 0;
    if (toggled && odd) {
        c.flickerLevel = RandomFloat();
        c.lightFlags &= ~EntityLightClass::kFlagFlickerToggle;
    } else if (!toggled && !odd) {
        c.flickerLevel = RandomFloat();
        c.lightFlags |= EntityLightClass::kFlagFlickerToggle;
    }
    return c.flickerLevel;
}

// Each animation keeps its clock in animTime_ and its result in animLevel_, and the refresh at the
// end applies it. Texture frames advance even for a steady light.
bool EntityLight::Run(float dt) {
    if ((GetFlags() & kRemoved) != 0) return false;
    if (activating_ || settingsClass_ == nullptr || !isOn_) return true;
    const EntityLightClass& c = *settingsClass_;
    if (c.frameCount > 1 && renderLight_ != nullptr)
        renderLight_->texture_ = c.frames[FrameIndex(GetMissionTime(), c.frameRate, c.frameCount)];
    const float r = RandomLevel();
    float& t = animTime_;
    float& level = animLevel_;
    switch (c.animation) {
        // The clock counts down to the next switch. With time1 = 2 and time2 = 0.5 the light is
        // lit for 2 seconds and dark for 0.5; it starts at level 1 with the clock at 0, so the
        // first step darkens it.
        case EntityLightClass::kBlink:
            t -= dt;
            if (t > 0.0f) return true;
            if (level > 0.0f) {
                level = 0.0f;
                t = c.time2;
            } else {
                level = 1.0f;
                t = c.time1;
            }
            break;
        // The light stays full until the last quarter second of a random wait, then drops to dark
        // and climbs back: 0.1 seconds before the end the level is 0.6.
        case EntityLightClass::kRandomDip:
            t -= dt;
            if (t <= 0.0f) {
                t = c.time1 * r;
                level = 1.0f;
            } else if (t < 0.25f) {
                level = (0.25f - t) * 4.0f;
            }
            break;
        case EntityLightClass::kTimedFade: {
            const float period = c.time1 + c.time2;
            if (!(period > 0.0f)) {   // no period: the light stays full
                level = 1.0f;
                break;
            }
            t += dt;
            if (t > period) t = std::fmod(t, period);
            // The order of the tests matters. With time1 = 5, time2 = 1 and fadeTime = 1, the
            // level is 0.25 at t = 0.25, 1 in the middle, 0.25 at t = 4.75 and 0 after 5. A
            // fadeTime of 0 reaches neither division.
            if (t > c.time1) level = 0.0f;
            else if (c.fadeTime > t) level = t / c.fadeTime;
            else if (c.fadeTime + t > c.time1) level = (c.time1 - t) / c.fadeTime;
            else level = 1.0f;
            break;
        }
        case EntityLightClass::kPulse: {
            if (!(c.time1 > 0.0f)) {
                level = 1.0f;
                break;
            }
            t += dt;
            if (t > c.time1) t = std::fmod(t, c.time1);
            // A triangle wave: with time1 = 4 the level is 0.5 at t = 1, 1 at t = 2 and 0.5 at t =
            // 3.
            const float h = c.time1 * 0.5f;
            level = t > h ? (c.time1 - t) / h : t / h;
            break;
        }
        case EntityLightClass::kFlicker: {
            const float target = r * 0.5f + 0.5f;
            t += dt;
            // Jumps to the target once per time1 and drifts towards a fresh target in between. At
            // half the interval x is 0.2, so level 0.5 with target 1 becomes 0.6. A time1 of 0
            // takes the first branch and avoids the division.
            if (t >= c.time1) {
                level = target;
                t = 0.0f;
            } else {
                const float x = t * 0.4f / c.time1;
                level = (1.0f - x) * level + x * target;
            }
            break;
        }
        default: return true;   // steady
    }
    RefreshLight();
    return true;
}
