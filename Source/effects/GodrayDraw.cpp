// GodrayManager's render half: clipping the rays to the current camera, their
// fades, and the frame's one strip of camera-facing shaft ribbons.
#include <algorithm>
#include <cmath>

#include "Graphics/PC/DrawQueues.h"
#include "Graphics/PC/RenderDevice.h"
#include "Graphics/PC/ShaderFramework.h"
#include "Graphics/PC/pcRedPrimitive.h"
#include "Graphics/PC/shaders/pcParticleShader.h"
#include "Graphics/scene/RedCamera.h"
#include "Source/effects/GodrayManager.h"
#include "Source/effects/WeatherVerticesLocal.h"

namespace {

constexpr uint32_t kParticleShader = 0x8A8743BFu;
static_assert(kParticleShader == HashName("particle"));
using weather_detail::PackedSprite;
using weather_detail::PlainSprite;
using weather_detail::Put;
constexpr uint32_t kPackedFormat = weather_detail::kSpritePackedLayout, kFloatFormat = weather_detail::kSpritePlainLayout;
constexpr uint32_t kInstanceFlags = 0x10044u;
constexpr uint32_t kSubmitFlags = 0x1000010u;
// Index order for one shaft's 12 vertices, which lie in rows of 2, 4, 4 and 2 from start to end.
// The doubled 2 and 9 make empty triangles that turn the strip from the start cap into the body
// and from the body into the end cap.
constexpr uint16_t kStrip[20] = {5, 1, 4, 0, 3, 2, 2, 6, 3, 7, 4, 8, 5, 9, 9, 8, 11, 7, 10, 6};
// Shafts whose vertices and indices stay within 16-bit counts.
constexpr uint32_t kMaxFrameShafts = 65535u / GodrayManager::kIndicesPerShaft;

float Wrapped(float v) { return v - static_cast<float>(static_cast<int>(std::clamp(v + 8.0f, -1e6f, 1e6f))); }

}  // namespace

void GodrayManager::CreateShader() {
    // Runs on level load and again after each property scope, so the previous instance has to go
    // first.
    ReleaseShader();
    const uint32_t texture = settings_.texture, white = 0xFFFFFFFFu, black = 0xFF000000u;
    shader_ = CreateShaderInstance(kParticleShader, GetShaderSupport() != 0 ? kPackedFormat : kFloatFormat, &texture, 1,
                                   kInstanceFlags, &white, &black, 32.0f);
}

void GodrayManager::ReleaseShader() {
    ReleaseShaderInstance(shader_);
    shader_ = nullptr;
}

void GodrayManager::Render(uint32_t flags) {
    lastVertices_ = lastIndices_ = 0;
    if (raySetCount_ == 0) return;
    const RedCamera* camera = GetCurrentCamera();
    if (camera == nullptr) return;
    float n = 0.0f, far = 0.0f, w = 0.0f, h = 0.0f;
    camera->GetViewVolume(&n, &far, &w, &h);
    const Matrix4& m = camera->GetWorldMatrix();
    cameraBack_ = m.Row(2);
    cameraPosition_ = m.Row(3);
    // Share of the ray direction along the view, which looks down minus cameraBack_. Below zero
    // the light runs toward the camera, so a ray's end is nearer than its start, and ClipRaySet
    // picks its case by that.
    const float b = -Dot(direction_, cameraBack_);
    towardCamera_ = b < 0.0f;
    // A point P is beyond the near plane when -Dot(P, cameraBack_) is at least this, which saves
    // subtracting the camera position for each point.
    nearOffset_ = n - Dot(cameraPosition_, cameraBack_);
    bool any = false;
    for (uint32_t i = 0; i < raySetCount_; ++i) {
        GodrayRaySet& set = raySets_[i];
        // Restarted from the fade-in on every call, because the clipping and the loop below
        // multiply their factors into it.
        set.intensity = set.fadeIn;
        if (ClipRaySet(set)) {
            // Tells the next Update that the ray is still in view; a set whose count is still 0
            // there loses its slot.
            ++set.seen;
            any = true;
        }
    }
    if (!any) return;
    const Vector3 across = Cross(direction_, cameraBack_);
    // Looking straight along the light leaves no sideways direction, so any unit vector will do;
    // endOn is then close to 0 and the rays fade out anyway.
    side_ = Dot(across, across) > 1e-12f ? Normalized(across) : Vector3(1.0f, 0.0f, 0.0f);
    // The part of the camera's back axis at right angles to the light, used below to measure how
    // far in front of the camera a ray runs.
    const Vector3 facing = Cross(side_, direction_);
    // Fades rays seen end on, where flat ribbons would show: b of 0.5 still leaves 0.94, b of 1
    // leaves 0.
    const float b2 = b * b, endOn = 1.0f - b2 * b2;
    for (uint32_t i = 0; i < raySetCount_; ++i) {
        GodrayRaySet& set = raySets_[i];
        float j = Dot(cameraPosition_ - set.segmentStart, facing);
        const float radius = set.source->radius;
        // Fades a ray as the camera comes within one radius of it: at distance 1 with radius 4 the
        // factor is 0.25, and once the ray is level with the camera or behind it the factor is 0.
        // A radius of 0 never reaches the division.
        if (!(j > 0.0f)) j = 0.0f;
        else j = j < radius ? j / radius : 1.0f;
        set.intensity = j * endOn * set.intensity;
    }
    heading_ = std::atan2(-cameraBack_.x, -cameraBack_.z);
    DrawGodrays(flags);
}

// Cuts the ray at the near plane and applies the distance fade. The farther end decides whether
// anything is in front of the plane, the nearer end gives the distance. On false the intensity is
// 0, so the set is skipped in drawing.
bool GodrayManager::ClipRaySet(GodrayRaySet& set) {
    const GodraySource& s = *set.source;
    const Vector3 &P = s.position, &E = s.end;
    const float length = s.rayLength, o = nearOffset_;
    const float max2 = settings_.maxDistance * settings_.maxDistance;
    float a = 0.0f;
    if (towardCamera_) {
        const float b = -Dot(P, cameraBack_);
        const Vector3 toEnd = E - cameraPosition_;
        a = Dot(toEnd, toEnd);
        if (o > b || a > max2) {
            set.intensity = 0.0f;
            return false;
        }
        set.segmentStart = P;
        const float f = -Dot(E, cameraBack_);
        if (o > f) {
            // k is the part of the ray in front of the plane, counted from the start. With depths
            // 30 and -10 and the plane at 0 it is 30 / 40 = 0.75, so a ray 40 long shows 30. The
            // divisor cannot be 0, since o lies above f and not above b.
            const float k = (b - o) / (b - f);
            set.segmentEnd = P + (E - P) * k;
            set.visibleLength = length * k;
        } else {
            set.segmentEnd = E;
            set.visibleLength = length;
        }
        set.startClipped = 0;
    } else {
        const float b = -Dot(E, cameraBack_);
        const Vector3 toStart = P - cameraPosition_;
        a = Dot(toStart, toStart);
        if (o > b || a > max2) {
            set.intensity = 0.0f;
            return false;
        }
        set.segmentEnd = E;
        const float f = -Dot(P, cameraBack_);
        if (o > f) {
            // Here k is the part cut off at the start: depths -10 and 30 with the plane at 0 give
            // 0.25. startClipped lets DrawGodrays shift the texture by the lost length.
            const float k = (f - o) / (f - b);
            set.segmentStart = P + (E - P) * k;
            set.startClipped = 1;
            set.visibleLength = (1.0f - k) * length;
        } else {
            set.segmentStart = P;
            set.visibleLength = length;
            set.startClipped = 0;
        }
    }
    const float full2 = settings_.fullDistance * settings_.fullDistance;
    // The fade is linear in squared distance: with full distance 20 and maximum 40, a squared
    // distance of 1000 gives (1600 - 1000) / 1200 = 0.5. The second test avoids a zero or negative
    // divisor.
    if (a > full2 && max2 > full2) set.intensity *= (max2 - a) / (max2 - full2);
    return true;
}

void GodrayManager::DrawGodrays(uint32_t flags) {
    lastVertices_ = lastIndices_ = 0;
    if ((flags & kReflectionPass) != 0 || vertices_ == nullptr || indices_ == nullptr) return;
    // The rays of this frame: in array order while their shafts fit 16-bit counts (the rest wait a frame).
    uint32_t shafts = 0, rays = 0;
    // The writing loop below stops at the same ray and skips the same zero intensities, so V and T
    // match exactly what it writes. Change both loops together.
    for (; rays < raySetCount_; ++rays) {
        const GodrayRaySet& set = raySets_[rays];
        if (!(set.intensity > 0.0f)) continue;
        if (shafts + set.shaftCount > kMaxFrameShafts) break;
        shafts += set.shaftCount;
    }
    const uint32_t V = kVerticesPerShaft * shafts, T = kIndicesPerShaft * shafts;
    if (T < 3) return;

    // Scales texture coordinates so that a ray of full length spans 8: scaleAlong 0.05 and
    // rayLength 80 span 4, so h is 2. The shader gets 1 / h to undo it. A zero scale or length
    // gives infinity here, which becomes 0.
    const float h0 = 8.0f / (settings_.scaleAlong * settings_.rayLength);
    const float h = std::isfinite(h0) ? h0 : 0.0f;
    const float scaleAlong = settings_.scaleAlong, scaleAcross = settings_.scaleAcross;
    uint32_t v = 0, k = 0;
    for (uint32_t r = 0; r < rays; ++r) {
        const GodrayRaySet& set = raySets_[r];
        if (!(set.intensity > 0.0f)) continue;
        const GodraySource& s = *set.source;
        const float visible = set.visibleLength;
        // Length of the fading cap at each end, at most a third of the visible ray so the two caps
        // do not cross. Radius 4 with 30 visible gives 2.
        const float c = std::min(s.radius * 0.5f, visible * 0.33f);
        const float capRatio = (visible * 0.33f) / (s.radius * 0.5f);
        // Dims a ray too short for full caps: radius 4 with 3 visible gives 0.99 / 2, about 0.5. A
        // ray cut down by the near plane therefore fades instead of vanishing at once.
        const float dim = capRatio < 1.0f ? std::max(capRatio, 0.0f) : 1.0f;
        const Vector3 startCap = set.segmentStart + direction_ * c, endCap = set.segmentEnd - direction_ * c;
        // Length lost at the start, in texture units. Without it the pattern would slide along the
        // ray as the near plane moves the cut.
        const float g = set.startClipped != 0 ? (s.rayLength - visible) * scaleAlong : 0.0f;
        const uint32_t rgb = s.colour & 0x00FFFFFFu;
        for (uint32_t i = 0; i < set.shaftCount; ++i) {
            const GodrayShaft& shaft = set.shafts[i];
            // The ribbons face the camera, so only the sideways part of the shaft's place on the
            // disc counts.
            const float wOffset = shaft.discX * side_.x + shaft.discZ * side_.z;
            const Vector3 lateral = side_ * wOffset;
            // Turning the view slides the texture across, faster on wider shafts. baseWidth is
            // used because width changes with the shaft's age and would make the texture slide by
            // itself.
            const float A = Wrapped(shaft.baseWidth * heading_ * 0.5f * scaleAcross + shaft.phaseAcross +
                                    scaleAcross * wOffset);
            const float B = scaleAcross * shaft.width;
            const float Q = Wrapped(shaft.phaseAlong + g);
            const float alpha = std::clamp(shaft.intensity * set.intensity * dim * 255.0f, 0.0f, 255.0f);
            // Opacity comes from the intensities, not from the top byte of the source's colour.
            // Edge vertices keep the colour with alpha 0, so the ribbon fades toward its rim
            // without changing hue.
            const uint32_t core = static_cast<uint32_t>(alpha) << 24 | rgb, edge = rgb;
            const Vector3 half = side_ * (shaft.width * 0.5f), full = side_ * shaft.width;
            const float alongCap = Q + c * scaleAlong, alongEnd = Q + (visible - c) * scaleAlong;
            const float alongLast = Q + visible * scaleAlong;
            const Vertex shaftVertices[12] = {
                {set.segmentStart + lateral - half, edge, Q, A + B * 0.5f},
                {set.segmentStart + lateral + half, edge, Q, A - B * 0.5f},
                {startCap + lateral - full, edge, alongCap, A + B},
                {startCap + lateral - half, core, alongCap, A + B * 0.5f},
                {startCap + lateral + half, core, alongCap, A - B * 0.5f},
                {startCap + lateral + full, edge, alongCap, A - B},
                {endCap + lateral - full, edge, alongEnd, A + B},
                {endCap + lateral - half, core, alongEnd, A + B * 0.5f},
                {endCap + lateral + half, core, alongEnd, A - B * 0.5f},
                {endCap + lateral + full, edge, alongEnd, A - B},
                {set.segmentEnd + lateral - half, edge, alongLast, A + B * 0.5f},
                {set.segmentEnd + lateral + half, edge, alongLast, A - B * 0.5f},
            };
            const auto first = static_cast<uint16_t>(v);
            // Repeating the last index and the next shaft's first one joins two shafts with empty
            // triangles. The pair keeps the index count even, so the winding of the next shaft
            // does not flip.
            if (k > 0) {
                indices_[k] = indices_[k - 1];
                indices_[k + 1] = static_cast<uint16_t>(first + 5);
                k += 2;
            }
            for (uint16_t index : kStrip) indices_[k++] = static_cast<uint16_t>(first + index);
            for (const Vertex& sv : shaftVertices) {
                Vertex& out = vertices_[v++];
                out = sv;
                out.along *= h;
                out.across *= h;
            }
        }
    }
    lastVertices_ = V;
    // The first shaft has no joining pair: three shafts take 20 + 22 + 22 = 64 indices, two less
    // than T.
    lastIndices_ = T - 2;

    const bool packed = GetShaderSupport() != 0;
    pcRedPrimitive* primitive =
        pcRedPrimitive::Create(D3DPT_TRIANGLESTRIP, packed ? kPackedFormat : kFloatFormat,
                               packed ? sizeof(PackedSprite) : sizeof(PlainSprite), V, T - 2, false);
    if (primitive == nullptr) return;
    // A drawn ray has its nearer end within maxDistance and is at most rayLength long, so this box
    // around the camera holds its axis. It serves both as the packing range and as the primitive's
    // bounds.
    const float reach = settings_.maxDistance + settings_.rayLength;
    const float box[6] = {cameraPosition_.x - reach, cameraPosition_.y - reach, cameraPosition_.z - reach,
                          cameraPosition_.x + reach, cameraPosition_.y + reach, cameraPosition_.z + reach};
    if (packed) SetQuantizationBox(box);
    for (int a = 0; a < 3; ++a) {
        primitive->boundsMin_[a] = box[a];
        primitive->boundsMax_[a] = box[3 + a];
    }
    uint16_t* indexMemory = primitive->LockIndices();
    void* vertexMemory = primitive->LockVertices();
    // Either lock can fail alone, so the one that succeeded is undone before the primitive is
    // released.
    if (vertexMemory == nullptr || indexMemory == nullptr) {
        if (indexMemory != nullptr) primitive->UnlockIndices();
        if (vertexMemory != nullptr) primitive->UnlockVertices();
        primitive->Release();
        return;
    }
    std::copy(indices_, indices_ + (T - 2), indexMemory);
    for (uint32_t i = 0; i < V; ++i) {
        const Vertex& sv = vertices_[i];
        if (packed) Put(static_cast<PackedSprite*>(vertexMemory)[i], sv.position, sv.colour, sv.along, sv.across);
        else Put(static_cast<PlainSprite*>(vertexMemory)[i], sv.position, sv.colour, sv.along, sv.across);
    }
    primitive->UnlockIndices();
    primitive->UnlockVertices();
    if (shader_ != nullptr) {
        // The shader is held by its base type, so the type hash is checked before the cast.
        if (shader_->GetTypeHash() == pcParticleShader::TypeHash())
            static_cast<pcParticleShader*>(shader_)->sizeScale_ = h != 0.0f ? 1.0f / h : 0.0f;
        MakeRoomForDraw(shader_, lightColour_, kSubmitFlags);   // a full queue is drawn first
        SubmitPrimitive(primitive, shader_, GetIdentityMatrix(), lightColour_, kSubmitFlags, nullptr, 0, nullptr);
    }
    primitive->Release();
}
