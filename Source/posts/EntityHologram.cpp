/*
 * Projects an image with an optional beam and light above a point, growing it in and fading it out
 * over the class's build time. While shown, the task calls Update, which advances the timers,
 * derives buildFraction_ and from it brightness_, and sets light and beam; Render draws from those
 * values without advancing them. Show and HideNow keep the task, the scene, the beam and the light
 * flag in step with shown_. A finished fade-out hides itself and stops its own task, and
 * BeginBuild starts it again if the intensity is above zero.
 */
#include "Source/posts/EntityHologram.h"

#include <cmath>
#include <new>

#include "Graphics/PC/RedModel.h"
#include "Graphics/scene/RedCamera.h"
#include "Graphics/scene/RedOmniLight.h"
#include "Graphics/scene/RenderViews.h"
#include "Source/effects/LightBeam.h"
#include "Source/effects/LightBeamEffect.h"
#include "Source/effects/OvEffectClass.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/objects/EntityDesc.h"
#include "Source/objects/Team.h"
#include "Source/posts/EntityHologramClass.h"
#include "Source/posts/ViewerTeam.h"
#include "base/Log.h"
#include "base/RandomGenerator.h"

namespace {

constexpr uint32_t kOpaqueBlack = 0xFF000000u;
uint32_t s_imageDraws = 0;

uint8_t Byte(uint32_t color, int i) { return static_cast<uint8_t>(color >> (8 * i)); }

// Each byte trunc(b (1 - k) + c k + 0.5) between opaque black b and the colour c.
uint32_t Blend(float k, uint32_t color) {
    uint32_t out = 0;
    for (int i = 0; i < 4; ++i) {
        const float b = static_cast<float>(Byte(kOpaqueBlack, i)), c = static_cast<float>(Byte(color, i));
        // With k = 0.5, 0xFFFF8000 becomes 0xFF804000: red 127.5 + 0.5 gives 128, green 64.5 is
        // cut to 64, and alpha stays 255. The clamp below matters once k exceeds 1.
        const float v = b * (1.0f - k) + c * k + 0.5f;
        const uint32_t byte = v <= 0.0f ? 0u : (v >= 255.0f ? 255u : static_cast<uint32_t>(v));
        out |= byte << (8 * i);
    }
    return out;
}

// Colours are packed with blue in the lowest byte and alpha in the highest, so the bytes are
// reordered to red, green, blue, alpha.
Vector4 LightColor(uint32_t color) {
    return Vector4(Byte(color, 2) / 255.0f, Byte(color, 1) / 255.0f, Byte(color, 0) / 255.0f, Byte(color, 3) / 255.0f);
}

uint32_t WithAlpha(uint32_t color, float alpha) {
    // The alpha is on a 0 to 255 scale. It is clamped first because converting a float outside the
    // integer's range is undefined.
    const float a = alpha <= 0.0f ? 0.0f : (alpha >= 255.0f ? 255.0f : alpha);
    return (color & 0x00FFFFFFu) | (static_cast<uint32_t>(a) << 24);
}

// The "LightBeam" class a hologram class names; null (a debug line) when the level has none of that name.
const LightBeam* FindBeamLook(uint32_t name) {
    if (name == 0) return nullptr;
    const auto* look = dynamic_cast<const LightBeam*>(OvEffectClass::Find(name));
    if (look == nullptr) SK_LOG(LOG_INFORM, "hologram beam class %08x is no light beam of this level", name);
    return look;
}

}  // namespace

bool EntityHologram::MyThread::Run(float dt) { return owner == nullptr || owner->Update(dt); }

EntityHologram::EntityHologram(EntityHologramClass* cls, const EntityDesc& desc)
    : EntityEx(desc.objectId, cls), RedSceneObject(this), matrix_(desc.placement) {
    const EntityHologramClass& c = *cls;
    if ((c.beamOpacity > 0.0f || c.beamIntensity > 0.0f) && (beam_ = new (std::nothrow) LightBeam) != nullptr) {
        beam_->SetTail(std::fmin(0.2f * c.height, 1.0f));
        beam_->SetRangeSquared(c.viewDistance * c.viewDistance);
        beam_->SetSourceRadius(c.beamRadius);
        beam_->SetEndFactor(0.25f);
        beam_->SetIntensity(c.beamIntensity);
        // The full-size widths are kept because Update scales the beam from them afresh each time.
        beamEnd_[0] = beamEnd_[1] = 0.8f * c.imageSize;
        beam_->SetLength(c.height);
        beam_->SetEndRadii(beamEnd_[0], beamEnd_[1]);
        beam_->PlaceAtPoint(&matrix_, false);
        // A level reads its effect classes after the objects of its world: the named look is taken at the
        // first update.
        beamLookPending_ = c.beamClass != 0;
    }
    if (c.lightIntensity > 0.0f && c.lightRange > 0.0f) {
        light_ = new (std::nothrow) RedOmniLight(matrix_.Row(3), c.lightRange, LightColor(c.color));
    }
    if (c.mode == EntityHologramClass::kModeAligned) {
        // An aligned light starts black; its colour depends on the viewer and is first set by
        // Update.
        if (light_ != nullptr) light_->SetColor(Vector4(0, 0, 0, 1));
        team_ = 0;
    } else {
        SetColor(c.color);
    }
    UpdateBounds();
    AddToScene();
    // The owner must be set before SetIntensity at the end, which calls Show and starts the task.
    task_.owner = this;
    SetModel(c.model);
    buildingUp_ = true;
    shown_ = false;
    hiddenViews_ = 0;
    SetIntensity(1.0f);
}

EntityHologram::~EntityHologram() {
    // The task is cut off before the light and beam are deleted, since Update writes to both.
    task_.owner = nullptr;
    task_.Stop();
    RemoveFromScene();
    delete light_;
    light_ = nullptr;
    delete beam_;
    beam_ = nullptr;
}

const EntityHologramClass* EntityHologram::GetHologramClass() const {
    return static_cast<const EntityHologramClass*>(class_);
}

void EntityHologram::Initialize() {
    color_ = 0xFFFFFFFFu;
    model_ = nullptr;
    buildProgress_ = flickerTimer_ = glitchTimer_ = spinTime_ = brightness_ = intensity_ = tilt_ = 0.0f;
    flickerScale_ = 1.0f;
    SetIntensity(0.0f);
}

void EntityHologram::Show() {
    if (shown_) return;
    if (beam_ != nullptr) beam_->Activate();
    lightActive_ = light_ != nullptr;
    task_.Start(0, 0);
    AddToScene();
    shown_ = true;
}

void EntityHologram::HideNow() {
    if (!shown_) return;
    if (beam_ != nullptr) beam_->Deactivate();
    lightActive_ = false;
    task_.Stop();
    RemoveFromScene();
    shown_ = false;
}

void EntityHologram::SetIntensity(float value) {
    // Written as a negated test so that NaN hides the image too.
    if (!(value > 0.0f)) {
        intensity_ = brightness_ = 0.0f;
        HideNow();
        return;
    }
    // Stored even if the return below leaves the image hidden, because BeginBuild checks it before
    // showing.
    intensity_ = value;
    const float buildTime = GetHologramClass()->buildTime;
    if (!buildingUp_ && !(buildProgress_ < buildTime)) return;   // a fade-out that ran out stays hidden
    Show();
}

void EntityHologram::Hide() { SetIntensity(0.0f); }

void EntityHologram::BeginBuild() {
    if (buildingUp_) return;
    const float buildTime = GetHologramClass()->buildTime;
    // Mirrors the progress so the size does not jump: with a build time of 2 s, a fade at 0.5 s is
    // at fraction 0.75, and growth resumes at 1.5 s, also 0.75. A finished fade starts from 0.
    buildProgress_ = buildProgress_ < buildTime ? buildTime - buildProgress_ : 0.0f;
    if (intensity_ > 0.0f && !shown_) Show();
    buildingUp_ = true;
}

void EntityHologram::EndBuild() {
    if (!buildingUp_) return;
    const float buildTime = GetHologramClass()->buildTime;
    buildProgress_ = buildProgress_ < buildTime ? buildTime - buildProgress_ : 0.0f;
    buildingUp_ = false;
}

void EntityHologram::CompleteBuild() {
    EndBuild();
    // Puts the progress at the end of the fade, not of the growth, so the next Update finds
    // fraction 0 and hides the image.
    buildProgress_ = GetHologramClass()->buildTime;
}

void EntityHologram::SetColor(uint32_t color) {
    color_ = color;
    const EntityHologramClass& c = *GetHologramClass();
    if (beam_ != nullptr) beam_->SetColor(WithAlpha(color, std::trunc(255.0f * brightness_ * c.beamOpacity)));
    if (light_ != nullptr && c.mode != EntityHologramClass::kModeAligned) {
        Vector4 lc = LightColor(color);
        lc.w = std::trunc(255.0f * brightness_ * c.lightIntensity) / 255.0f;
        light_->SetColor(lc);
    }
}

void EntityHologram::SetMatrix(const Matrix4& matrix) {
    matrix_ = matrix;
    if (beam_ != nullptr) beam_->PlaceAtPoint(&matrix_, false);
    if (light_ != nullptr) light_->SetPosition(matrix_.Row(3));
    UpdateBounds();
}

void EntityHologram::UpdateBounds() {
    const EntityHologramClass& c = *GetHologramClass();
    // Image size 2 and height 4 give h = 3 and radius 3.3, a sphere from 0.3 below the projector
    // to 6.3 above it, in local units.
    const float h = 0.5f * c.imageSize + 0.5f * c.height;
    // No reflection region is consulted until the scene's reflection regions are built.
    SetCenter(Transform(Vector3(0, h, 0), matrix_));
    SetRadius(1.1f * h);
}

uint32_t EntityHologram::ViewerColor(int viewerSlot) const {
    // The colour is how the viewer's team sees team_; a viewer without a team gets the plain
    // colour.
    const Team* team = GetViewerTeam(viewerSlot);
    return team != nullptr ? team->GetTeamColor(team_) : color_;
}

uint32_t EntityHologram::GetAlignmentColor(int viewerSlot) const { return ViewerColor(viewerSlot); }

void EntityHologram::TakeBeamLook() {
    // Cleared first, so a name that is not found is looked up only once.
    beamLookPending_ = false;
    const EntityHologramClass& c = *GetHologramClass();
    const LightBeam* look = FindBeamLook(c.beamClass);
    if (beam_ == nullptr || look == nullptr) return;
    // The class's radii, tail, fade, range, intensity, brightness and flare; the beam still rises from the
    // projector to the image, its length the hologram's height.
    beam_->CopySettings(*look);
    beam_->SetFlareConeCosine(look->GetFlareConeCosine());
    beam_->SetOrigin(Vector3(0, 0, 0));
    beam_->SetDirection(Vector3(0, 1, 0));
    // A look without a positive range falls back on the hologram's view distance.
    if (!(look->GetRangeSquared() > 0.0f)) beam_->SetRangeSquared(c.viewDistance * c.viewDistance);
    beamEnd_[0] = 2.0f * look->GetEndRadius(0);
    beamEnd_[1] = 2.0f * look->GetEndRadius(1);
    beam_->SetLength(c.height);
    beam_->SetEndRadii(beamEnd_[0], beamEnd_[1]);
    beam_->PlaceAtPoint(&matrix_, false);
}

bool EntityHologram::Update(float dt) {
    if (beamLookPending_) TakeBeamLook();
    const EntityHologramClass& c = *GetHologramClass();
    // 1, 2.
    spinTime_ += dt;
    glitchTimer_ += dt;
    flickerTimer_ += dt;
    buildProgress_ += dt;
    // Eases the scale back to 1: at dt = 0.1, a scale of 0.5 moves to 0.6. The cap of 0.8 keeps a
    // long frame from overshooting.
    flickerScale_ += (1.0f - flickerScale_) * std::fmin(2.0f * dt, 0.8f);
    // 3. A glitch: a jump in size, tilt and turning phase.
    if (c.glitchRate * glitchTimer_ * 0.5f > RandomFloat()) {
        // One draw decides both effects: below 0.8 the size jumps, above 0.7 the tilt and phase
        // do, and in between all of them.
        const float r2 = RandomFloat();
        if (r2 < 0.8f) {
            const float r3 = RandomFloat();
            // 0.2 gives a scale of 0.7 and 0.8 gives 1.6.
            flickerScale_ = r3 < 0.5f ? 0.5f + r3 : 2.0f * r3;
        }
        if (r2 > 0.7f) {
            const float r4 = RandomFloat();
            // At most 30 degrees, in radians; squaring favours small tilts, 0.5 giving 7.5
            // degrees. The tilt stays until another glitch replaces it.
            tilt_ = r4 * r4 * 30.0f * 0.017453292f;
            const float r5 = RandomFloat();
            if (c.spinRate != 0.0f) spinTime_ = r5 * 6.2831855f / c.spinRate;   // a rate of 0 keeps the spin time
        }
        glitchTimer_ = 0.0f;
    }
    // 4. A flicker.
    if (c.flickerRate * flickerTimer_ * 0.5f > RandomFloat()) flickerTimer_ = 0.0f;
    // 5. The build fraction.
    buildFraction_ = 1.0f;
    // The strict comparison also keeps a build time of 0 from being divided by.
    if (buildProgress_ < c.buildTime) {
        const float f = buildProgress_ / c.buildTime;
        buildFraction_ = buildingUp_ ? f : 1.0f - f;
    } else if (!buildingUp_) {
        buildFraction_ = 0.0f;
        // This stops the task from inside its own step; the rest still runs and leaves light and
        // beam at zero brightness.
        HideNow();
    }
    // 6. Brightness.
    brightness_ = intensity_ * buildFraction_;
    // The timer is at zero only when a flicker has just fired, as any positive dt lifts it again.
    // Limits of 0.2 and 0.6 with a draw of 0.5 give a factor of 0.4.
    if (flickerTimer_ <= 0.0f) brightness_ *= c.flickerMin + (c.flickerMax - c.flickerMin) * RandomFloat();
    // 7. Views: "build" keeps beam and light out of the first view while the image shows.
    hiddenViews_ = 0;
    if (c.mode == EntityHologramClass::kModeBuild && beam_ != nullptr) beam_->SetHiddenInView(0, true);
    // 8, 9. Light and beam.
    const uint32_t own = c.mode == EntityHologramClass::kModeAligned ? ViewerColor(GetLocalPlayerSlot(0)) : color_;
    if (light_ != nullptr) light_->SetColor(LightColor(Blend(c.lightIntensity * brightness_, own)));
    if (beam_ != nullptr) {
        beam_->SetColor(WithAlpha(color_, std::trunc(c.beamOpacity * brightness_ * Byte(color_, 3))));
        const float k = buildFraction_ * flickerScale_;
        beam_->SetEndRadii(beamEnd_[0] * k, beamEnd_[1] * k);
    }
    return true;
}

float EntityHologram::DistanceFade(float q) const {
    const float v = GetHologramClass()->viewDistance;
    const float v2 = v * v;
    if (!(q < v2)) return 0.0f;
    // The factor is about 1 / 0.19, so the fade runs from 1 at 0.9 of the view distance to 0 at
    // its end. For a distance of 100, a camera at 95 gets about 0.51.
    if (q > 0.81f * v2) return (1.0f - q / v2) * 5.2631564f;
    return 1.0f;
}

void EntityHologram::Render(int, float, uint32_t passFlags) {
    const int view = GetCurrentViewIndex();
    // The mask holds eight views; a negative index skips the test and draws.
    if (view >= 0 && view < 8 && (hiddenViews_ >> view & 1u) != 0) return;
    const EntityHologramClass& c = *GetHologramClass();
    const uint32_t color = c.mode == EntityHologramClass::kModeAligned ? ViewerColor(GetLocalPlayerSlot(view < 0 ? 0 : view)) : color_;
    // Drawn before the image's tests, so the beam appears even without a model or beyond the view
    // distance.
    if (beam_ != nullptr) {
        beam_->SetColor(WithAlpha(color, std::trunc(brightness_ * c.beamOpacity * Byte(color, 3))));
        DrawLightBeam(LightBeamEffect::Get(), beam_, passFlags);
    }
    RedCamera* camera = GetCurrentCamera();
    if (model_ == nullptr || !(brightness_ * c.imageOpacity > 0.0f) || camera == nullptr) return;
    const Vector3 d = camera->GetPosition() - matrix_.Row(3);
    float fade = DistanceFade(Dot(d, d));
    if (!(fade > 0.0f)) return;
    const float size = buildFraction_ * c.imageSize;
    Matrix4 tilt, spin;
    D3DXMatrixRotationX(&tilt, tilt_);
    D3DXMatrixRotationY(&spin, c.spinRate * spinTime_);
    Matrix4 local = tilt * spin;
    local.Row(0) = local.Row(0) * (flickerScale_ * size);
    local.Row(2) = local.Row(2) * (flickerScale_ * size);
    // Height changes against width: a flicker scale of 2 doubles the width and halves the height.
    local.Row(1) = local.Row(1) * (flickerScale_ != 0.0f ? size / flickerScale_ : 0.0f);
    local.Row(3) = Vector3(0, c.height, 0);
    const Matrix4 image = local * matrix_;
    const Vector3 ahead = camera->GetWorldMatrix().Row(2);
    // Depth of the image beyond the near plane, looking along minus row 2: 5 ahead with a near
    // distance of 0.1 gives 4.9. Zero or less is not drawn.
    const float dist = -camera->GetNear() - Dot(ahead, image.Row(3) - camera->GetPosition());
    if (!(dist > 0.0f)) return;
    // Fades the image as the camera comes closer than its size: depth 2 at size 4 halves the
    // alpha. A positive depth below size also means size is not zero.
    if (dist < size) fade *= dist / size;
    const uint32_t drawn = WithAlpha(color, std::trunc(Byte(color, 3) * brightness_ * c.imageOpacity * fade));
    model_->Render(&image, nullptr, drawn, passFlags | 0x10u, nullptr);
    ++s_imageDraws;
}

uint32_t EntityHologram::GetImageDrawCount() { return s_imageDraws; }

Entity* EntityHologramClass::CreateObject(const EntityDesc& desc) { return new (std::nothrow) EntityHologram(this, desc); }
