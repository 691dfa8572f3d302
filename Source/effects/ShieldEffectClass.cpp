/*
 * Turns a shield record into a look and one triangle-strip mesh. The constructor applies the
 * properties first and builds the mesh after, because kind, radius and height decide its shape.
 * BuildMesh picks the vertex layout, sets the bounding box, writes the rows of vertices through
 * MeshWriter and joins them with WriteStrip. ApplyProperty does not rebuild the mesh, so a later
 * change of shape shows only after another BuildMesh.
 */
#include "Source/effects/ShieldEffectClass.h"

#include <cmath>
#include <cstring>

#include "Graphics/PC/RenderDevice.h"
#include "Graphics/PC/pcRedPrimitive.h"
#include "Source/effects/QuantizedPosition.h"
#include "Source/effects/ShieldEffect.h"
#include "base/ChunkCursor.h"
#include "base/NameHash.h"
#include "base/PropertyRecord.h"
#include "base/SinCosTable.h"

namespace {

constexpr uint32_t kPropType = HashName("Type");
constexpr uint32_t kPropTexture = HashName("texture");
constexpr uint32_t kPropColor = HashName("color");
constexpr uint32_t kPropSecondColor = HashName("SpecularColor");
constexpr uint32_t kPropRadius = HashName("radius");
constexpr uint32_t kPropHeight = HashName("height");
constexpr uint32_t kPropOutsideLevel = 0xB28AF6F4u;
constexpr uint32_t kPropFadeIn = 0x08AAB3AAu;
constexpr uint32_t kPropFadeOut = 0xC8A9E3C6u;
constexpr uint32_t kPropPhaseRate = HashName("ScrollRate");

constexpr float kPi = 3.14159265358979f;
// A step of 11.25 degrees: 32 steps close the circle, so column 32 lies on column 0 but carries a
// different u.
constexpr float kColumnStep = 2.0f * kPi / 32.0f;

// A colour channel from a record value: clamped to 0..255 and truncated; false for a value that is not finite.
bool ColourByte(float v, uint32_t* out) {
    if (!std::isfinite(v)) return false;
    *out = static_cast<uint32_t>(std::fmin(std::fmax(v, 0.0f), 255.0f));
    return true;
}

// Red, green, blue (and alpha with four values) into an ARGB word; fewer than three values change nothing.
void ReadColour(const PropertyRecord& r, uint32_t* argb) {
    if (r.valueCount < 3) return;
    // Values gather in a copy first, so one bad channel leaves the whole colour untouched. Three
    // values keep the old alpha: 255, 128, 0 over 0xFFFFFFFF gives 0xFFFF8000.
    uint32_t c[4] = {0, 0, 0, (*argb >> 24) & 0xFFu};
    for (uint32_t i = 0; i < 4 && i < r.valueCount; ++i)
        if (!ColourByte(r.GetFloat(i), &c[i])) return;
    *argb = (c[3] << 24) | (c[0] << 16) | (c[1] << 8) | c[2];
}

void ReadFinite(const PropertyRecord& r, float* out) {
    const float v = r.GetFloat(0);
    if (r.valueCount > 0 && std::isfinite(v)) *out = v;
}

// Zero and negative values are refused because radius and height feed the 1 / sqrt of the normals,
// which would divide by zero at a pole or at the equator.
void ReadPositive(const PropertyRecord& r, float* out) {
    const float v = r.GetFloat(0);
    if (r.valueCount > 0 && std::isfinite(v) && v > 0.0f) *out = v;
}

// Appends vertices at a moving pointer. Each branch must advance by the stride the primitive was
// created with, and it drops what its layout lacks: the shader layouts take no colour, the fixed
// one no texture coordinates.
struct MeshWriter {
    uint8_t* at;
    uint32_t format;

    void Write(const Vector3& p, const Vector3& n, float u, float v, uint32_t argb) {
        switch (format) {
            case ShieldEffectClass::kPackedFormat: {
                int16_t q[4] = {0, 0, 0, 0};
                // The position is quantised against the box given in SetBox, which therefore has
                // to run before the first vertex is written.
                QuantizePosition(q, p.x, p.y, p.z);
                const uint8_t normal[4] = {PackNormal(n.z), PackNormal(n.y), PackNormal(n.x), 0};
                // Coordinates are stored in units of 1/2048; the dome's largest u of 4 becomes
                // 8192, well inside 16 bits.
                const int16_t uv[2] = {static_cast<int16_t>(u * 2048.0f), static_cast<int16_t>(v * 2048.0f)};
                std::memcpy(at, q, 8);
                std::memcpy(at + 8, normal, 4);
                std::memcpy(at + 12, uv, 4);
                at += ShieldEffectClass::kPackedStride;
                return;
            }
            case ShieldEffectClass::kFloatFormat: {
                const float f[8] = {p.x, p.y, p.z, n.x, n.y, n.z, u, v};
                std::memcpy(at, f, sizeof f);
                at += ShieldEffectClass::kFloatStride;
                return;
            }
            default: {
                const float f[6] = {p.x, p.y, p.z, n.x, n.y, n.z};
                std::memcpy(at, f, sizeof f);
                std::memcpy(at + 24, &argb, 4);
                at += ShieldEffectClass::kFixedStride;
                return;
            }
        }
    }
    // Maps -1..1 to 0..255 with truncation: -1 gives 0, 0 gives 127 and 1 gives 255.
    static uint8_t PackNormal(float n) { return static_cast<uint8_t>(static_cast<int>((n + 1.0f) * 127.5f)); }
};

void SetBox(pcRedPrimitive* mesh, const Vector3& lo, const Vector3& hi) {
    const float box[6] = {lo.x, lo.y, lo.z, hi.x, hi.y, hi.z};
    std::memcpy(mesh->boundsMin_, box, sizeof mesh->boundsMin_);
    std::memcpy(mesh->boundsMax_, box + 3, sizeof mesh->boundsMax_);
    SetQuantizationBox(box);
}

uint32_t StrideOf(uint32_t format) {
    if (format == ShieldEffectClass::kPackedFormat) return ShieldEffectClass::kPackedStride;
    if (format == ShieldEffectClass::kFloatFormat) return ShieldEffectClass::kFloatStride;
    return ShieldEffectClass::kFixedStride;
}

// The strip over column pairs: down the even columns, up the odd ones; `domeTurns` adds the degenerate turns at
// the open lower edge of the dome.
void WriteStrip(uint16_t* out, uint32_t rows, bool domeTurns) {
    // The indices must fill the buffer exactly. An even column writes 2 * rows of them and an odd
    // one 2 * (rows - 1), so a bubble gets 16 * 26 + 16 * 24 + 1 = 801 and a dome 16 * 32 + 16 *
    // 30 + 31 = 1023.
    const uint32_t last = rows - 1;
    const uint32_t n = ShieldEffectClass::kColumns;
    for (uint32_t c = 0; c < 32; ++c) {
        if (c % 2 == 0) {
            for (uint32_t r = 0; r <= last; ++r) {
                *out++ = static_cast<uint16_t>(n * r + c);
                *out++ = static_cast<uint16_t>(n * r + c + 1);
            }
            continue;
        }
        for (uint32_t r = last; r >= 1; --r) {
            *out++ = static_cast<uint16_t>(n * r + c + 1);
            *out++ = static_cast<uint16_t>(n * (r - 1) + c);
        }
        // A bubble turns at its pole, where row 0 is a single point and the triangles collapse
        // anyway. The dome's row 0 is an open ring, so the next column's first index is repeated
        // to give triangles without area.
        if (domeTurns) {
            *out++ = static_cast<uint16_t>(c + 1);
            if (c != 31) *out++ = static_cast<uint16_t>(c + 1);
        }
    }
    if (!domeTurns) *out = 32;
}

}  // namespace

ShieldEffectClass::ShieldEffectClass(ChunkCursor& scope) {
    PropertyRecord record;
    while (scope.HasMore()) {
        if (scope.ReadProperty(record) == nullptr) scope.SkipChild();
        else ApplyProperty(record.nameHash, record);
    }
    BuildMesh();
}

ShieldEffectClass::~ShieldEffectClass() { ReleaseMesh(); }

void ShieldEffectClass::ApplyProperty(uint32_t key, const PropertyRecord& r) {
    switch (key) {
        case kPropType: {
            const char* text = r.GetText(0);
            if (text != nullptr && text[0] == 'f') kind = kDome;
            return;
        }
        case kPropTexture: {
            const char* text = r.GetText(0);
            if (text != nullptr) texture = HashName(text);
            return;
        }
        case kPropColor: ReadColour(r, &colour); return;
        case kPropSecondColor: ReadColour(r, &secondColour); return;
        case kPropRadius: ReadPositive(r, &radius); return;
        case kPropHeight: ReadPositive(r, &height); return;
        case kPropOutsideLevel: ReadFinite(r, &outsideLevel); return;
        case kPropFadeIn: ReadFinite(r, &fadeInTime); return;
        case kPropFadeOut: ReadFinite(r, &fadeOutTime); return;
        case kPropPhaseRate: ReadFinite(r, &phaseRate); return;
        default: return;
    }
}

bool ShieldEffectClass::UsesFixedFunction() const { return kind == kBubble && GetGpuFeatures().pixelShaderLevel == 0; }

void ShieldEffectClass::BuildMesh() {
    ReleaseMesh();
    const bool fixed = UsesFixedFunction();
    meshFormat_ = fixed ? kFixedFormat : (GetShaderSupport() != 0 ? kPackedFormat : kFloatFormat);
    const bool dome = kind == kDome;
    const uint32_t rows = dome ? kDomeRows : kBubbleRows;
    // A static range: the dynamic ranges are written anew every frame, and this mesh is written once.
    mesh = pcRedPrimitive::Create(D3DPT_TRIANGLESTRIP, meshFormat_, StrideOf(meshFormat_),
                                  dome ? kDomeVertices : kBubbleVertices, dome ? kDomeIndices : kBubbleIndices, false);
    if (mesh == nullptr) return;
    const float R = radius, H = height;
    if (dome) {
        // Row 0 lies 22.5 degrees below the equator, so the box reaches down about 0.383 of the
        // height, with one percent added on every side.
        const float low = 1.01f * H * std::sin(kPi / 8.0f);
        SetBox(mesh, Vector3(-1.01f * R, -low, -1.01f * R), Vector3(1.01f * R, 1.01f * H, 1.01f * R));
    } else if (fixed) {
        // This layout has its height along z where the others use y, because the shield's Draw
        // lays z along the camera's view axis.
        SetBox(mesh, Vector3(-R, -R, -H), Vector3(R, R, H));
    } else {
        SetBox(mesh, Vector3(-R, -H, -R), Vector3(R, H, R));
    }
    void* vertices = mesh->LockVertices();
    if (vertices == nullptr) return;
    MeshWriter w{static_cast<uint8_t*>(vertices), meshFormat_};
    for (uint32_t row = 0; row < rows; ++row) {
        // Dome rows rise from -22.5 degrees at row 0 through the equator at row 3 to 90 degrees at
        // row 15. Bubble rows go from one pole at row 0 to the other at row 12 in steps of 15
        // degrees.
        const float angle = dome ? (static_cast<float>(row) - 3.0f) * kPi / 24.0f : static_cast<float>(row) * kPi / 12.0f;
        float s = 0.0f, c = 0.0f;
        FastSinCos(angle, &s, &c);
        for (uint32_t j = 0; j < kColumns; ++j) {
            const float a = static_cast<float>(j) * kColumnStep;
            float sa = 0.0f, ca = 0.0f;
            FastSinCos(a, &sa, &ca);
            if (dome) {
                // Elevation rows: s = sin e, c = cos e.
                const float m = 1.0f / std::sqrt(H * H * c * c + R * R * s * s);
                // Whole multiples of the angle make the wave equal at columns 0 and 32, so no seam
                // shows. The weights add up to 1, which keeps the wave within -1..1 and the shift
                // of v within 0.08.
                const float wave = 0.3f * FastCos(2.0f * a + 2.0f * kPi * 0.73f) +
                                   0.4f * FastCos(a + 2.0f * kPi * 0.21f) +
                                   0.2f * FastCos(3.0f * a + 2.0f * kPi * 0.57f) +
                                   0.1f * FastCos(5.0f * a + 2.0f * kPi * 0.07f);
                // The wave bends v alone; the vertices stay on the ellipsoid. The last row is
                // exactly 0, so all vertices at the pole agree.
                const float v = row + 1 < rows ? 1.0f - static_cast<float>(row) / 15.0f + 0.08f * wave : 0.0f;
                w.Write(Vector3(R * c * ca, H * s, R * c * sa), Vector3(H * c * m * ca, R * s * m, H * c * m * sa),
                        static_cast<float>(j) * 4.0f / 32.0f, v, 0);
                continue;
            }
            const float k = 1.0f / std::sqrt(H * H * s * s + R * R * c * c);
            if (fixed) {
                // Opacity grows from pole to equator with the sixth power of the sine: 0 at row 0,
                // about 31 at 45 degrees, 255 at row 6. Seen along the height axis, the middle is
                // clear and the rim solid.
                const float rim = 1.0f - c * c;
                const uint32_t alpha = static_cast<uint32_t>(255.0f * rim * rim * rim);
                w.Write(Vector3(R * s * ca, R * s * sa, H * c), Vector3(H * s * k * ca, H * s * k * sa, R * c * k), 0, 0,
                        (alpha << 24) | 0x00FFFFFFu);
            } else {
                w.Write(Vector3(R * s * ca, H * c, R * s * sa), Vector3(H * s * k * ca, R * c * k, H * s * k * sa),
                        static_cast<float>(j) * 2.0f / 32.0f, static_cast<float>(row) / 12.0f, 0);
            }
        }
    }
    mesh->UnlockVertices();
    if (uint16_t* indices = mesh->LockIndices()) {
        WriteStrip(indices, rows, dome);
        mesh->UnlockIndices();
    }
}

void ShieldEffectClass::ReleaseMesh() {
    if (mesh != nullptr) mesh->Release();
    mesh = nullptr;
}

OvEffectObject* ShieldEffectClass::CreateInstance() { return ShieldEffect::Create(this); }
