/*
 * Generates a repeatable star field on the unit sphere and submits the parts in view to the sky
 * renderer. Read sets the parameters and, when there are stars, runs Generate, creates the sprite
 * and starts the task that advances the clock. BinCounts, Generate and Render share one numbering
 * of the 36 bins, which BandOf turns into heights and sectors, so the three must change together.
 * Render culls whole bins against the camera and passes the survivors to DrawStarBin.
 */
#include "Source/world/SkyStars.h"

#include <algorithm>
#include <cmath>

#include "Graphics/scene/RedCamera.h"
#include "Source/effects/SkyRenderServices.h"
#include "Source/world/SkyRecords.h"
#include "base/ChunkCursor.h"
#include "base/ChunkTag.h"
#include "base/Log.h"
#include "base/NameHash.h"
#include "base/PropertyRecord.h"
#include "base/RandomGenerator.h"
#include "base/SinCosTable.h"

namespace {

constexpr uint32_t kCount = 0x836BDE54u, kSeed = 0x69BF5463u, kBright = 0x736837DEu, kDim = 0x7DE4197Du;
constexpr uint32_t kSpread = 0x0D7EC5C0u, kColour = 0x3D7E6258u, kTwinkle = 0xA435AAA4u, kRate = 0xA9EEE423u;
constexpr uint32_t kFadeStart = 0x1EE51ED4u, kFadeEnd = 0xF947A04Eu, kFullSphere = 0x02FF3675u;

constexpr float kPi = 3.14159265f;
// The height of 60 degrees elevation, where the ring around the sphere has radius 0.5. The lower
// band limit, 0.5, is the height of 30 degrees.
const float kRoot075 = std::sqrt(0.75f);

// The band of a bin: its lowest height, its height span, its sector and the sector width.
struct Band {
    float low, span, width;
    int sector;
};
// Bins 0-15 and 16-31 are two rings of sixteen 22.5 degree sectors, and 32-35 are the quarters of
// the cap. Bin 20, for example, is sector 4 of the second ring and starts at azimuth 90 degrees.
Band BandOf(int bin) {
    if (bin < 16) return {0.0f, 0.5f, kPi / 8.0f, bin};
    if (bin < 32) return {0.5f, kRoot075 - 0.5f, kPi / 8.0f, bin - 16};
    return {kRoot075, 1.0f - kRoot075, kPi / 2.0f, bin - 32};
}

float FloatCount(float f) { return std::isfinite(f) ? f : 0.0f; }

}  // namespace

SkyStars::SkyStars() = default;

// This also runs for a field without stars, for which Read created no sprite and started no task.
SkyStars::~SkyStars() {
    Stop();
    ReleaseStarSprite(*this);
}

bool SkyStars::Run(float dt) {
    // A step that is not finite is dropped, as time could not recover from it.
    if (std::isfinite(dt)) time += dt;
    return true;
}

void SkyStars::BinCounts(int stars, int out[kBins]) {
    const float n = static_cast<float>(stars);
    float carry = 0.0f;
    for (int bin = 0; bin < kBins; ++bin) {
        // A sphere's area between two heights is proportional to their difference, so each band
        // gets stars by its height span, divided among its sectors. This keeps the density even
        // over the sky.
        const float share = bin < 16 ? n / 32.0f : bin < 32 ? n * (kRoot075 - 0.5f) / 16.0f : n * (1.0f - kRoot075) / 4.0f;
        const int count = static_cast<int>(std::floor(share + carry + 0.5f));
        // The rounding error moves on to the next bin, which keeps the total at the requested
        // count. With 100 stars the share is 3.125 and the first four bins get 3, 3, 3 and 4.
        carry = share + carry - static_cast<float>(count);
        out[bin] = std::max(0, count);
    }
}

void SkyStars::StarColour(float b, float c, uint8_t out[4]) const {
    const float s = brightShare, d = dimLevel, k = colourSpread;
    float l = 1.0f;
    // Draws in the top brightShare get full brightness. The others are cubed, which makes faint
    // stars the common ones: with share 0.08 and dim level 0.05, b = 0.46 gives base 0.5, t =
    // 0.125 and brightness about 0.169.
    if (!(b > 1.0f - s)) {
        const float base = 1.0f - s > 0.0f ? b / (1.0f - s) : 1.0f;
        const float t = base * base * base;
        l = (1.0f - t) * d + t;
    }
    float blue = l, green = l, red = l;
    // High draws lose red and then green, turning blue; low draws lose blue and then green,
    // turning red; 0.4 to 0.7 stays neutral. At spread 1, c = 1 leaves only blue and c = 0
    // practically only red.
    if (c > 0.7f) {
        red = (1.0f - (c - 0.7f) * k / 0.3f) * l;
        if (c > 0.85f) green = (1.0f - (c - 0.85f) * k * 2.0f / 0.3f) * l;
    }
    if (c < 0.4f) {
        blue = l * (1.0f - (0.4f - c) * k / 0.4f);
        if (c < 0.26668f) green = green * (1.0f - (0.26668f - c) * k * 1.5f / 0.4f);
    }
    // A spread above 1 can push a channel below zero, so the clamp has to come before the cast.
    const auto byte = [](float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f); };
    out[0] = byte(blue);
    out[1] = byte(green);
    out[2] = byte(red);
    out[3] = 255;
}

void SkyStars::Read(ChunkCursor& scope) {
    // Defaults are restored first, so a record missing from this scope does not keep a value from
    // an earlier read.
    count = seed = 0;
    brightShare = 0.08f;
    dimLevel = 0.05f;
    colourSpread = 1.0f;
    tint[0] = tint[1] = tint[2] = tint[3] = 255;
    twinkle = 0.5f;
    twinkleRate = 20.0f;
    time = 0.0f;
    fadeStart = fadeEnd = -1.0f;
    fullSphere = false;
    while (scope.HasMore()) {
        if (scope.PeekTag() == ChunkTag("SCOP")) {
            scope.SkipChild();
            continue;
        }
        PropertyRecord r;
        if (scope.ReadProperty(r) == nullptr) continue;
        const float a0 = SkyNumber(r, 0, 0.0f);
        switch (r.nameHash) {
            case kCount: {
                const float n = std::trunc(FloatCount(a0));
                if (n > static_cast<float>(kMaxStars))
                    SK_LOG(LOG_WARNING, "sky chunk: %.0f stars asked for; %d drawn", static_cast<double>(n), kMaxStars);
                count = static_cast<int>(std::clamp(n, 0.0f, static_cast<float>(kMaxStars)));
                break;
            }
            // The upper limit is the largest float below 2^31. INT_MAX itself would round up to
            // 2^31 as a float and overflow the cast.
            case kSeed: seed = static_cast<int>(std::clamp(std::trunc(a0), -2147483648.0f, 2147483520.0f)); break;
            // Stored in percent: 8 becomes 0.08. The dim level below is on a 0-255 scale, where
            // 12.75 becomes 0.05.
            case kBright: brightShare = SkyNumber(r, 0, 8.0f) / 100.0f; break;
            case kDim: dimLevel = SkyNumber(r, 0, 12.75f) / 255.0f; break;
            case kSpread: colourSpread = SkyNumber(r, 0, 1.0f); break;
            case kColour:
                if (r.valueCount < 3) break;
                // The record is in R, G, B order and the tint in B, G, R, A, hence the reversed
                // indices. Alpha changes only with exactly four values.
                tint[2] = SkyClampByte(SkyNumber(r, 0, 255.0f));
                tint[1] = SkyClampByte(SkyNumber(r, 1, 255.0f));
                tint[0] = SkyClampByte(SkyNumber(r, 2, 255.0f));
                if (r.valueCount == 4) tint[3] = SkyClampByte(SkyNumber(r, 3, 255.0f));
                break;
            case kTwinkle: twinkle = SkyNumber(r, 0, 0.5f); break;
            case kRate: twinkleRate = SkyNumber(r, 0, 20.0f); break;
            // Elevation in degrees becomes a height on the unit sphere: 30 gives 0.5. Without
            // these records both limits stay at -1, below all stars, and nothing fades.
            case kFadeStart: fadeStart = FastSin(SkyNumber(r, 0, 0.0f) * kPi / 180.0f); break;
            case kFadeEnd: fadeEnd = FastSin(SkyNumber(r, 0, 0.0f) * kPi / 180.0f); break;
            case kFullSphere: fullSphere = std::trunc(a0) != 0.0f; break;
            default: break;
        }
    }
    if (count == 0) return;
    // Generation comes after the loop because seed, colour and fade settings are baked into the
    // star records.
    Generate();
    CreateStarSprite(*this);
    Start(0, 0);
}

void SkyStars::Generate() {
    RandomGenerator g;
    // A local generator with the chunk's seed makes the field repeatable, whatever other code
    // draws from the shared random source.
    g.Seed(static_cast<uint32_t>(seed));
    int counts[kBins];
    BinCounts(count, counts);
    for (int bin = 0; bin < kBins; ++bin) {
        const Band band = BandOf(bin);
        std::vector<StarRecord>& out = bins_[bin];
        out.assign(static_cast<size_t>(counts[bin]), StarRecord{});
        for (StarRecord& star : out) {
            // Four draws per star, in this order. Adding, dropping or swapping one changes the sky
            // that an existing seed produces.
            const float u = g.NextFloat(), h = g.NextFloat(), c = g.NextFloat(), b = g.NextFloat();
            const float azimuth = (static_cast<float>(band.sector) + u) * band.width;
            // A height drawn evenly within the band spreads stars evenly over its area; an evenly
            // drawn elevation angle would crowd them towards the zenith.
            const float y = band.low + band.span * h;
            float s, co;
            FastSinCos(azimuth, &s, &co);
            const float r = std::sqrt(std::max(0.0f, 1.0f - y * y));
            star.x = co * r;
            star.y = y;
            star.z = s * r;
            StarColour(b, c, star.colour);
            if (y < fadeEnd) {
                // Alpha ramps from 0 at fadeStart to full at fadeEnd. With limits 0 and 0.5, a
                // star at height 0.25 gets alpha 127. If fadeEnd is not above fadeStart, the ramp
                // becomes a hard edge at fadeEnd.
                const float f = y > fadeStart && fadeEnd > fadeStart ? (y - fadeStart) / (fadeEnd - fadeStart) : 0.0f;
                star.colour[3] = static_cast<uint8_t>(static_cast<float>(star.colour[3]) * std::clamp(f, 0.0f, 1.0f));
            }
        }
    }
}

void SkyStars::Render(const RedCamera& camera) {
    if (count == 0) return;
    float nearD, farD, width, height;
    camera.GetViewVolume(&nearD, &farD, &width, &height);
    const Matrix4& w = camera.GetWorldMatrix();
    const Vector3 right = w.Row(0), up = w.Row(1), back = w.Row(2), eye = w.Row(3);
    if (!fullSphere && nearD > 0.0f) {
        // Half extents of the view at distance 1. If all four corner rays point below the horizon,
        // so does the whole view, and the upper half sphere cannot be seen.
        const float sw = width / (2.0f * nearD), sh = height / (2.0f * nearD);
        bool anyUp = false;
        for (float a : {-1.0f, 1.0f})
            for (float b : {-1.0f, 1.0f}) anyUp = anyUp || (-back + right * (a * sw) + up * (b * sh)).y >= 0.0f;
        if (!anyUp) return;
    }
    // The unit sphere is scaled to twice the near distance and centred on the eye, so the stars do
    // not shift as the camera moves and those in mid-view lie beyond the near plane.
    const float scale = 2.0f * nearD;
    Matrix4 matrices[2];
    matrices[0] = Matrix4::Identity();
    matrices[0].m[0][0] = matrices[0].m[1][1] = matrices[0].m[2][2] = scale;
    matrices[0].Row(3) = eye;
    matrices[1] = matrices[0];
    // Mirrored in height: the same records then also serve as the lower half.
    matrices[1].m[1][1] = -scale;
    // Culling uses a copy of the camera with the same rotation, moved to the origin, with a depth
    // range that encloses the unit sphere. Bin corners can then be tested unscaled.
    RedCamera local(camera);
    local.SetNearFar(0.1f, 10.0f);
    Matrix4 origin = w;
    origin.Row(3) = Vector3(0, 0, 0);
    local.SetMatrix(origin);
    for (int bin = 0; bin < kBins; ++bin) {
        if (bins_[bin].empty()) continue;
        const Band band = BandOf(bin);
        Vector3 corners[4];
        const float a0 = static_cast<float>(band.sector) * band.width, a1 = a0 + band.width;
        int n = 0;
        for (float y : {band.low, band.low + band.span}) {
            const float r = std::sqrt(std::max(0.0f, 1.0f - y * y));
            for (float a : {a0, a1}) {
                float s, c;
                FastSinCos(a, &s, &c);
                corners[n++] = Vector3(c * r, y, s * r);
            }
        }
        Matrix4 use[2];
        int used = 0;
        // A bin is dropped only when the test gives -1 for its four corners.
        if (local.ClassifyPoints(corners, 4) != -1) use[used++] = matrices[0];
        if (fullSphere) {
            // The corners are flipped in place to test the mirrored bin, so this must follow the
            // upper test. Either half can be drawn without the other.
            for (Vector3& p : corners) p.y = -p.y;
            if (local.ClassifyPoints(corners, 4) != -1) use[used++] = matrices[1];
        }
        if (used > 0) DrawStarBin(*this, bins_[bin].data(), static_cast<int>(bins_[bin].size()), use, used);
    }
}
