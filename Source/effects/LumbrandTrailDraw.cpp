// DrawLumbrandTrail: a blade trail's samples as one triangle strip of stations (base, tip and the glow points
// outside them), faded by age, with the second colour's cap over the newest part while the blade swings.
#include <cmath>
#include <cstring>

#include "Graphics/PC/DrawQueues.h"
#include "Graphics/PC/pcRedPrimitive.h"
#include "Graphics/scene/RedCamera.h"
#include "Source/effects/LumbrandTrail.h"
#include "Source/effects/LumbrandTrailEffect.h"
#include "Source/effects/QuantizedPosition.h"

namespace {

constexpr float kMaxAge = 0.12f;
constexpr float kFullAge = 0.02f;
constexpr float kFadeInLength = 0.35f;
constexpr float kCapAge = 0.4f;
constexpr float kCapLength = 0.8f;
constexpr float kCapBlend = 0.3f;
constexpr float kTimeStep = 0.01f;
constexpr float kLengthStep = 0.1f;
// One station for the oldest sample, at most 256 for each of the 7 segments between 8 samples, and
// 2 extra for the cap: 1795 in all, or 10768 vertices.
constexpr uint32_t kMaxStations = 1 + (LumbrandTrail::kSamples - 1) * LumbrandTrail::kMaxSubdivisions + 2;
static_assert(6 * kMaxStations - 2 <= 0xFFFFu, "16-bit vertex counts");

using Station = LumbrandStation;
Station s_stations[kMaxStations];
uint32_t s_lastStations = 0;

uint32_t Pack(const uint8_t bgra[4]) {
    return uint32_t{bgra[0]} | (uint32_t{bgra[1]} << 8) | (uint32_t{bgra[2]} << 16) | (uint32_t{bgra[3]} << 24);
}

uint32_t WithAlpha(uint32_t c, float alpha) {
    const float a = std::fmin(std::fmax(alpha, 0.0f), 255.0f);
    return (c & 0x00FFFFFFu) | (static_cast<uint32_t>(a) << 24);
}

float Distance(const Vector3& a, const Vector3& b) {
    const Vector3 d = a - b;
    return std::sqrt(Dot(d, d));
}

struct StationMaker {
    const LumbrandBlade& blade;
    Vector3 back;   // the camera's third axis

    // Builds one cross-section facing the camera: the part of d along the view axis is removed,
    // and both glow points move out along what is left by the blade's width. The caller fills in
    // time and length.
    Station Make(const Vector3& b, const Vector3& d, const Vector3& tip, uint32_t colour, uint32_t edge) const {
        Vector3 side = d - back * Dot(d, back);
        const float s2 = Dot(side, side);
        // Both forms give length 1 at the limit (0.1 x 10), so the glow shrinks smoothly to
        // nothing as the blade turns to point along the view axis, with no division by zero.
        side = s2 > 0.01f ? side * (1.0f / std::sqrt(s2)) : side * 10.0f;
        Station s;
        s.base = b;
        s.tip = tip;
        s.outerBase = b - side * blade.width;
        s.outerTip = tip + side * blade.width;
        s.colour = colour;
        s.edge = edge;
        s.time = 0.0f;
        s.length = 0.0f;
        return s;
    }
};

struct VertexWriter {
    uint8_t* base;
    bool packed;
    uint32_t stride() const { return packed ? 12u : 16u; }
    void Put(uint32_t slot, const Vector3& p, uint32_t colour) const {
        uint8_t* at = base + slot * stride();
        if (packed) {
            int16_t q[4] = {0, 0, 0, 0};
            QuantizePosition(q, p.x, p.y, p.z);
            std::memcpy(at, q, 8);
            std::memcpy(at + 8, &colour, 4);
            return;
        }
        const float f[3] = {p.x, p.y, p.z};
        std::memcpy(at, f, 12);
        std::memcpy(at + 12, &colour, 4);
    }
};

}  // namespace

uint32_t GetLastLumbrandStations(const LumbrandStation** stations) {
    *stations = s_stations;
    return s_lastStations;
}

void DrawLumbrandTrail(LumbrandTrail* trail, uint32_t renderFlags) {
    s_lastStations = 0;
    const LumbrandTrailEffect* effect = LumbrandTrailEffect::Get();
    const RedCamera* camera = GetCurrentCamera();
    if (trail == nullptr || effect == nullptr || effect->GetShader() == nullptr || camera == nullptr) return;
    uint32_t counts[LumbrandTrail::kSamples];
    float total = 0.0f;
    const uint32_t points = trail->CountPoints(kTimeStep, kLengthStep, counts, &total);
    if (points == 0) return;
    LumbrandTrail::ResetSegmentCursor();

    const LumbrandBlade& blade = trail->GetBlade();
    const float L = blade.length;
    const uint32_t alphaA = blade.colourA[3];
    uint8_t a[4];
    // Alpha is multiplied into the colour here, which frees the alpha byte for the age fade: 200
    // at alpha 128 becomes 100.
    for (int k = 0; k < 3; ++k) a[k] = static_cast<uint8_t>((blade.colourA[k] * alphaA + 0.5f) * 0.003921569f);
    a[3] = 255;
    const uint32_t colourA = Pack(a);
    const uint32_t edge = colourA & 0x00FFFFFFu;
    const uint32_t colourB = Pack(blade.colourB);
    const bool shaderPath = effect->GetFormat() == LumbrandTrailEffect::kPackedFormat;
    const bool emitted = (trail->GetBits() & LumbrandTrail::kEmitted) != 0;
    const float clock = trail->GetClock();
    const StationMaker maker{blade, camera->GetWorldMatrix().Row(2)};

    // The oldest station is clear: the ribbon never starts with a hard edge.
    uint32_t m = 0;
    const LumbrandTrail::Sample& oldest = trail->GetSample(0);
    s_stations[m] = maker.Make(oldest.base, oldest.direction, oldest.base + oldest.direction * L, edge, edge);
    s_stations[m].time = oldest.time;
    ++m;
    bool capped = false;
    const uint32_t samples = trail->GetSampleCount();
    for (uint32_t i = 1; i < samples; ++i) {
        const LumbrandTrail::Sample& from = trail->GetSample(i - 1);
        const LumbrandTrail::Sample& to = trail->GetSample(i);
        const uint32_t n = counts[i];
        // k starts at 1 because the segment's start is already the previous station. A count of 0
        // skips the loop, and with it the divisions by n.
        for (uint32_t k = 1; k <= n; ++k) {
            const float t = from.time + (to.time - from.time) * static_cast<float>(k) / static_cast<float>(n);
            const Vector3 B = trail->GetBaseAt(t);
            const Vector3 D = trail->GetDirectionAt(t);
            const float length = s_stations[m - 1].length + to.segmentLength / static_cast<float>(n);
            const float age = clock - t;
            const bool last = i + 1 == samples && k == n;
            // Taken at most once per ribbon, at the first station past the cap's start. On a
            // ribbon shorter than 0.8 that start is negative, so the first station young enough
            // qualifies.
            if (emitted && !capped && age <= kCapAge && length > total - kCapLength) {
                // Two cap stations before this one, blending from A' into B over 0.3 x the glow width.
                capped = true;
                const Station& prev = s_stations[m - 1];
                const float ap = clock - prev.time;
                const Vector3 tipB = prev.base + D * L;
                const float db = Distance(B, prev.base), dt = Distance(tipB, prev.tip);
                // d is how far back the cap starts, from 0 at this station to 1 at the previous
                // one. The age limit sets it if the previous station is too old, otherwise the
                // length does: total 2.0 puts the start at 1.2, so length 1.25 and a distance of
                // 0.1 give 0.5.
                float d = 1.0f;
                if (ap > kCapAge) d = (kCapAge - age) / (ap - age);
                else if (std::fmax(db, dt) > 0.0f) d = (length - (total - kCapLength)) / std::fmax(db, dt);
                d = std::fmin(d, 1.0f);
                // Half the blend width as a fraction of the distance: c1 lies this far behind d
                // and c2 this far ahead. Distances of 0.01 or less give 0, which avoids a huge
                // quotient.
                float kb = db > 0.01f ? kCapBlend * blade.width * 0.5f / db : 0.0f;
                float kt = dt > 0.01f ? kCapBlend * blade.width * 0.5f / dt : 0.0f;
                Station c1 = maker.Make(B + (prev.base - B) * (d + kb), D, tipB + (prev.tip - tipB) * (d + kt), colourA, edge);
                if (last) {
                    // No station follows the newest one, so the blend is cut short to keep c2 from
                    // running past the blade.
                    kb = std::fmin(kb, d);
                    kt = std::fmin(kt, d);
                }
                Station c2 = maker.Make(B + (prev.base - B) * (d - kb), D, tipB + (prev.tip - tipB) * (d - kt), colourB, edge);
                c1.time = c2.time = t;
                c1.length = c2.length = length;
                s_stations[m++] = c1;
                s_stations[m++] = c2;
                // If c2 already reaches or passes this station, its point is used again, so that
                // the strip doesn't fold back on itself.
                Station open = maker.Make(d - kb > 0.0f ? B : c2.base, D, d - kt > 0.0f ? tipB : c2.tip, colourB, edge);
                open.time = t;
                open.length = length;
                s_stations[m++] = open;
                continue;
            }
            uint32_t colour = colourB;
            if (!capped) {
                float fade = 0.0f;
                // A station stays clear if it is too old, if its segment has no length (a break
                // between ribbons), or if it is the newest and the blade isn't emitting.
                if (age < kMaxAge && to.segmentLength > 0.0f && !(last && !emitted)) {
                    // The square falloff meets the full part without a step: age 0.02 gives 1,
                    // 0.07 gives 0.25 and 0.12 gives 0.
                    fade = age > kFullAge ? ((kMaxAge - age) * 10.0f) * ((kMaxAge - age) * 10.0f) : 1.0f;
                    if (shaderPath && length < kFadeInLength) fade *= length / kFadeInLength;
                }
                colour = WithAlpha(colourA, 255.0f * fade);
            }
            Station s = maker.Make(B, D, B + D * L, colour, edge);
            s.time = t;
            s.length = length;
            s_stations[m++] = s;
        }
    }
    // Without a cap the two stations kept for it repeat the newest (no area).
    const uint32_t stations = points + (emitted ? 2u : 0u);
    // A cap has put three stations where one was counted, so m already equals the count then and
    // nothing is repeated.
    while (m < stations) {
        s_stations[m] = s_stations[m - 1];
        ++m;
    }

    // Set before the primitive is made, so the stations can be read even when Create or the lock
    // fails.
    s_lastStations = stations;
    const uint32_t vertexCount = 6 * stations - 2;
    pcRedPrimitive* strip =
        pcRedPrimitive::Create(D3DPT_TRIANGLESTRIP, effect->GetFormat(), shaderPath ? 12u : 16u, vertexCount, 0, true);
    if (strip == nullptr) return;
    float box[6];
    trail->GetBounds(L, box);
    std::memcpy(strip->boundsMin_, box, sizeof strip->boundsMin_);
    std::memcpy(strip->boundsMax_, box + 3, sizeof strip->boundsMax_);
    // Must come before the first Put, since packed positions are quantised against this box.
    SetQuantizationBox(box);
    void* vertices = strip->LockVertices();
    if (vertices == nullptr) {
        strip->Release();
        return;
    }
    const VertexWriter w{static_cast<uint8_t*>(vertices), shaderPath};
    // The slots form one strip without a restart. With 3 stations, slots 0 to 5 run along the base
    // band, 6 to 10 return across the blade from tip 2 to tip 0, and 11 to 15 run along the tip
    // band. Each of the 16 slots is written exactly once, and a changed layout must keep to the
    // vertex count above.
    const uint32_t last = stations - 1;
    for (uint32_t j = 0; j <= last; ++j) {
        const Station& s = s_stations[j];
        const uint32_t colour = s.colour;
        // Forward along the base band, back along the blade band, forward along the tip band.
        w.Put(2 * j, s.outerBase, s.edge);
        w.Put(2 * j + 1, s.base, colour);
        if (j == last) w.Put(2 * last + 2, s.tip, colour);
        else w.Put(2 * last + 4 + 2 * (last - 1 - j), s.tip, colour);
        if (j != last) w.Put(2 * last + 3 + 2 * (last - 1 - j), s.base, colour);
        if (j == 0) w.Put(4 * last + 3, s.outerTip, s.edge);
        else {
            w.Put(4 * last + 4 + 2 * (j - 1), s.tip, colour);
            w.Put(4 * last + 5 + 2 * (j - 1), s.outerTip, s.edge);
        }
    }
    strip->UnlockVertices();
    MakeRoomForDraw(effect->GetShader(), 0xFFFFFFFFu, renderFlags);   // a full queue is drawn first
    SubmitPrimitive(strip, effect->GetShader(), &IdentityMatrix, 0xFFFFFFFFu, renderFlags, nullptr, 0, nullptr);
    strip->Release();
}
