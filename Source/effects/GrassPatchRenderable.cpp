/*
 * Turns a class's blades, or a subset of them, into camera-facing quads and draws them once for
 * each placed patch. Render refills one vertex buffer for the current camera and pass:
 * BuildGeometry sorts the blades by depth, BeginGeometry prepares the buffer and camera axes, and
 * WriteBlade writes four corners per blade. RenderGrassPatch then culls and fades a single
 * placement and hands it to DrawInstance, which submits the shared geometry with that placement's
 * matrix. Render must therefore have run for a pass before its instances are drawn.
 */
#include "Source/effects/GrassPatchRenderable.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "Graphics/PC/DrawQueues.h"
#include "Graphics/PC/RenderDevice.h"
#include "Graphics/PC/RenderTargets.h"
#include "Graphics/PC/ShaderFramework.h"
#include "Graphics/PC/pcRedIndexBuffer.h"
#include "Graphics/PC/pcRedPrimitive.h"
#include "Graphics/PC/pcRedVertexBuffer.h"
#include "Graphics/scene/LightSelection.h"
#include "Graphics/scene/RedCamera.h"
#include "Source/effects/GrassPatchClass.h"
#include "base/NameHash.h"

namespace {

constexpr uint32_t kNormalShader = HashName("normal");
static_assert(kNormalShader == 0xE68B9C52u);
constexpr uint32_t kReflectionPass = 0x200000u;
constexpr uint32_t kSceneDistancesPass = 0x20000000u;
// Indexed like shaders_: DrawInstance uses entry 1 for ordinary draws and opaque reflections, 0
// for other reflections and 2 for classes with thirdShader set.
constexpr uint32_t kShaderFlags[3] = {0x10006u, 0x10002u, 0x10004u};

struct PackedBladeVertex {
    int16_t p[3];
    int16_t unused;
    uint8_t normal[3];
    uint8_t unused2;
    uint32_t colour;
    int16_t uv[2];
};
struct FloatBladeVertex {
    float p[3];
    float normal[3];
    uint32_t colour;
    float uv[2];
};
// These sizes are the strides given to AcquireVertexBuffer, so the structs must stay in step with
// the vertex formats.
static_assert(sizeof(PackedBladeVertex) == 20 && sizeof(FloatBladeVertex) == 36);

// A cell's texture range; v grows downward, so the bottom corners take the larger v unless `flipped`.
struct Cell {
    float u0, u1, v0, v1;
    bool mirrored, flipped, empty;
};
constexpr Cell kEmpty{0, 0, 0, 0, false, false, true};
// Row 0 shows the whole texture, mirrored on every other cell. Row 1 splits it into quarters. Row
// 2 has four narrow cells in the upper half and two wide flipped ones in the lower half, for the
// oriented cards. The constructor picks the row from the layout.
constexpr Cell kCells[3][6] = {
    {{0, 1, 0, 1, false, false, false}, {0, 1, 0, 1, true, false, false}, {0, 1, 0, 1, false, false, false},
     {0, 1, 0, 1, true, false, false}, kEmpty, kEmpty},
    {{0, 0.5f, 0.5f, 1, false, false, false}, {0.5f, 1, 0.5f, 1, false, false, false},
     {0, 0.5f, 0, 0.5f, false, false, false}, {0.5f, 1, 0, 0.5f, false, false, false}, kEmpty, kEmpty},
    {{0, 0.25f, 0, 0.5f, false, false, false}, {0.25f, 0.5f, 0, 0.5f, false, false, false},
     {0.5f, 0.75f, 0, 0.5f, false, false, false}, {0.75f, 1, 0, 0.5f, false, false, false},
     {0, 0.5f, 0.5f, 1, false, true, false}, {0.5f, 1, 0.5f, 1, false, true, false}},
};

// Texture coordinates of a corner: floats, or the packed integers (a range's start x 2048, its end x 2048 - 1).
struct Coords {
    float bottomLeft[2], bottomRight[2], topLeft[2], topRight[2];
};
// Packed, the range 0.5 to 1 becomes 1024 to 2047 and 0 to 0.5 becomes 0 to 1023, so neighbouring
// cells share no coordinate. Mirroring swaps left and right, flipping swaps bottom and top.
Coords CellCoords(int row, int cell, bool packed) {
    const Cell& c = kCells[row][std::clamp(cell, 0, 5)];
    Coords out{};
    if (c.empty) return out;
    auto lo = [packed](float v) { return packed ? std::floor(v * 2048.0f) : v; };
    auto hi = [packed](float v) { return packed ? std::floor(v * 2048.0f) - 1.0f : v; };
    const float left = c.mirrored ? hi(c.u1) : lo(c.u0), right = c.mirrored ? lo(c.u0) : hi(c.u1);
    const float bottom = c.flipped ? lo(c.v0) : hi(c.v1), top = c.flipped ? hi(c.v1) : lo(c.v0);
    out = {{left, bottom}, {right, bottom}, {left, top}, {right, top}};
    return out;
}

// Clamps before the cast, since converting a float outside the 16-bit range is undefined. The
// fraction is cut off, not rounded.
int16_t Pack16(float v) { return static_cast<int16_t>(std::clamp(v, -32767.0f, 32767.0f)); }

// Takes red, green, blue, alpha and packs them with alpha in the top byte. Values are truncated,
// so 0.5 gives 127 and only a full 1.0 gives 255, the value DrawInstance tests for opaque.
uint32_t PackColour(const float c[4]) {
    auto byte = [](float v) { return static_cast<uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f); };
    return byte(c[3]) << 24 | byte(c[0]) << 16 | byte(c[1]) << 8 | byte(c[2]);
}

void WriteVertex(void* base, int at, bool packed, const Vector3& p, uint32_t colour, float u, float v) {
    if (packed) {
        PackedBladeVertex& q = static_cast<PackedBladeVertex*>(base)[at];
        q.p[0] = Pack16(p.x), q.p[1] = Pack16(p.y), q.p[2] = Pack16(p.z);
        q.unused = 0;
        // The same straight-up normal as in the float form, whichever way the blade leans.
        q.normal[0] = 0x7F, q.normal[1] = 0xFF, q.normal[2] = 0x7F;
        q.unused2 = 0;
        q.colour = colour;
        q.uv[0] = static_cast<int16_t>(u), q.uv[1] = static_cast<int16_t>(v);
    } else {
        FloatBladeVertex& q = static_cast<FloatBladeVertex*>(base)[at];
        q.p[0] = p.x, q.p[1] = p.y, q.p[2] = p.z;
        q.normal[0] = 0.0f, q.normal[1] = 1.0f, q.normal[2] = 0.0f;
        q.colour = colour;
        q.uv[0] = u, q.uv[1] = v;
    }
}

void ReleaseRef(pcRedPrimitive*& p) {
    if (p != nullptr) p->Release();
    p = nullptr;
}

// A 16-bit index range of the blades' quads, blade 0 first or last.
pcRedIndexBuffer* MakeIndices(int n, bool reverse, uint32_t* first) {
    if (n <= 0) return nullptr;
    pcRedIndexBuffer* ib = AcquireIndexBuffer(static_cast<uint32_t>(6 * n), true, true);
    if (ib == nullptr) return nullptr;
    UINT at = 0;
    uint16_t* out = ib->Lock(static_cast<uint32_t>(6 * n), &at);
    if (out == nullptr) {
        ib->Release();
        return nullptr;
    }
    // With three blades in reverse, the first quad uses vertices 8 to 11 and the last 0 to 3. The
    // corner order matches the one WriteBlade writes: top left, top right, bottom right, bottom
    // left.
    for (int k = 0; k < n; ++k) {
        const int blade = reverse ? n - 1 - k : k;
        // The largest set, 16384 blades, ends at vertex 4 * 16383 + 3 = 65535, the last value 16
        // bits can hold.
        const auto v = static_cast<uint16_t>(4 * blade);
        const uint16_t six[6] = {v, static_cast<uint16_t>(v + 1), static_cast<uint16_t>(v + 2),
                                 v, static_cast<uint16_t>(v + 2), static_cast<uint16_t>(v + 3)};
        std::copy(six, six + 6, out + 6 * k);
    }
    ib->Unlock();
    *first = at;
    return ib;
}

}  // namespace

GrassPatchRenderable::GrassPatchRenderable(GrassPatchClass* cls, const uint32_t* subset, int subsetCount)
    : Renderable(2), class_(cls),
      heap_(1000000.0f, std::max(0, subset != nullptr ? std::min(subsetCount, cls->GetBladeCount())
                                                      : cls->GetBladeCount())) {
    if (subset != nullptr) {
        // The heap's capacity is already the smaller of subsetCount and the class's blade count.
        // The indices are copied, so the caller's array need not outlive this call.
        subsetCount_ = std::max(0, heap_.Capacity());
        subset_ = new (std::nothrow) uint32_t[static_cast<size_t>(std::max(1, subsetCount_))];
        // Zero, not negative: a negative count would make GetDrawnCount fall back to the whole
        // class.
        if (subset_ == nullptr) subsetCount_ = 0;
        for (int k = 0; k < subsetCount_; ++k) subset_[k] = subset[k];
    }
    // Chosen once, because the shader instances made below and the vertices BeginGeometry lays out
    // must use the same format.
    packed_ = GetShaderSupport() != 0;   // shader programs in use
    const uint32_t texture = cls->GetSettings().texture, white = 0xFFFFFFFFu, black = 0xFF000000u;
    for (int k = 0; k < 3; ++k)
        shaders_[k] = CreateShaderInstance(kNormalShader, packed_ ? kPackedFormat : kFloatFormat, &texture, 1,
                                           kShaderFlags[k], &white, &black, 32.0f);
    const int n = GetDrawnCount();
    // The indices address slots, not particular blades, so both buffers are filled once and stay
    // valid however the blades are sorted later.
    indicesR_ = MakeIndices(n, true, &firstIndexR_);
    indicesF_ = MakeIndices(n, false, &firstIndexF_);
    order_ = new (std::nothrow) uint32_t[static_cast<size_t>(std::max(1, n))];
    const int layout = cls->GetSettings().layout;
    layoutRow_ = layout == 4 ? 1 : layout == 6 ? 2 : 0;
    Activate(0);
}

GrassPatchRenderable::~GrassPatchRenderable() {
    Deactivate();
    ReleaseRef(primitiveA_);
    ReleaseRef(primitiveB_);
    if (vertexBuffer_ != nullptr) vertexBuffer_->Release();
    if (indicesR_ != nullptr) indicesR_->Release();
    if (indicesF_ != nullptr) indicesF_->Release();
    for (pcRedShader* s : shaders_) ReleaseShaderInstance(s);
    delete[] order_;
    delete[] subset_;
}

int GrassPatchRenderable::GetDrawnCount() const {
    return subsetCount_ >= 0 ? subsetCount_ : class_->GetBladeCount();
}

void GrassPatchRenderable::Render(uint32_t passFlags) {
    // Remembers which pass the geometry was built for; DrawInstance refuses instances of the other
    // kind.
    passBit_ = (passFlags & kReflectionPass) != 0 ? 1 : 0;
    BuildGeometry();
}

void GrassPatchRenderable::BuildGeometry() {
    const RedCamera* camera = GetCurrentCamera();
    const int n = std::min(GetDrawnCount(), heap_.Capacity());
    if (camera == nullptr || n <= 0 || order_ == nullptr || indicesF_ == nullptr || indicesR_ == nullptr) {
        // Dropping the old primitives makes DrawInstance draw nothing, rather than geometry sorted
        // for an earlier camera.
        ReleaseRef(primitiveA_);
        ReleaseRef(primitiveB_);
        return;
    }
    const GrassBlade* blades = class_->GetBlades();
    const Vector3 back = camera->GetWorldMatrix().Row(2);
    for (int k = 0; k < n; ++k) {
        const uint32_t i = subset_ != nullptr ? subset_[k] : static_cast<uint32_t>(k);
        // The key is the blade's distance along the view direction. Camera and patch positions are
        // left out because they would add the same amount to every key, so one order serves all
        // patches that merely move the set.
        heap_.Push(-Dot(back, blades[i].position), i);
    }
    if (!BeginGeometry(n)) {
        // Empties the heap so the next fill does not begin with this one's entries.
        heap_.count = 0;
        return;
    }
    for (int slot = 0; heap_.count > 0; ++slot) {
        const uint32_t i = heap_.TopValue(0);
        order_[slot] = i;
        // Passes both numbers: the slot decides where the vertices go, while the blade's index
        // picks its bend, which thus stays with the blade when the order changes.
        WriteBlade(blades[i], i, slot);
        heap_.Pop();
    }
    // The buffer has to be unlocked before the primitives built on it are drawn.
    vertexBuffer_->Unlock();
    vertexBuffer_->Release();
    vertexBuffer_ = nullptr;
    vertices_ = nullptr;
    ++fills_;
}

bool GrassPatchRenderable::BeginGeometry(int n) {
    const auto count = static_cast<uint32_t>(n);
    const uint32_t format = packed_ ? kPackedFormat : kFloatFormat;
    scale_ = packed_ ? kPackedScale : 1.0f;
    ReleaseRef(primitiveA_);
    ReleaseRef(primitiveB_);
    vertexBuffer_ = AcquireVertexBuffer(4 * count, packed_ ? sizeof(PackedBladeVertex) : sizeof(FloatBladeVertex),
                                        false, true);
    if (vertexBuffer_ == nullptr) return false;
    UINT first = 0;
    vertices_ = vertexBuffer_->Lock(4 * count, &first);
    if (vertices_ == nullptr) {
        vertexBuffer_->Release();
        vertexBuffer_ = nullptr;
        return false;
    }
    // Both primitives share the vertices and differ only in index order, so a single sorted fill
    // can be drawn from either end.
    primitiveA_ = pcRedPrimitive::CreateOnBuffers(D3DPT_TRIANGLELIST, 2 * count, format, 4 * count, first,
                                                  vertexBuffer_, firstIndexF_, indicesF_);
    primitiveB_ = pcRedPrimitive::CreateOnBuffers(D3DPT_TRIANGLELIST, 2 * count, format, 4 * count, first,
                                                  vertexBuffer_, firstIndexR_, indicesR_);
    for (pcRedPrimitive* p : {primitiveA_, primitiveB_})
        if (p != nullptr)
            for (int k = 0; k < 3; ++k) p->boundsMin_[k] = -kBox, p->boundsMax_[k] = kBox;
    const Matrix4& m = GetCurrentCamera()->GetWorldMatrix();
    const Vector3 r0 = m.Row(0), r2 = m.Row(2);
    // Takes out 70% of the part of the up axis that points along the view. A level camera leaves
    // it vertical; looking 45 degrees down, the tops tip away from the camera, so the billboards
    // do not look flattened.
    const Vector3 up = Vector3(0.0f, 1.0f, 0.0f) - r2 * (0.7f * r2.y);
    up_ = (Dot(up, up) > 1e-12f ? Normalized(up) : Vector3(0.0f, 1.0f, 0.0f)) * scale_;
    constexpr float kBend[10] = {0.0f, -0.05f, 0.1f, -0.15f, 0.2f, 0.0f, 0.05f, -0.1f, 0.15f, -0.2f};
    for (int k = 0; k < 10; ++k)
        sides_[k] = (r0 * (1.0f - std::fabs(kBend[k])) + r2 * kBend[k]) * (1.1f * scale_);
    // The horizontal view direction. Looking straight up or down leaves nothing to normalise,
    // hence the fixed axis.
    view_ = r2.x == 0.0f && r2.z == 0.0f ? Vector3(1.0f, 0.0f, 0.0f) : Normalized(Vector3(-r2.x, 0.0f, -r2.z));
    return true;
}

void GrassPatchRenderable::WriteBlade(const GrassBlade& b, uint32_t index, int slot) {
    const GrassPatchClass::Settings& s = class_->GetSettings();
    const Vector3 p = b.position * scale_;
    Vector3 topLeft, topRight, bottomLeft, bottomRight;
    if (b.oriented == 0) {
        const Vector3 side = sides_[index % 10] * b.width;
        const Vector3 w = view_ * scale_;
        // Blends from lying flat along the view (0) to the tilted up axis (1). The up and side
        // axes already carry the scale, so the view axis is scaled here to match.
        const Vector3 top = (w + (up_ - w) * b.leanBlend) * b.height;
        // Sway moves only the top edge, by up to 8% of the side vector either way; the base stays
        // put.
        const float t = 0.08f * b.sway - 0.5f;
        topLeft = p + top + side * t;
        topRight = topLeft + side;
        bottomLeft = p - side * 0.5f;
        bottomRight = bottomLeft + side;
    } else {
        const float lean = s.cardLean + (s.cardSway ? 0.03f * b.sway : 0.0f);
        // Cards tip along the view by cardLean, and the guards below replace an axis whose cross
        // product vanishes. Both edges use the width, so a card is square and centred on its
        // position.
        const Vector3 v = Vector3(0.0f, 1.0f, 0.0f) - view_ * lean;
        Vector3 x = Cross(b.facing, v) + Vector3(0.0f, b.facing.y, 0.0f);
        x = Dot(x, x) > 1e-12f ? Normalized(x) : Vector3(1.0f, 0.0f, 0.0f);
        Vector3 y = Cross(x, v);
        y = Dot(y, y) > 1e-12f ? Normalized(y) : Vector3(0.0f, 0.0f, 1.0f);
        x = x * (b.width * scale_);
        y = y * (b.width * scale_);
        topLeft = p + (y - x) * 0.5f;
        topRight = topLeft + x;
        bottomLeft = p - (x + y) * 0.5f;
        bottomRight = bottomLeft + x;
    }
    Coords c = CellCoords(layoutRow_, b.cell, packed_);
    if (b.position.y < 0.0f && b.width > 0.0f) {
        // Cuts off the part below the patch's ground plane. At y = -3 and width 12, t is 0.25: the
        // bottom corners move a quarter of the way up and v moves along, so the picture is
        // cropped, not squeezed. A packed v from 2047 to 1024 becomes 1791.
        const float t = -b.position.y / b.width;
        bottomLeft = bottomLeft + (topLeft - bottomLeft) * t;
        bottomRight = bottomRight + (topRight - bottomRight) * t;
        float v = c.bottomLeft[1] + (c.topLeft[1] - c.bottomLeft[1]) * t;
        if (packed_) v = std::trunc(v);
        c.bottomLeft[1] = v;
    }
    const uint32_t colour = PackColour(b.colour);
    const int at = 4 * slot;
    WriteVertex(vertices_, at, packed_, topLeft, colour, c.topLeft[0], c.topLeft[1]);
    WriteVertex(vertices_, at + 1, packed_, topRight, colour, c.topRight[0], c.topRight[1]);
    // Uses the left corner's v because the cut above adjusts only that one; both bottom corners
    // must share it.
    WriteVertex(vertices_, at + 2, packed_, bottomRight, colour, c.bottomRight[0], c.bottomLeft[1]);
    WriteVertex(vertices_, at + 3, packed_, bottomLeft, colour, c.bottomLeft[0], c.bottomLeft[1]);
}

void GrassPatchRenderable::DrawInstance(const Matrix4& world, uint32_t colour, uint32_t passFlags) {
    if (passBit_ != ((passFlags & kReflectionPass) != 0 ? 1 : 0)) return;
    const Vector3 at = world.Row(3);
    SetCurrentLightSet(SelectLightsForObject(Vector4(at.x, at.y, at.z, class_->GetBoundingRadius()), 4, false,
                                             false, false));
    pcRedPrimitive* primitive = nullptr;
    pcRedShader* shader = nullptr;
    Matrix4 m = world;
    uint32_t flags = passFlags;
    const uint32_t alpha = colour >> 24;
    if (passBit_ == 1) {
        if (primitiveB_ != nullptr && alpha == 255)
            primitive = primitiveB_, shader = shaders_[1];
        else
            primitive = primitiveA_, shader = shaders_[0];
    } else if (class_->GetSettings().thirdShader) {
        primitive = primitiveA_, shader = shaders_[2];
        flags |= 8;
    } else {
        // Fades by flattening instead of blending: the local up axis shrinks and the colour
        // becomes opaque. Alpha 127 gives k of about 0.5 and leaves about 75% of the height; alpha
        // 0 leaves none. Only the copy m is changed, never the caller's matrix.
        const float k = 1.0f - static_cast<float>(alpha) / 255.0f;
        const float e = 1.0f - k * k;
        m.Row(1) = m.Row(1) * e;
        colour |= 0xFF000000u;
        primitive = primitiveB_, shader = shaders_[1];
    }
    if (primitive == nullptr || shader == nullptr) return;
    MakeRoomForDraw(shader, colour, flags);   // a full queue is drawn first
    SubmitPrimitive(primitive, shader, &m, colour, flags, nullptr, 0, nullptr);
}

// Full up to 20 units before the draw distance, then linear to zero: with 100, depth 90 gives 0.5.
// From the draw distance to one radius beyond it the clamp holds the result at 0.
float GrassDistanceFade(float depth, float radius, float drawDistance) {
    if (depth < -radius || depth - radius > drawDistance) return 0.0f;
    if (depth <= drawDistance - 20.0f) return 1.0f;
    return std::clamp(1.0f - (depth - (drawDistance - 20.0f)) / 20.0f, 0.0f, 1.0f);
}

void RenderGrassPatch(GrassPatchClass* cls, float drawDistance, const Matrix4& world, const float colour[4],
                      uint32_t passFlags, GrassPatchRenderable* renderable) {
    const RedCamera* camera = GetCurrentCamera();
    if (cls == nullptr || camera == nullptr) return;
    if (renderable == nullptr) renderable = cls->GetRenderable();
    if (renderable == nullptr) return;
    const Matrix4& view = camera->GetWorldMatrix();
    // Distance along the view axis from the camera to the patch's origin, positive in front. The
    // radius lets a patch slightly behind the camera still draw.
    const float depth = Dot(view.Row(3) - world.Row(3), view.Row(2));
    const float r = cls->GetBoundingRadius();
    if (depth < -r || depth - r > drawDistance) return;
    float f = 1.0f;
    if ((passFlags & kSceneDistancesPass) != 0) {
        // With a near clip of 80, a far start of 60 and a draw distance of 100, the fade runs from
        // 60 to 80, so depth 70 gives 0.5. When the two limits meet or cross there is no fade,
        // just the cut at m, which also avoids a division by zero.
        const float m = std::min(GetNearSceneFarClipCurrent(), drawDistance);
        const float h = std::min(GetFarSceneStartCurrent(), drawDistance - 20.0f);
        if (depth > m) return;
        if (depth > h && m > h) f = (m - depth) / (m - h);
    } else {
        f = GrassDistanceFade(depth, r, drawDistance);
    }
    // The fade touches alpha alone; DrawInstance decides whether it becomes height or stays in the
    // colour.
    const float c[4] = {colour[0], colour[1], colour[2], colour[3] * f};
    renderable->DrawInstance(world, PackColour(c), passFlags);
}
