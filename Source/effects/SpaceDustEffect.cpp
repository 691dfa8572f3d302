/*
 * Keeps one view's pool of specks and moves, spawns and draws them as the followed object flies.
 * The settings, the view's switch, its spawn clock and the pool are file statics rather than
 * members, so the static calls work without an instance. SetProperty fills the settings, and its
 * enable key readies or drops the pool but leaves the view off until EnableForView is called.
 * Update ages, drifts and spawns specks, Render draws what Update left, and both ask s_viewSource
 * for the camera and velocity.
 */
#include "Source/effects/SpaceDustEffect.h"

#include <cmath>
#include <new>

#include "Graphics/scene/RedCamera.h"
#include "Graphics/scene/RedParticleRenderer.h"
#include "Source/control/CameraServices.h"
#include "Source/effects/EffectManagers.h"
#include "Source/objects/GameObject.h"
#include "base/ChunkCursor.h"
#include "base/MemHeap.h"
#include "base/PropertyRecord.h"
#include "base/RandomGenerator.h"

namespace {

constexpr uint32_t kPropTexture = HashName("texture");
constexpr uint32_t kPropEnable = HashName("enable");
constexpr uint32_t kReflectionFlag = 0x20000u;
constexpr float kParticleLifetime = 30000.0f;
constexpr float kLiveLimit = 80.0f;

struct ViewRecord {
    bool enabled = false;
    // Time gathered by Update and not yet spent on spawning, in the unit of dt.
    float accumulator = 0.0f;
    bool hasParticles = false;   // the fixed array below is in use
    SpaceDustEffect::Particle particles[SpaceDustEffect::kParticles];
};

SpaceDustEffect* s_manager = nullptr;
SpaceDustEffect::Settings s_settings;
ViewRecord s_view;

struct SettingKey {
    uint32_t key;
    float SpaceDustEffect::Settings::*field;
};
// Each row ties a property key to the float it sets, so another float setting needs just a field
// and a row. The texture is stored as a hash, so SetProperty handles it apart.
const SettingKey kSettingKeys[] = {
    {0x0DC9368Au, &SpaceDustEffect::Settings::spread},        {0x1C5D2DDAu, &SpaceDustEffect::Settings::gap},
    {HashName("SpawnDistance"), &SpaceDustEffect::Settings::spawnDistance},
    {0x0E0C9EFAu, &SpaceDustEffect::Settings::driftSpeed},    {0x7EFE380Du, &SpaceDustEffect::Settings::sizeMin},
    {0xDE77E423u, &SpaceDustEffect::Settings::sizeMax},       {0x23B8373Du, &SpaceDustEffect::Settings::spacing},
    {0xA4C9A8D7u, &SpaceDustEffect::Settings::spacingFactor}, {0xD9F25D54u, &SpaceDustEffect::Settings::slowSpeed},
    {0x7BF23692u, &SpaceDustEffect::Settings::fastSpeed},     {0xE26BA52Au, &SpaceDustEffect::Settings::slowLength},
    {0x006E0A20u, &SpaceDustEffect::Settings::fastLength},
};

// With nothing followed, the velocity stays zero and following stays false: Update then spawns
// nothing, while specks already in flight go on.
SpaceDustEffect::View CameraManagerView() {
    SpaceDustEffect::View v;
    v.camera = GetCameraRenderCamera(0);
    if (const GameObject* followed = GetChaseCameraObject(0)) {
        v.following = true;
        v.velocity = followed->GetVelocity();
    }
    return v;
}

SpaceDustEffect::ViewSource s_viewSource = &CameraManagerView;

// An instance inside the discarded span is forgotten without a delete, so Get returns null and the
// next CreateSpaceDustEffect builds a new one.
void DiscardLevelSpaceDust(const void* begin, const void* end) {
    if (LiesInSpan(s_manager, begin, end)) s_manager = nullptr;
}

void ResetView(bool make) {
    s_view.enabled = false;
    s_view.accumulator = 0.0f;
    // This can only bring the pool into use; taking it away is left to ResetParticles.
    if (make) s_view.hasParticles = true;
    if (!s_view.hasParticles) return;
    for (SpaceDustEffect::Particle& p : s_view.particles) p.life = -1.0f;
}

float Clamp01(float x) { return std::fmin(std::fmax(x, 0.0f), 1.0f); }

}  // namespace

void CreateSpaceDustEffect() {
    // The function static adds the hook on the first call only, however often the effect is
    // created again.
    static const bool s_hooked = MemHeapAddLevelDiscardHook(&DiscardLevelSpaceDust);
    (void)s_hooked;
    // An existing instance is kept, and a failed allocation leaves the pointer null, so callers of
    // Get must expect null.
    if (s_manager == nullptr) s_manager = new (std::nothrow) SpaceDustEffect;
}

void DestroySpaceDustEffect() {
    delete s_manager;
    s_manager = nullptr;
}

SpaceDustEffect* SpaceDustEffect::Get() { return s_manager; }

// Starts switched off; the enable property turns it on.
SpaceDustEffect::SpaceDustEffect() : OvEffect(3, kNameHash) { SetEnabled(false); }

void SpaceDustEffect::SetViewSource(ViewSource source) { s_viewSource = source != nullptr ? source : &CameraManagerView; }

SpaceDustEffect::Settings& SpaceDustEffect::GetSettings() { return s_settings; }

const SpaceDustEffect::Particle* SpaceDustEffect::GetParticles() { return s_view.hasParticles ? s_view.particles : nullptr; }

int SpaceDustEffect::CountLive() {
    int n = 0;
    if (s_view.hasParticles)
        for (const Particle& p : s_view.particles) n += p.life >= 0.0f ? 1 : 0;
    return n;
}

// Unlike ResetView this can drop the pool, after which GetParticles gives null and Update and
// Render return at once. The view ends up off in both cases.
void SpaceDustEffect::ResetParticles(bool make) {
    s_view.enabled = false;
    s_view.accumulator = 0.0f;
    s_view.hasParticles = make;
    if (make) ResetView(false);
}

void SpaceDustEffect::EnableForView(int32_t view) {
    // A view that is already on is left alone, so repeated calls do not wipe the specks in flight.
    if (view != 0 || s_view.enabled) return;
    ResetView(true);
    s_view.enabled = true;
}

void SpaceDustEffect::DisableForView(int32_t view) {
    if (view != 0 || !s_view.enabled) return;
    ResetView(false);
}

void SpaceDustEffect::SetActive(int32_t view, bool on) {
    if (on) EnableForView(view);
    else DisableForView(view);
}

bool SpaceDustEffect::IsEnabledForView(int32_t view) { return view == 0 && s_view.enabled; }

void SpaceDustEffect::SetProperty(ChunkCursor& scope) {
    PropertyRecord r;
    while (scope.HasMore()) {
        if (scope.ReadProperty(r) == nullptr) {
            scope.SkipChild();
            continue;
        }
        if (r.valueCount == 0) continue;
        if (r.nameHash == kPropTexture) {
            if (const char* text = r.GetText(0)) s_settings.texture = HashName(text);
            continue;
        }
        const float v = r.GetFloat(0);
        // A value that is not finite is dropped and the earlier setting stays.
        if (!std::isfinite(v)) continue;
        if (r.nameHash == kPropEnable) {
            // The cast cuts the fraction, so 0.5 counts as off and 1 as on.
            const bool on = static_cast<int64_t>(v) != 0;
            SetEnabled(on);
            ResetParticles(on);
            continue;
        }
        for (const SettingKey& k : kSettingKeys)
            if (k.key == r.nameHash) s_settings.*k.field = v;
    }
}

float SpaceDustEffect::StreakLength(float speed) {
    const Settings& s = s_settings;
    const float span = s.fastSpeed - s.slowSpeed;
    // With the default settings a speed of 115 gives t = 45 / 90 = 0.5 and a length of 4. Equal
    // slow and fast speeds would divide by zero, so they become a step instead.
    const float t = span != 0.0f ? Clamp01((speed - s.slowSpeed) / span) : (speed >= s.fastSpeed ? 1.0f : 0.0f);
    return s.slowLength * (1.0f - t) + s.fastLength * t;
}

void SpaceDustEffect::Update(float dt) {
    if (!s_view.enabled || !s_view.hasParticles) return;
    const View view = s_viewSource();
    if (view.camera == nullptr) return;
    const Matrix4& cam = view.camera->GetWorldMatrix();
    const Vector3 p = cam.Row(3), r1 = cam.Row(1), r2 = cam.Row(2);
    const Vector3 f = r2 * -1.0f;
    const Settings& s = s_settings;
    s_view.accumulator += dt;

    int freeIndex[kSpawnsPerUpdate];
    int freeCount = 0;
    int live = 0;
    for (int i = 0; i < kParticles; ++i) {
        Particle& q = s_view.particles[i];
        if (q.life >= 0.0f) {
            q.life -= dt;
            if (q.life >= 0.0f && Dot(q.position - p, f) < 0.0f) q.life = -1.0f;   // behind the camera
        }
        // A speck that ran out just above lands here too, so its slot can be filled again in this
        // same update. Noting at most 20 slots also caps the spawns.
        if (q.life < 0.0f) {
            if (freeCount < kSpawnsPerUpdate) freeIndex[freeCount++] = i;
            continue;
        }
        ++live;
        // Row 2 points backwards from the view, so adding it brings specks toward the camera.
        q.position = q.position + r2 * (s.driftSpeed * dt);
    }

    Vector3 d = f;
    float spacing = 99999.0f;
    const float speed2 = Dot(view.velocity, view.velocity);
    // The negated comparison also catches a NaN speed. Clearing the clock keeps a standstill from
    // saving up a burst of specks for the next start.
    if (!view.following || !(speed2 >= 0.0001f) || !std::isfinite(speed2)) {
        s_view.accumulator = 0.0f;
    } else {
        const float speed = std::sqrt(speed2);
        d = view.velocity * (1.0f / speed);
        // Time between two specks: at the defaults and a speed of 100 it is 70 * 0.03 / 100 =
        // 0.021.
        spacing = s.spacing * s.spacingFactor / speed;
    }
    if (!(spacing < s_view.accumulator) || !(static_cast<float>(live) < kLiveLimit) || freeCount == 0) return;
    const float ratio = s_view.accumulator / spacing;
    // A clock of 0.1 over 0.021 gives 4 specks, and 0.016 stays on the clock. Comparing before the
    // cast keeps a huge ratio from overflowing the int.
    const int n = ratio < static_cast<float>(freeCount) ? static_cast<int>(ratio) : freeCount;
    s_view.accumulator -= static_cast<float>(n) * spacing;

    Vector3 a = Cross(f, d);
    // When flight runs along the view axis the cross product vanishes, so the camera's row 1
    // serves as the plane's first axis.
    a = Dot(a, a) < 0.0001f ? r1 : Normalized(a);
    const Vector3 b = Normalized(Cross(a, d));
    const Vector3 origin = p + d * s.spawnDistance;
    for (int k = 0; k < n; ++k) {
        Particle& q = s_view.particles[freeIndex[k]];
        q.life = kParticleLifetime;
        const float x = RandomFloat(), y = RandomFloat();
        float u = s.spread * (1.0f - 2.0f * x), w = s.spread * (1.0f - 2.0f * y);
        // Only a speck inside the gap on both axes is pushed out, which keeps the middle of the
        // path clear: (10, -5) becomes (50, -45) with a gap of 40.
        if (std::fabs(u) < s.gap && std::fabs(w) < s.gap) {
            u = u < 0.0f ? u - s.gap : u + s.gap;
            w = w < 0.0f ? w - s.gap : w + s.gap;
        }
        q.position = origin + b * u + a * w;
        q.size = s.sizeMin + (s.sizeMax - s.sizeMin) * RandomFloat();
    }
}

void SpaceDustEffect::Render(uint32_t flags) {
    if ((flags & kReflectionFlag) != 0 || !s_view.enabled || !s_view.hasParticles) return;
    const View view = s_viewSource();
    // Draws only while the view's own camera is current, so passes through another camera show no
    // dust.
    if (view.camera == nullptr || GetCurrentCamera() != view.camera) return;
    const Matrix4& cam = view.camera->GetWorldMatrix();
    const Vector3 p = cam.Row(3), r2 = cam.Row(2);
    const Vector3 f = r2 * -1.0f;
    const Vector3 reach(300.0f, 300.0f, 300.0f);
    RedParticleRenderer::HintBounds(p - reach, p + reach);
    // The level's speck texture stays for every frame.
    if (RedParticleRenderer::BeginBatch(s_settings.texture, 0, 0) == nullptr) return;
    float speed = view.following ? std::sqrt(Dot(view.velocity, view.velocity)) : 0.0f;
    // Written negated so that a NaN speed also becomes 0.
    if (!(speed >= 0.01f)) speed = 0.0f;
    const float length = StreakLength(speed);
    const Vector3 xAxis(1.0f, 0.0f, 0.0f), yAxis(0.0f, 1.0f, 0.0f);
    for (const Particle& q : s_view.particles) {
        if (q.life < 0.0f) continue;
        // Specks fade as they come near: alpha is 255 from depth 80 outward, 128 at 65 and 1 at 50
        // or closer.
        const float k = Clamp01((Dot(q.position - p, f) - 50.0f) / 30.0f);
        const uint32_t alpha = static_cast<uint32_t>(std::fmin(std::fmax(1.0f + 254.0f * k, 0.0f), 255.0f));
        const uint32_t colour = (alpha << 24) | 0x00FFFFFFu;
        // Each streak is a start point and an end point lying `length` further from the camera
        // along the view axis. The first refused point ends the loop, leaving the remaining specks
        // undrawn this frame.
        if (!RedParticleRenderer::AddParticle(RedParticleRenderer::kBeamStart, q.position, colour, q.size * 0.5f, 0.0f,
                                              RedParticleRenderer::kWholeTexture, xAxis, yAxis) ||
            !RedParticleRenderer::AddParticle(RedParticleRenderer::kBeam, q.position - r2 * length, colour,
                                              q.size * 0.5f, 0.0f, RedParticleRenderer::kWholeTexture, xAxis, yAxis))
            break;
    }
}
