/*
 * Makes the data that light beams share and turns level records into beam classes. Each level load
 * fills the mesh tables, drops what an earlier load held, then takes a shader instance and one
 * index buffer with the cone's strip followed by the glow's. Unloading gives both back, and the
 * destructor uses the same release. CreateClass applies properties to a new beam as they come and
 * settles its placement after the last one.
 */
#include "Source/effects/LightBeamEffect.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "Graphics/PC/RenderDevice.h"
#include "Graphics/PC/ShaderFramework.h"
#include "Graphics/PC/pcRedIndexBuffer.h"
#include "Source/effects/EffectManagers.h"
#include "Source/effects/LightBeam.h"
#include "Source/effects/SunFlare.h"
#include "base/ChunkCursor.h"
#include "base/Log.h"
#include "base/MemHeap.h"
#include "base/PropertyRecord.h"
#include "base/SinCosTable.h"

namespace {

constexpr uint32_t kInstanceFlags = 0x10040u;
constexpr float kDegrees = 0.017453292f;

LightBeamEffect* s_manager = nullptr;

// Clears the pointer without deleting: the manager's memory goes with the discarded span, so Get
// must not return it afterwards.
void DiscardLevelBeamEffect(const void* begin, const void* end) {
    if (LiesInSpan(s_manager, begin, end)) s_manager = nullptr;
}

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// A length or radius from data: finite and not negative, else none.
bool Measure(float v) { return std::isfinite(v) && v >= 0.0f; }

// One value: both radii through `one`; two or more: each through `two`. Nothing when one is bad.
void Radii(LightBeam& beam, const PropertyRecord& r, void (LightBeam::*one)(float),
           void (LightBeam::*two)(float, float)) {
    // A single value stands for both; a pair such as 2, -1 is dropped whole and the beam keeps its
    // radii.
    const float a = r.GetFloat(0), b = r.valueCount > 1 ? r.GetFloat(1) : a;
    if (!Measure(a) || !Measure(b)) return;
    if (r.valueCount == 1) (beam.*one)(a);
    else (beam.*two)(a, b);
}

}  // namespace

void CreateLightBeamEffect() {
    static const bool s_hooked = MemHeapAddLevelDiscardHook(&DiscardLevelBeamEffect);
    (void)s_hooked;
    CreateEffectManagerOnce(s_manager);
}

void DestroyLightBeamEffect() {
    delete s_manager;
    s_manager = nullptr;
}

LightBeamEffect* LightBeamEffect::Get() { return s_manager; }

void LightBeamMesh::Build() {
    // Three strips in one list: vertices 3..8 with 0..2, then 3..8 with 9..15, then 9..15 with
    // 16..21. The repeated 3, 9 and 15 make empty triangles that join them.
    static constexpr uint16_t kCone[kConeIndices] = {8,  7,  2,  6,  1,  5,  0,  4,  3,  3,  9,  9,  3,
                                                     10, 4,  11, 5,  12, 6,  13, 7,  14, 8,  15, 15, 15,
                                                     21, 14, 20, 13, 19, 12, 18, 11, 17, 10, 16, 9};
    for (int i = 0; i < kConeIndices; ++i) coneIndices[i] = kCone[i];
    int k = 0;
    glowIndices[k++] = 1;
    glowIndices[k++] = 2;
    glowIndices[k++] = 0;
    // A fan round vertex 0 written as a strip: after 1, 2, 0 the values 3, 3, 4, 0 give triangles
    // 2-0-3 and 3-4-0, and the doubled 3 adds only empty ones.
    for (uint16_t i = 3; i <= 15; i += 2) {
        glowIndices[k++] = i;
        glowIndices[k++] = i;
        glowIndices[k++] = static_cast<uint16_t>(i + 1);
        glowIndices[k++] = 0;
    }
    // Closes the fan with 16-0-1; the loop's own first 1 repeats it, which crosses to the band
    // between 1..16 and 17..32 through empty triangles.
    glowIndices[k++] = 1;
    for (uint16_t i = 1; i <= 16; ++i) {
        glowIndices[k++] = i;
        glowIndices[k++] = static_cast<uint16_t>(i + 16);
    }
    // Returning to the first pair closes the band: 3 + 28 + 1 + 32 + 2 = 66 indices, exactly
    // kGlowIndices.
    glowIndices[k++] = 1;
    glowIndices[k++] = 17;
    for (int i = 0; i < 6; ++i) {
        // Gives -8/9, -5/9, -2/9 and their mirror images: i = 0 starts at -0.8333 and moves out to
        // -0.8889. None reaches 1 in size, so the root below needs no clamp.
        float b = (static_cast<float>(i) + 0.5f) / 3.0f - 1.0f;
        b += b < 0.001f ? -0.055555556f : 0.055555556f;
        capX[i] = b;
        capY[i] = std::sqrt(1.0f - b * b);
    }
    for (int j = 0; j < 6; ++j) {
        const float x = 0.4f * static_cast<float>(j) - 1.0f;
        // At both ends x is about 1 in size, and rounding could push 1 - x * x just below zero;
        // the clamp keeps the root from becoming NaN.
        nearRow[j] = std::sqrt(std::fmax(1.0f - x * x, 0.0f));
    }
    for (int i = 0; i < 7; ++i) {
        const float x = static_cast<float>(i) / 3.0f - 1.0f;
        farRow[i] = std::sqrt(std::fmax(1.0f - x * x, 0.0f));
    }
    constexpr float kStep = 3.14159265f / 8.0f;
    for (int i = 0; i < 16; ++i) {
        float s = 0.0f, c = 0.0f;
        FastSinCos(static_cast<float>(i) * kStep, &s, &c);
        innerRing[i] = Vector3(-s, c, 0.0f);
        // Half a step on, so each outer point lies midway in angle between two inner ones.
        FastSinCos((static_cast<float>(i) + 0.5f) * kStep, &s, &c);
        outerRing[i] = Vector3(-s, c, 0.0f);
    }
}

LightBeamEffect::LightBeamEffect() : OvEffect(3, kNameHash) {}

LightBeamEffect::~LightBeamEffect() { OnLevelUnloaded(); }

void LightBeamEffect::OnLevelLoaded() {
    mesh_.Build();
    meshBuilt_ = true;
    // Must precede taking the shader and buffer, or a second load without an unload would
    // overwrite the pointers and leak both.
    OnLevelUnloaded();
    draws_ = 0;
    format_ = GetShaderSupport() != 0 ? kPackedFormat : kFloatFormat;
    const uint32_t white = 0xFFFFFFFFu, black = 0xFF000000u;
    shader_ = CreateShaderInstance(kNameHash, format_, nullptr, 0, kInstanceFlags, &white, &black, 32.0f);
    // Every strip's indices are the mesh's: written once, each draw takes a vertex range over them.
    if (GetD3DDevice() == nullptr) return;
    constexpr uint32_t kIndices = LightBeamMesh::kConeIndices + LightBeamMesh::kGlowIndices;
    indices_ = AcquireIndexBuffer(kIndices, true, true);
    uint16_t* at = indices_ != nullptr ? indices_->Lock(kIndices, &firstIndex_) : nullptr;
    // A buffer that cannot be filled is given back, so a non-null indices_ holds both lists.
    if (at == nullptr) {
        if (indices_ != nullptr) indices_->Release();
        indices_ = nullptr;
        return;
    }
    std::copy(mesh_.coneIndices, mesh_.coneIndices + LightBeamMesh::kConeIndices, at);
    std::copy(mesh_.glowIndices, mesh_.glowIndices + LightBeamMesh::kGlowIndices, at + LightBeamMesh::kConeIndices);
    indices_->Unlock();
}

void LightBeamEffect::OnLevelUnloaded() {
    ReleaseShaderInstance(shader_);
    shader_ = nullptr;
    if (indices_ != nullptr) indices_->Release();
    indices_ = nullptr;
    lastDraw_.vertexCount = 0;
}

OvEffectClass* LightBeamEffect::CreateClass(ChunkCursor& scope) {
    auto* beam = new (std::nothrow) LightBeam;
    if (beam == nullptr) return nullptr;
    Vector3 origin(0.0f, 0.0f, 0.0f), end(0.0f, 0.0f, 0.0f);
    bool hasEnd = false, aimed = false;
    PropertyRecord r;
    while (scope.HasMore()) {
        if (scope.ReadProperty(r) == nullptr) {
            // Steps over an entry that is not a property, so the loop moves on.
            scope.SkipChild();
            continue;
        }
        if (r.valueCount == 0) continue;
        const float v = r.GetFloat(0);
        const Vector3 p(v, r.valueCount > 1 ? r.GetFloat(1) : 0.0f, r.valueCount > 2 ? r.GetFloat(2) : 0.0f);
        switch (r.nameHash) {
        case kPositionKey:
            if (r.valueCount < 3 || !Finite(p)) break;
            beam->SetOrigin(p);
            origin = p;
            break;
        case kDirectionKey:
            if (r.valueCount < 3 || !Finite(p)) break;
            beam->SetDirection(p);
            aimed = true;
            break;
        case kLengthKey:
            if (!Measure(v)) break;
            beam->SetLength(v);
            // A length of 0 does not count as aiming: with only a position beside it, the beam
            // still becomes a point.
            aimed = aimed || v > 0.0f;
            break;
        case kEndPointKey:
            if (r.valueCount < 3 || !Finite(p)) break;
            // Held until the loop ends, because the position may come later in the record.
            end = p;
            hasEnd = true;
            break;
        case kColorKey:
            beam->SetColor(ReadColorValues(r, 0));
            break;
        case kSourceRadiusKey:
            Radii(*beam, r, &LightBeam::SetSourceRadius, &LightBeam::SetSourceRadii);
            break;
        case kEndRadiusKey:
            Radii(*beam, r, &LightBeam::SetEndRadius, &LightBeam::SetEndRadii);
            break;
        case kTailKey:
            if (Measure(v)) beam->SetTail(v);
            break;
        case kEndFactorKey:
            if (std::isfinite(v)) beam->SetEndFactor(v);
            break;
        case kRangeKey:
            if (std::isfinite(v)) beam->SetRangeSquared(v * v);
            break;
        case kIntensityKey:
            if (std::isfinite(v)) beam->SetIntensity(v);
            break;
        case kBrightnessKey:
            if (std::isfinite(v)) beam->SetBeamBrightness(v);
            break;
        case kFlareConeKey:
            // The record gives degrees: 60 is stored as a cosine of about 0.5.
            if (std::isfinite(v)) beam->SetFlareConeCosine(FastCos(v * kDegrees));
            break;
        default:
            break;
        }
    }
    // An end point overrides any direction and length read, measured from the origin, which stays
    // at zero when no valid position came. Without an end point, an aimed beam keeps what the loop
    // set.
    if (hasEnd) beam->SetFromTo(origin, end);
    else if (!aimed) beam->SetPoint(origin);
    SK_LOG(LOG_INFORM, "light beam class: length %.2f, end radius %.2f", static_cast<double>(beam->GetLength()),
           static_cast<double>(beam->GetEndRadius(0)));
    return beam;
}
