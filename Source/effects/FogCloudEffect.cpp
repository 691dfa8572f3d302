/*
 * Draws fog as camera-facing sprites laid out in a square cell of 256 units that repeats across
 * the world. SetProperty reads the settings and makes the shader once. Each Render works out the
 * box around the visible distance band, computes the layout afresh from the elapsed time, and
 * writes the sprites of every cell touching that box into one triangle strip. No sprite is stored
 * between frames: a fixed random seed gives the same layout again, and only the drift offset and
 * the turn change.
 */
#include "Source/effects/FogCloudEffect.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "Graphics/PC/DrawQueues.h"
#include "Graphics/PC/DrawRecord.h"
#include "Graphics/PC/RedTexture.h"
#include "Graphics/PC/RenderDevice.h"
#include "Graphics/PC/ShaderFramework.h"
#include "Graphics/PC/pcRedPrimitive.h"
#include "Graphics/PC/pcRedRenderer.h"
#include "Graphics/scene/RedCamera.h"
#include "Source/effects/EffectManagers.h"
#include "Source/effects/ScreenEffectChain.h"
#include "Source/effects/WeatherRecordsLocal.h"
#include "Source/effects/WeatherVerticesLocal.h"
#include "Source/world/TerrainHeightField.h"
#include "base/ChunkCursor.h"
#include "base/MemHeap.h"
#include "base/RandomGenerator.h"
#include "base/SinCosTable.h"

using namespace weather_detail;

namespace {

constexpr uint32_t kTextureKey = HashName("texture");
constexpr uint32_t kRotationKey = HashName("Rotation");
constexpr uint32_t kVelocityKey = HashName("velocity");
constexpr uint32_t kHeightKey = HashName("Height");
constexpr uint32_t kRangeKey = HashName("range");
constexpr uint32_t kColorKey = HashName("Color");
constexpr uint32_t kMaterialFlags = 0x10004;
constexpr float kPi = 3.14159265f;

FogCloudEffect* s_fog = nullptr;

// When the level's memory is discarded with the effect inside it, the shader is released and the
// pointer forgotten without a delete, as the memory itself is going.
void DiscardLevelFogCloudEffect(const void* begin, const void* end) {
    if (!LiesInSpan(s_fog, begin, end)) return;
    s_fog->OnLevelUnloaded();
    s_fog = nullptr;
}

// A value held to [0, 256).
float IntoCell(float v) {
    v = std::fmod(v, FogCloudEffect::kCellSize);
    if (!std::isfinite(v)) return 0.0f;
    // fmod keeps the sign, so -10 becomes 246. A tiny negative value can round up to exactly 256
    // here, which the last line turns into 0.
    if (v < 0.0f) v += FogCloudEffect::kCellSize;
    return v < FogCloudEffect::kCellSize ? v : 0.0f;
}

struct Band {
    Vector3 min, max;
};

// The sprites of every cell in the band, sprite by sprite and cell by cell; yields the indices written.
template <class V>
uint32_t WriteSprites(const FogCloudEffect::Placement* layout, int perCell, int x0, int nx, int z0, int nz,
                      const Band& band, const Vector3& eye, const Vector3& right, const Vector3& up, float size,
                      float height, uint32_t rgb, const FogCloudEffect& fog, V* vertices, uint16_t* indices,
                      uint32_t* sprites) {
    // Writes at most nx * nz * perCell quads; the caller must have room for that many in both
    // buffers.
    const float h = size * 0.5f;
    uint32_t quads = 0, written = 0;
    for (int k = 0; k < perCell; ++k) {
        const FogCloudEffect::Placement& p = layout[k];
        float s = 0.0f, c = 1.0f;
        // The angle counts half turns, so 0.5 is a quarter turn. Sine, cosine and corners are
        // worked out once per sprite and shared by all its cells.
        FastSinCos(p.angle * kPi, &s, &c);
        // Two neighbouring corners of the turned square; the other two are their negatives. Size 2
        // at angle 0 gives a = (-1, 1) and b = (1, 1) along right and up.
        const Vector3 a = right * (-h * (s + c)) + up * (h * (c - s));
        const Vector3 b = right * (h * (c - s)) + up * (h * (s + c));
        for (int ix = 0; ix < nx; ++ix)
            for (int iz = 0; iz < nz; ++iz) {
                const float x = static_cast<float>(x0 + ix) * FogCloudEffect::kCellSize + p.x;
                const float z = static_cast<float>(z0 + iz) * FogCloudEffect::kCellSize + p.z;
                if (x < band.min.x || x >= band.max.x || z < band.min.z || z >= band.max.z) continue;
                // Without terrain the height counts from 0.
                const float ground = GetTerrainHeightRaw(x, z);
                const float y = (ground == TerrainHeightField::kNoTerrainHeight ? 0.0f : ground) + height;
                // Written as a negation so that a height that is not a number is dropped too.
                if (!(y >= band.min.y && y < band.max.y)) continue;
                const Vector3 centre(x, y, z);
                const uint32_t alpha = fog.BandAlpha(Dot(centre - eye, centre - eye));
                // Sprites outside the distance band take no room, so quads counts only those
                // written.
                if (alpha == 0) continue;
                const uint32_t colour = rgb | alpha << 24;
                V* q = vertices + 4 * quads;
                // Strip order: corner 1, 2, 4, 3.
                Put(q[0], centre + a, colour, 0.0f, 0.0f);
                Put(q[1], centre + b, colour, 1.0f, 0.0f);
                Put(q[2], centre - b, colour, 0.0f, 1.0f);
                Put(q[3], centre - a, colour, 1.0f, 1.0f);
                written += PutStripQuad(indices + written, quads);
                ++quads;
            }
    }
    *sprites = quads;
    return written;
}

}  // namespace

void CreateFogCloudEffect() {
    // A static local registers the hook once, however often the effect is created and destroyed.
    static const bool s_hooked = MemHeapAddLevelDiscardHook(&DiscardLevelFogCloudEffect);
    (void)s_hooked;
    if (s_fog == nullptr) s_fog = new (std::nothrow) FogCloudEffect;
}

void DestroyFogCloudEffect() {
    delete s_fog;
    s_fog = nullptr;
}

FogCloudEffect* FogCloudEffect::Get() { return s_fog; }

Vector3 FogCloudEffect::GetDrift() { return s_fog != nullptr ? s_fog->velocity_ : Vector3(0, 0, 0); }

// Starts disabled; SetProperty passes records it does not know to ReadEnableRecord.
FogCloudEffect::FogCloudEffect() : OvEffect(3, kNameHash) { SetEnabled(false); }

FogCloudEffect::~FogCloudEffect() { OnLevelUnloaded(); }

// Drift and turn are measured from this moment, so both are zero at level load.
void FogCloudEffect::OnLevelLoaded() { clock_.Start(GetRenderClock()); }

void FogCloudEffect::OnLevelUnloaded() {
    ReleaseShaderInstance(shader_);
    // Cleared so that the next SetProperty makes a new shader.
    shader_ = nullptr;
}

void FogCloudEffect::SetProperty(ChunkCursor& scope) {
    PropertyRecord r;
    while (scope.HasMore()) {
        if (scope.ReadProperty(r) == nullptr) continue;
        switch (r.nameHash) {
        case kTextureKey:
            if (const char* t = r.GetText(0)) texture_ = HashName(t);
            break;
        case kRotationKey: ReadFinite(r, 0, &rotation_); break;
        case kVelocityKey: {
            Vector3 v;
            // Read into a local first: one bad component leaves the old velocity whole.
            if (ReadFinite(r, 0, &v.x) && ReadFinite(r, 1, &v.y) && ReadFinite(r, 2, &v.z)) velocity_ = v;
            break;
        }
        case kCountKey: {
            float n = 0.0f;
            // Clamped while still a float, so the cast cannot overflow; 12.9 becomes 12.
            if (ReadFinite(r, 0, &n)) count_ = static_cast<int>(std::clamp(n, 0.0f, float(kMaxSprites)));
            break;
        }
        case kSizeKey: ReadFinite(r, 0, &size_); break;
        case kHeightKey: ReadFinite(r, 0, &height_); break;
        case kRangeKey: {
            float n = 0.0f, f = 0.0f;
            // The far distance must be the larger, because BandAlpha divides by the difference of
            // their squares. A pair that fails leaves both old values.
            if (ReadFinite(r, 0, &n) && ReadFinite(r, 1, &f) && n >= 0.0f && f > n) near_ = n, far_ = f;
            break;
        }
        case kColorKey: ReadColour(r, &colour_); break;
        default: ReadEnableRecord(r, this); break;
        }
    }
    // The shader is made after the loop so that it gets the texture named by these records; later
    // calls keep it.
    if (shader_ != nullptr) return;
    layout_ = GetShaderSupport() != 0 ? kSpritePackedLayout : kSpritePlainLayout;
    const uint32_t white = 0xFFFFFFFFu, black = 0xFF000000u;
    shader_ = CreateShaderInstance(HashName("particle"), layout_, &texture_, 1, kMaterialFlags, &white, &black, 32.0f);
}

void FogCloudEffect::Offsets(float t, float* ox, float* oz, float* phase) const {
    *ox = IntoCell(velocity_.x * t);
    *oz = IntoCell(velocity_.z * t);
    // Brings the turn into -1 to 1 half turns: 2.5 gives fmod(3.5, 2) - 1 = 0.5. For -2.5 the
    // result is -2.5, and the step below lifts it to -0.5.
    float p = std::fmod(rotation_ * t + 1.0f, 2.0f) - 1.0f;
    if (!std::isfinite(p)) p = 0.0f;
    if (p < -1.0f) p += 2.0f;
    *phase = p;
}

// Each sprite uses eight generator steps in a fixed order, so sprite k is the same one whatever
// the count, and a smaller count just drops the last ones. Adding or removing a step changes every
// sprite after it.
void FogCloudEffect::Layout(int count, float ox, float oz, float phase, Placement* out) {
    uint32_t state = kLayoutSeed;
    auto uniform = [&state] {
        const uint32_t s1 = RandomGenerator::Step(state);
        state = RandomGenerator::Step(s1);
        return RandomGenerator::FloatFromSteps(s1, state);
    };
    for (int k = 0; k < count; ++k) {
        const float u1 = uniform(), u2 = uniform(), u3 = uniform();
        state = RandomGenerator::Step(state);
        // One bit decides which way the sprite turns.
        const float d = (state & (1u << 20)) != 0 ? -1.0f : 1.0f;
        state = RandomGenerator::Step(state);
        Placement& p = out[k];
        p.x = u1 * kCellSize + ox;
        p.z = u2 * kCellSize + oz;
        // Position and offset are each at most one cell, so a single subtraction is enough: 200 +
        // 100 = 300 becomes 44.
        if (p.x > kCellSize) p.x -= kCellSize;
        if (p.z > kCellSize) p.z -= kCellSize;
        // The sum lies between -1 and 3, so one subtraction brings it back to 1 or less: -0.5 +
        // 1.8 = 1.3 becomes -0.7.
        p.angle = d * phase + 2.0f * u3;
        if (p.angle > 1.0f) p.angle -= 2.0f;
    }
}

uint32_t FogCloudEffect::BandAlpha(float d2) const {
    const float n2 = near_ * near_, f2 = far_ * far_;
    // Maps the squared distance to -1 at near_ and 1 at far_, without a square root. With near 10
    // and far 50, a squared distance of 1900 gives q = 600 * 2 / 2400 = 0.5, so three quarters of
    // the colour's alpha: 200 becomes 150.
    const float q = (d2 - (n2 + f2) * 0.5f) * 2.0f / (f2 - n2);
    // Also catches a q that is not a number.
    if (!(q * q < 1.0f)) return 0;
    return static_cast<uint32_t>((1.0f - q * q) * static_cast<float>(colour_ >> 24));
}

void FogCloudEffect::Render(uint32_t flags) {
    // Reset first, so each early return reports no sprites drawn.
    drawn_ = 0;
    const RedCamera* camera = GetCurrentCamera();
    if ((flags & kReflectionPassFlag) != 0 || camera == nullptr || shader_ == nullptr || !IsEnabled() ||
        count_ <= 0 || RedTexture::Find(texture_) == nullptr)
        return;
    float n = 0.0f, f = 0.0f, w = 0.0f, h = 0.0f;
    camera->GetViewVolume(&n, &f, &w, &h);
    if (!(n > 0.0f)) return;
    const Matrix4& m = camera->GetWorldMatrix();
    const Vector3 eye = m.Row(3), right = m.Row(0), up = m.Row(1), back = m.Row(2);
    // inv makes the corner rays unit length, so the points below lie at the true distances near_
    // and far_ from the eye. With both slopes 1 it is 1 / sqrt(3), about 0.577.
    const float tx = w / n, ty = h / n, inv = 1.0f / std::sqrt(1.0f + tx * tx + ty * ty);
    Band band{eye, eye};
    for (const float sx : {-1.0f, 1.0f})
        for (const float sy : {-1.0f, 1.0f}) {
            const Vector3 dir = (right * (sx * tx) + up * (sy * ty) - back) * inv;
            for (const float d : {near_, far_}) {
                const Vector3 p = eye + dir * d;
                band.min = Vector3(std::min(band.min.x, p.x), std::min(band.min.y, p.y), std::min(band.min.z, p.z));
                band.max = Vector3(std::max(band.max.x, p.x), std::max(band.max.y, p.y), std::max(band.max.z, p.z));
            }
        }
    // Half a sprite's diagonal, the reach of a corner at any turn: 7.07 for size 10. A sprite
    // centred just outside the view can still show inside it.
    const float widen = size_ * 0.7071f;
    band.min = band.min - Vector3(widen, widen, widen);
    band.max = band.max + Vector3(widen, widen, widen);
    // floor and not a cast, which would put -10 in cell 0 instead of cell -1.
    const float x0 = std::floor(band.min.x / kCellSize), x1 = std::floor(band.max.x / kCellSize);
    const float z0 = std::floor(band.min.z / kCellSize), z1 = std::floor(band.max.z / kCellSize);
    const float cells = (x1 - x0 + 1.0f) * (z1 - z0 + 1.0f);
    // Counted in floats and checked before the casts to int, so a huge or broken view volume ends
    // here.
    if (!std::isfinite(cells) || cells > static_cast<float>(kMaxSprites)) return;
    const int nx = static_cast<int>(x1 - x0) + 1, nz = static_cast<int>(z1 - z0) + 1;
    // Cells x sprites a cell within one strip's 16-bit counts.
    const int perCell = std::min(count_, static_cast<int>(kMaxSprites) / (nx * nz));
    if (perCell <= 0) return;
    const uint32_t budget = static_cast<uint32_t>(nx * nz * perCell);
    // Static to keep the array off the stack; its contents are rewritten on each call.
    static Placement s_layout[kMaxSprites];
    float ox = 0.0f, oz = 0.0f, phase = 0.0f;
    Offsets(ElapsedSeconds(clock_), &ox, &oz, &phase);
    Layout(perCell, ox, oz, phase, s_layout);
    const bool packed = layout_ == kSpritePackedLayout;
    // Room for the worst case: four vertices a quad, and four indices for the first quad plus six
    // for each later one with its joining indices. 200 quads need 800 vertices and 1198 indices.
    pcRedPrimitive* strip = pcRedPrimitive::Create(D3DPT_TRIANGLESTRIP, layout_,
                                                   packed ? sizeof(PackedSprite) : sizeof(PlainSprite), 4 * budget,
                                                   6 * budget - 2, true);
    if (strip == nullptr) return;
    void* v = strip->LockVertices();
    uint16_t* i = v != nullptr ? strip->LockIndices() : nullptr;
    if (i == nullptr) {
        if (v != nullptr) strip->UnlockVertices();
        strip->Release();
        return;
    }
    const float box[6] = {band.min.x, band.min.y, band.min.z, band.max.x, band.max.y, band.max.z};
    // The same box serves the quantisation and the strip's bounds, and is set before any vertex is
    // written.
    SetQuantizationBox(box);
    for (int k = 0; k < 3; ++k) {
        strip->boundsMin_[k] = box[k];
        strip->boundsMax_[k] = box[3 + k];
    }
    const uint32_t rgb = colour_ & 0x00FFFFFFu;
    const int ix0 = static_cast<int>(x0), iz0 = static_cast<int>(z0);
    const uint32_t written =
        packed ? WriteSprites(s_layout, perCell, ix0, nx, iz0, nz, band, eye, right, up, size_, height_, rgb, *this,
                              static_cast<PackedSprite*>(v), i, &drawn_)
               : WriteSprites(s_layout, perCell, ix0, nx, iz0, nz, band, eye, right, up, size_, height_, rgb, *this,
                              static_cast<PlainSprite*>(v), i, &drawn_);
    strip->UnlockIndices();
    strip->UnlockVertices();
    // Fewer than three indices make no triangle. Otherwise the counts, sized for the full budget,
    // are cut to the indices written.
    if (written > 2) {
        strip->indexCount_ = written;
        strip->primitiveCount_ = PrimitiveCountFor(D3DPT_TRIANGLESTRIP, written);
        MakeRoomForDraw(shader_, 0xFFFFFFFFu, kDrawKeepMatrix | kDrawUnlit);   // a full queue is drawn first
        // The identity matrix, because the vertices are already in world space.
        SubmitPrimitive(strip, shader_, GetIdentityMatrix(), 0xFFFFFFFFu, kDrawKeepMatrix | kDrawUnlit, nullptr, 0,
                        nullptr);
    } else {
        drawn_ = 0;
    }
    strip->Release();
}
