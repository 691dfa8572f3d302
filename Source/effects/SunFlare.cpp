/*
 * Turns the property records of one sun into drawing settings and derives from them where the sun
 * sits and how large it looks. The constructor makes the capture texture, ReadRecord overwrites
 * the defaults key by key, and Activate enters the sun in the manager's list, which the manager
 * walks to draw. SunDistance is worked out anew on each call, so only the position stored by
 * PlaceAtSunPoint goes stale when the camera moves.
 */
#include "Source/effects/SunFlare.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "Graphics/scene/RedCamera.h"
#include "Graphics/scene/SceneSettings.h"
#include "Source/effects/FlareStrip.h"
#include "Source/effects/SunFlareEffect.h"
#include "base/PropertyRecord.h"
#include "base/SinCosTable.h"

namespace {

constexpr float kDegrees = 0.017453292f;
constexpr float kApparentUnit = 0.00833f;

float Number(const PropertyRecord& r, uint32_t i) {
    const float v = r.GetFloat(i);
    return std::isfinite(v) ? v : 0.0f;
}

// Clamping comes first because converting a negative or too large float to an unsigned integer is
// undefined; the fraction is then dropped, so 127.9 gives 127.
uint32_t ClampByte(float v) { return static_cast<uint32_t>(std::clamp(v, 0.0f, 255.0f)); }

}  // namespace

uint32_t ReadColorValues(const PropertyRecord& r, uint32_t first) {
    const uint32_t alpha = r.valueCount > first + 3 ? ClampByte(Number(r, first + 3)) : 255u;
    return alpha << 24 | ClampByte(Number(r, first)) << 16 | ClampByte(Number(r, first + 1)) << 8 |
           ClampByte(Number(r, first + 2));
}

float SunDistance(const RedCamera* camera) {
    float d = 0.0f;
    // A far scene wins over the camera: an end at 1000 gives 900, while 3000 gives 2700 and is cut
    // to 2000.
    if (GetFarSceneStart() < GetFarSceneEnd()) d = 0.9f * GetFarSceneEnd();
    else if (camera != nullptr) d = 0.9f * camera->GetFar();
    return std::min(d, 2000.0f);
}

SunFlare::SunFlare() : OvEffectObject(this), capture_(MakeFlareTarget(kCaptureSide)) {}

SunFlare::~SunFlare() {
    // Leaves the list first, so that the manager cannot reach a sun whose texture is gone.
    Deactivate();
    DropFlareTarget(capture_);
}

void SunFlare::ReadRecord(const PropertyRecord& r) {
    if (r.valueCount == 0) return;
    const float v = r.GetFloat(0);
    switch (r.nameHash) {
    case kSizeKey:
        if (std::isfinite(v)) size_ = v;
        break;
    case kColorKey:
        colour_ = ReadColorValues(r, 0);
        break;
    case kAngleKey: {
        const float a1 = v, a2 = r.valueCount > 1 ? r.GetFloat(1) : 0.0f;
        // Angles that are not finite keep the sun straight below.
        if (!std::isfinite(a1) || !std::isfinite(a2)) break;
        float s1, c1, s2, c2;
        FastSinCos(a1 * kDegrees, &s1, &c1);
        FastSinCos(a2 * kDegrees, &s2, &c2);
        // The first angle is measured from straight down, the second turns around the vertical: 0
        // gives (0, -1, 0), 90 with 0 gives about (1, 0, 0), and 180 points straight up.
        direction_ = Vector3(c2 * s1, -c1, s2 * s1);
        hasDirection_ = true;
        break;
    }
    case kGlowSizeKey:
        if (std::isfinite(v)) glowSize_ = v;
        break;
    case kGlowLayersKey:
        if (std::isfinite(v)) glowLayers_ = static_cast<int>(std::clamp(v, 0.0f, float(kMaxGlowLayers)));
        break;
    case kFlareColorKey:
        flareColour_ = ReadColorValues(r, 0);
        break;
    case kStarScaleKey:
        if (std::isfinite(v)) starScale_ = v;
        break;
    case kDrawDiscKey:
        if (!std::isnan(v)) drawDisc_ = v != 0.0f;
        break;
    default:
        for (int i = 0; i < 3; ++i) {
            if (r.nameHash != kRingKeys[i]) continue;
            if (std::isfinite(v)) ringRadius_[i] = v;
            // Value 0 is the radius, so the colour starts at value 1; it is taken even when the
            // radius is not finite.
            ringColour_[i] = ReadColorValues(r, 1);
        }
        break;
    }
}

void SunFlare::Activate() {
    // The base class is activated only when Join reports success.
    if (FlareList<SunFlare>::Join(this, SunFlareEffect::Get(), owner_, linked_)) OvEffectObject::Activate();
}

void SunFlare::Deactivate() {
    if (FlareList<SunFlare>::Leave(this, owner_, linked_)) OvEffectObject::Deactivate();
}

OvEffectObject* SunFlare::CreateInstance() {
    auto* copy = new (std::nothrow) SunFlare;
    if (copy == nullptr) return nullptr;
    copy->size_ = size_;
    copy->colour_ = colour_;
    copy->glowSize_ = glowSize_;
    copy->glowLayers_ = glowLayers_;
    copy->drawDisc_ = drawDisc_;
    copy->Activate();
    return copy;
}

void SunFlare::PlaceAtSunPoint() {
    const RedCamera* camera = GetCurrentCamera();
    if (camera == nullptr) return;
    SetPosition(camera->GetPosition() + direction_ * SunDistance(camera));
}

float SunFlare::GetApparentRadius() const {
    const RedCamera* camera = GetCurrentCamera();
    if (camera == nullptr || camera->GetZoom() == 0.0f) return 0.0f;
    // At distance 2000, size 1 and zoom 2 this gives 2000 x 0.00833 / 2 = 8.33.
    return SunDistance(camera) * size_ * kApparentUnit / camera->GetZoom();
}
