// DrawLightBeam: one beam for the current view, a flat camera-facing cone
// strip along the beam or, without a length, a round camera-facing glow; the
// beam's source flare takes its colour and size from the viewing angle.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "Graphics/PC/DrawQueues.h"
#include "Graphics/PC/RenderDevice.h"
#include "Graphics/PC/pcRedIndexBuffer.h"
#include "Graphics/PC/pcRedPrimitive.h"
#include "Graphics/PC/pcRedVertexBuffer.h"
#include "Graphics/scene/RedCamera.h"
#include "Graphics/scene/RenderViews.h"
#include "Source/effects/LightBeam.h"
#include "Source/effects/LightBeamEffect.h"
#include "Source/effects/WeatherVerticesLocal.h"

namespace {

using weather_detail::PackedStreak;
using weather_detail::PlainStreak;
using weather_detail::Put;
using Vertex = LightBeamDrawRecord::Vertex;
// Submit copies the record's vertices with one memcpy when the format isn't packed, which needs
// the same size and colour offset.
static_assert(sizeof(Vertex) == sizeof(PlainStreak) && offsetof(Vertex, colour) == offsetof(PlainStreak, colour),
              "a record's vertices are the float layout's");

constexpr float kFullRangeShare = 0.80999994f;   // 0.9 squared
constexpr float kRangeFadeScale = 5.2631564f;    // 1 / (1 - 0.81)
constexpr float kLeastStrength = 0.0019607844f;  // half of one 8-bit step

// Round half up, held to a byte.
uint32_t RoundedByte(float v) {
    // 127.5 gives 128; a negative value or a NaN gives 0.
    const float r = std::floor(v + 0.5f);
    return r > 0.0f ? (r < 255.0f ? static_cast<uint32_t>(r) : 255u) : 0u;
}

// Truncated, held to a byte.
uint32_t TruncatedByte(float v) { return v > 0.0f ? (v < 255.0f ? static_cast<uint32_t>(v) : 255u) : 0u; }

// The alpha must already be held to 255: higher bits are shifted out, so 256 would give 0.
uint32_t WithAlpha(uint32_t argb, uint32_t alpha) { return (argb & 0x00FFFFFFu) | alpha << 24; }

float Larger(float a, float b) { return a > b ? a : b; }

// A strip over the effect's static indices (from `firstIndex`) and a new vertex range; without them, indices of
// its own too.
pcRedPrimitive* MakeStrip(const LightBeamEffect& effect, uint32_t vertexCount, uint32_t stride, const uint16_t* indices,
                          int indexCount, uint32_t firstIndex) {
    const auto count = static_cast<uint32_t>(indexCount);
    pcRedIndexBuffer* shared = effect.GetIndices();
    // Without shared indices the strip gets its own, copied from the same table. On either path
    // the caller owns the returned strip and releases it.
    if (shared == nullptr) {
        pcRedPrimitive* strip =
            pcRedPrimitive::Create(D3DPT_TRIANGLESTRIP, effect.GetFormat(), stride, vertexCount, count, true);
        uint16_t* at = strip != nullptr ? strip->LockIndices() : nullptr;
        // Covers both a failed creation and a failed lock; only the latter has a strip to release.
        if (at == nullptr) {
            if (strip != nullptr) strip->Release();
            return nullptr;
        }
        std::copy(indices, indices + indexCount, at);
        strip->UnlockIndices();
        return strip;
    }
    pcRedVertexBuffer* vertices = AcquireVertexBuffer(vertexCount, stride, false, true);
    if (vertices == nullptr) return nullptr;
    pcRedPrimitive* strip =
        pcRedPrimitive::CreateOnBuffers(D3DPT_TRIANGLESTRIP, PrimitiveCountFor(D3DPT_TRIANGLESTRIP, count),
                                        effect.GetFormat(), vertexCount, 0, vertices, firstIndex, shared);
    vertices->Release();   // the strip holds its own reference
    // CreateOnBuffers was given a primitive count, so the index count is stored separately.
    if (strip != nullptr) strip->indexCount_ = count;
    return strip;
}

// The vertices into a new strip primitive, drawn at `matrix` with the effect's shader.
void Submit(LightBeamEffect& effect, LightBeamDrawRecord& rec, const uint16_t* indices, int indexCount,
            uint32_t firstIndex, uint32_t flags) {
    const bool packed = effect.GetFormat() == LightBeamEffect::kPackedFormat;
    const auto vertexCount = static_cast<uint32_t>(rec.vertexCount);
    pcRedPrimitive* strip = MakeStrip(effect, vertexCount, packed ? sizeof(PackedStreak) : sizeof(PlainStreak),
                                      indices, indexCount, firstIndex);
    if (strip == nullptr) return;
    for (int a = 0; a < 3; ++a) {
        strip->boundsMin_[a] = rec.box[a];
        strip->boundsMax_[a] = rec.box[3 + a];
    }
    // Must come before the Put calls below, which pack the positions.
    if (packed) SetQuantizationBox(rec.box);
    void* vertexMemory = strip->LockVertices();
    // A failed lock submits and counts nothing, but still reaches the release at the end.
    if (vertexMemory != nullptr) {
        if (packed) {
            for (uint32_t i = 0; i < vertexCount; ++i)
                Put(static_cast<PackedStreak*>(vertexMemory)[i], rec.vertices[i].position, rec.vertices[i].colour);
        } else {
            std::memcpy(vertexMemory, rec.vertices, sizeof(PlainStreak) * vertexCount);   // the same layout
        }
        strip->UnlockVertices();
        if (effect.GetShader() != nullptr) {
            // A full queue draws what it holds first: further beams go into the next batch, none is dropped.
            MakeRoomForDraw(effect.GetShader(), 0xFFFFFFFFu, flags);
            SubmitPrimitive(strip, effect.GetShader(), &rec.matrix, 0xFFFFFFFFu, flags, nullptr, 0, nullptr);
            effect.CountDraw();
        }
    }
    strip->Release();
}

}  // namespace

void DrawLightBeam(LightBeamEffect* effect, LightBeam* beam, uint32_t renderFlags) {
    if (effect == nullptr || beam == nullptr || !effect->HasMesh()) return;
    LightBeamDrawRecord& rec = effect->LastDraw();
    // Cleared ahead of the tests below, so a culled beam leaves a count of 0 and not the previous
    // beam's vertices.
    rec.vertexCount = 0;
    const RedCamera* camera = GetCurrentCamera();
    if (camera == nullptr) return;
    // 1. Not drawn without alpha or in a hidden view.
    const uint32_t colour = beam->GetColor();
    const float alpha = static_cast<float>(colour >> 24);
    if (alpha == 0.0f || beam->IsHiddenInView(GetCurrentViewIndex())) return;
    // 2. The range.
    const Matrix4& world = beam->GetWorldMatrix();
    const Vector3 c = Transform(beam->GetOrigin(), world);
    const Vector3 eye = camera->GetPosition();
    const Vector3 toCentre = c - eye;
    const float d2 = Dot(toCentre, toCentre);
    const float range2 = beam->GetRangeSquared();
    // Both sides are squared, so a range of 10 is held as 100 and needs no root; 0 means no limit.
    if (range2 > 0.0f && d2 >= range2) return;
    // 3. Culling against the view volume.
    const Vector3 v = Transform(c, camera->GetViewMatrix());
    float n = 0.0f, f = 0.0f, W = 0.0f, H = 0.0f;
    camera->GetViewVolume(&n, &f, &W, &H);
    const float L = beam->GetLength(), tail = beam->GetTail();
    const float endX = beam->GetEndRadius(0);
    float u = 0.0f;
    if (L > 0.0f) {
        const float T = tail + L, E = 2.0f * Larger(beam->GetEndRadius(0), beam->GetEndRadius(1));
        // Bounds the beam's reach from its source, just above sqrt(T * T + E * E) without a root.
        // It divides by the larger of the two: T = 11 and E = 2 give 4 / 22 + 11 = 11.18.
        u = T > E || !(E > 0.0f) ? E * E / (2.0f * T) + T : T * T / (2.0f * E) + E;
        if (!(n < u - v.z)) return;
    } else {
        if (!(n < -v.z)) return;
        u = endX + tail;
    }
    // The camera looks down -z, and W and H are the full view sizes at distance n. With n = 1, W =
    // 2 and the source 10 ahead, the beam is dropped once |v.x| - u exceeds 10.
    if (!(-v.z - u < f) || (std::fabs(v.x) - u) * n * 2.0f > -(v.z * W) || (std::fabs(v.y) - u) * n * 2.0f > -(v.z * H))
        return;
    const float intensity = beam->GetIntensity(), brightness = beam->GetBeamBrightness();
    const float endFactor = beam->GetEndFactor();
    LensFlare& flare = beam->GetFlare();
    const LightBeamMesh& mesh = effect->GetMesh();

    if (!(L > 0.0f)) {
        // 10. The glow, facing the camera.
        const float Dn = -v.z - u, Rg = endX + tail;
        float fade = 1.0f;
        // Fades the glow as the camera closes in. With endX 1 and tail 1, Rg is 2: at 3.5 ahead Dn
        // is 1.5 and the fade 0.5. Past the return, Rg > Dn >= endX, so the divisor is positive.
        if (Rg > Dn) {
            if (endX > Dn) return;
            fade = (Dn - endX) / (Rg - endX);
        }
        // The flare is scaled by intensity and the glow by brightness. The flare is set first, so
        // it is up to date even when the glow is too faint to draw.
        flare.SetColor(WithAlpha(colour, RoundedByte(alpha * fade * intensity)));
        flare.SetSize(beam->GetSourceRadius(0));
        const uint32_t A = RoundedByte(brightness * alpha * fade);
        if (A == 0) return;
        // Taking the camera's axes turns the glow to face it; only the position is replaced.
        rec.matrix = camera->GetWorldMatrix();
        rec.matrix.Row(3) = c;
        rec.matrix.m[3][3] = 1.0f;
        const float reach = 1.01f * Rg;
        const float box[6] = {-reach, -reach, -reach, reach, reach, reach};
        std::copy(box, box + 6, rec.box);
        const uint32_t rgb = colour & 0x00FFFFFFu;
        // The centre and inner ring sit endX towards the camera, and the outer ring lies at depth
        // 0 with alpha 0, so the edge melts away: 1 + 16 + 16 = 33 vertices.
        rec.vertices[0] = {Vector3(0.0f, 0.0f, endX), WithAlpha(rgb, A)};
        const uint32_t ringColour = WithAlpha(rgb, TruncatedByte(static_cast<float>(A) * endFactor));
        for (int i = 0; i < 16; ++i) {
            rec.vertices[1 + i] = {mesh.innerRing[i] * endX + Vector3(0.0f, 0.0f, endX), ringColour};
            rec.vertices[17 + i] = {mesh.outerRing[i] * Rg, rgb};
        }
        rec.vertexCount = LightBeamMesh::kGlowVertices;
        Submit(*effect, rec, mesh.glowIndices, LightBeamMesh::kGlowIndices, effect->FirstIndex(false), renderFlags);
        return;
    }

    // 5. The frame: the side axis across the beam as the camera sees it.
    const Vector3 d = beam->GetDirection();
    // Turned by the world axes without translation and not normalised, so a direction of length 2
    // draws the cone twice as long.
    const Vector3 B = world.Row(0) * d.x + world.Row(1) * d.y + world.Row(2) * d.z;
    if (!(Dot(B, B) > 0.0f)) return;
    // Perpendicular to both the sight line and the beam, so the flat strip shows its full width to
    // the camera.
    const Vector3 across = Cross(toCentre, B);
    Vector3 S;
    if (Dot(across, across) > 1e-20f) {
        S = Normalized(across);
    } else {   // the camera on the beam's axis: any side across it
        // If the beam also runs along z this product vanishes, and the x axis serves instead.
        const Vector3 alt = Cross(Vector3(0.0f, 0.0f, 1.0f), B);
        S = Normalized(Dot(alt, alt) > 1e-20f ? alt : Cross(Vector3(1.0f, 0.0f, 0.0f), B));
    }
    rec.matrix = Matrix4::Identity();
    // Vertices can then be written with x across the beam, y along it and the source at 0.
    rec.matrix.Row(0) = S;
    rec.matrix.Row(1) = B;
    rec.matrix.Row(2) = Cross(B, S);
    rec.matrix.Row(3) = c;
    rec.matrix.m[3][3] = 1.0f;
    // 6. Radii as seen across the beam.
    float F = beam->GetSourceRadius(0), R = beam->GetEndRadius(0);
    const float Ux = std::fabs(Dot(S, world.Row(0))), Uz = std::fabs(Dot(S, world.Row(2)));
    // Unequal radii belong to the world matrix's x and z axes. For 2 and 1 with unit axes, a side
    // axis along x gives 2 and one along z gives 1.
    const auto apparent = [Ux, Uz](float x, float z) { return std::sqrt(z * z * Uz * Uz + x * x * Ux * Ux); };
    if (beam->GetSourceRadius(0) != beam->GetSourceRadius(1)) F = apparent(beam->GetSourceRadius(0), beam->GetSourceRadius(1));
    if (beam->GetEndRadius(0) != beam->GetEndRadius(1)) R = apparent(beam->GetEndRadius(0), beam->GetEndRadius(1));
    // 7. The viewing geometry.
    const float a = Dot(B, eye - c);
    const float t = a / L;
    // Squared distance of the camera from the beam's axis, for a unit direction: d2 = 25 and a = 3
    // give 16. Held at 0 because rounding could make it negative and spoil the root below.
    const float h2 = std::fmax(d2 - a * a, 0.0f);
    const float D = std::sqrt(d2);
    const float p = std::sqrt(h2) - n;
    // Cosine of the angle between the beam and the line to the camera: a = 3 and D = 5 give 0.6.
    // Within F of the source, dividing by F keeps it small.
    const float w = F < D ? a / D : a / F;
    // Half-width of the cone level with the camera: F = 1, R = 3 and t = 0.5 give 2. Behind the
    // source, or in a narrowing beam, it stays F.
    const float N = a <= 0.0f || F > R ? F : F + (R - F) * t;
    // 8. The source flare.
    float size = F * 0.5f;
    uint32_t flareAlpha = 0;
    if (w > 0.0f && intensity > 0.0f) {
        float K = beam->GetFlareConeCosine();
        const float Z = K > 0.5f ? K * 0.5f : 0.0f;
        // The floor keeps K above Z, so the division by K - Z below is never by zero.
        K = Larger(K, 0.1f);
        if (w > Z) {
            float s = 0.0f;
            // Two parabolas meet at 0.5 where w equals K. With K = 0.5, w = 0.25 gives 0.125 and w
            // = 0.75 gives 0.875.
            if (w <= K) {
                const float q = (w - Z) / (K - Z);
                s = q * q * 0.5f;
            } else {
                const float q = (1.0f - w) / (1.0f - K);
                s = 1.0f - q * q * 0.5f;
            }
            const float reach = 2.0f * (L + tail);
            // Full strength up to twice the beam's whole length, then falling with distance: reach
            // 22 and D = 44 halve it.
            if (D > reach) s *= reach / D;
            flareAlpha = RoundedByte(alpha * s * intensity);
        }
    }
    // Within two cone half-widths of the axis the flare grows from F / 2 towards R / 2. F = 1, R =
    // 3, N = 2 and h2 = 4 give 0.5 + 0.75 = 1.25.
    if (F < R && h2 / (N * N) < 4.0f) size += (1.0f - h2 / (4.0f * N * N)) * (R - F) * 0.5f;
    // Set before the strength test below, so a cone too faint to draw still updates its flare.
    flare.SetColor(WithAlpha(colour, flareAlpha));
    flare.SetSize(size);
    // 9. The cone's strength.
    float G = (1.0f - w * w) * brightness;
    if (p < 0.0f) G = 0.0f;
    else if (p < N) G *= p / N;
    // Starts at 1 where d2 is 0.81 of range2, so nothing jumps; at 0.9 it is about 0.53.
    if (range2 > 0.0f && d2 > kFullRangeShare * range2) G *= (1.0f - d2 / range2) * kRangeFadeScale;
    if (!(alpha / 255.0f * G > kLeastStrength)) return;
    // Length of the rounded end cap: the tail seen side on, R seen end on. Tail 1, R = 3 and w =
    // 0.5 give 2.
    const float M = std::fabs(w) * (R - tail) + tail;
    const float e = endFactor * G;
    const float wide = 1.01f * Larger(F, R);
    // The vertices are flat at z = 0, but the box is given some depth, and a small margin on the
    // other axes.
    const float box[6] = {-wide, -0.01f, -1.0f, wide, 1.01f * (L + M), 1.0f};
    std::copy(box, box + 6, rec.box);
    const uint32_t rgb = colour & 0x00FFFFFFu;
    // The first row and the cap have alpha 0, so the strip fades in at the source and out past the
    // far end. The rows hold 3 + 6 + 7 + 6 = 22 vertices, in the order the cone's indices expect.
    for (int i = 0; i < 3; ++i) rec.vertices[i] = {Vector3(0.6f * F * static_cast<float>(i - 1), 0.0f, 0.0f), rgb};
    for (int j = 0; j < 6; ++j)
        rec.vertices[3 + j] = {Vector3((0.4f * static_cast<float>(j) - 1.0f) * F, 0.2f * F, 0.0f),
                               WithAlpha(rgb, TruncatedByte(alpha * G * mesh.nearRow[j]))};
    for (int k = 0; k < 7; ++k)
        rec.vertices[9 + k] = {Vector3((static_cast<float>(k) / 3.0f - 1.0f) * R, L, 0.0f),
                               WithAlpha(rgb, TruncatedByte(alpha * e * mesh.farRow[k]))};
    for (int i = 0; i < 6; ++i) rec.vertices[16 + i] = {Vector3(mesh.capX[i] * R, L + M * mesh.capY[i], 0.0f), rgb};
    rec.vertexCount = LightBeamMesh::kConeVertices;
    Submit(*effect, rec, mesh.coneIndices, LightBeamMesh::kConeIndices, effect->FirstIndex(true), renderFlags);
}
