/*
 * Draws the listed flares in batches, with each glow reading a measure of how much of its flare
 * the depth buffer hides. Render culls in view space and hands full batches to DrawBatch, which
 * marks visible pixels in the back buffer's alpha, copies each flare's rectangle into a block of
 * occlusion_, reduces each block to a texel of visibility_, and draws the glows last. These steps
 * depend on that order. Targets and shaders are made on level load and released on unload, and the
 * single manager is reached through s_flares.
 */
#include "Source/effects/LensFlareEffect.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "Graphics/PC/DrawQueues.h"
#include "Graphics/PC/RedTexture.h"
#include "Graphics/PC/RenderDevice.h"
#include "Graphics/PC/RenderTargets.h"
#include "Graphics/PC/ShaderFramework.h"
#include "Graphics/PC/pcRedPrimitive.h"
#include "Graphics/PC/shaders/pcClearShader.h"
#include "Graphics/PC/shaders/pcFlareShader.h"
#include "Graphics/PC/shaders/pcSampleShader.h"
#include "Graphics/scene/RedCamera.h"
#include "Graphics/scene/RenderViews.h"
#include "Source/effects/EffectManagers.h"
#include "Source/effects/FlareStrip.h"
#include "Source/effects/ScreenEffectChain.h"
#include "base/ChunkCursor.h"
#include "base/MemHeap.h"
#include "base/NameHash.h"
#include "base/PropertyRecord.h"
#include "base/SinCosTable.h"

namespace {

LensFlareEffect* s_flares = nullptr;

constexpr float kBox[6] = {-2200.0f, -2200.0f, -2200.0f, 2200.0f, 2200.0f, 2200.0f};
constexpr float kPi = 3.14159f;
constexpr float kTwoPi = 6.2831853f;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr int kPixelQuadFloats = 6;   // x, y, z, w, u, v

// Runs when level heaps are discarded. Forget comes first, while the manager's memory can still be
// used; a manager that lies in such a heap is then dropped without delete, because its memory goes
// with the heap.
void DiscardLevelFlares(const void* begin, const void* end) {
    if (s_flares == nullptr) return;
    s_flares->Forget();
    if (LiesInSpan(s_flares, begin, end) || MemHeapIsLevelHeap(MemHeapOf(s_flares))) s_flares = nullptr;
}

// A checked downcast: null for a null shader or one whose type hash differs.
template <class T>
T* ShaderOf(pcRedShader* shader) {
    return shader != nullptr && shader->GetTypeHash() == T::TypeHash() ? static_cast<T*>(shader) : nullptr;
}

uint32_t WithAlpha(uint32_t argb, uint32_t a) { return (argb & 0x00FFFFFFu) | (a & 0xFFu) << 24; }

// The pre-transformed quads that clear the flares' alpha, one triangle list.
class AlphaClearList {
public:
    // If creation or locking fails, the capacity stays 0 and Quad writes nothing.
    explicit AlphaClearList(int quads) {
        primitive_ = pcRedPrimitive::Create(D3DPT_TRIANGLELIST, kPixelQuadLayout, kPixelQuadFloats * 4,
                                            static_cast<uint32_t>(quads * 6), 0, true);
        if (primitive_ != nullptr) at_ = static_cast<float*>(primitive_->LockVertices());
        capacity_ = at_ != nullptr ? quads * 6 : 0;
    }
    ~AlphaClearList() {
        if (primitive_ == nullptr) return;
        if (at_ != nullptr) primitive_->UnlockVertices();
        primitive_->Release();
    }
    void Quad(float x0, float y0, float x1, float y1) {
        // Two triangles that share the diagonal from (x0, y0) to (x1, y1).
        const float corners[6][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y0}, {x1, y1}, {x0, y1}};
        for (const auto& c : corners) {
            if (count_ >= capacity_) return;
            float* v = at_ + count_++ * kPixelQuadFloats;
            v[0] = c[0];
            v[1] = c[1];
            v[2] = 0.0f;
            v[3] = 1.0f;
            v[4] = v[5] = 0.0f;
        }
    }
    void Submit(pcRedShader* shader) {
        if (primitive_ == nullptr || at_ == nullptr) return;
        // The vertices must be unlocked before drawing; clearing at_ also keeps the destructor
        // from unlocking again and makes a second Submit do nothing.
        primitive_->UnlockVertices();
        at_ = nullptr;
        // The counts shrink to what was written: 12 vertices make 4 triangles.
        primitive_->vertexCount_ = static_cast<uint32_t>(count_);
        primitive_->primitiveCount_ = static_cast<uint32_t>(count_ / 3);
        if (shader != nullptr && count_ > 0)
            SubmitPrimitive(primitive_, shader, GetIdentityMatrix(), 0u, kDrawAtOnceFlag, nullptr, 0, nullptr);
    }

private:
    pcRedPrimitive* primitive_ = nullptr;
    float* at_ = nullptr;
    int capacity_ = 0;
    int count_ = 0;
};

// One flare's glow: two stars and a halo, 69 vertices at depth z, handed to put(x, y, colour) in strip order.
template <class Put>
void Glow(Put&& put, const Vector3& p, float size, uint32_t c, float fade, float phase) {
    const float x = p.x, y = p.y, z = p.z;
    // The fade reaches only the stars' centres through cf; the halo below uses the alpha of c.
    const uint32_t cf = WithAlpha(c, static_cast<uint32_t>(static_cast<float>(c >> 24) * fade));
    const uint32_t half = WithAlpha(c, (c >> 24) / 2), clear = WithAlpha(c, 0);
    // The angle depends on x / z and y / z, so the stars turn as the flare moves across the view.
    // The division relies on IsVisible having rejected points nearer than the near plane.
    const float g = (y * 2.0f * kPi + x * kPi) / z + size * 1.0472f + phase;
    // A star's three tips: the first at the angle, the others turned by 120 degrees either way.
    const auto star = [&](float rx, float ry, float angle) {
        float sn, cs;
        FastSinCos(angle, &sn, &cs);
        const float tx[3] = {cs, -0.5f * cs - 0.866f * sn, -0.5f * cs + 0.866f * sn};
        const float ty[3] = {sn, -0.5f * sn + 0.866f * cs, -0.5f * sn - 0.866f * cs};
        // The strip runs tip 0 twice, tip 1, the centre, tip 2, tip 0 twice. That gives three
        // triangles around the centre, and the doubled ends form zero-area triangles that join one
        // shape to the next.
        const int order[7] = {0, 0, 1, -1, 2, 0, 0};
        for (int m : order) {
            if (m < 0) put(x, y, cf);
            else put(x + rx * tx[m], y + ry * ty[m], 0u);
        }
    };
    star(2.0f * size, 4.0f * size, g);
    // Subtracting g turns the wide star against the tall one.
    star(7.0f * size, 2.0f * size, 1.0472f - g);
    // The halo's 13 directions, shared by its two bands: the first at g, each next one turned by 30 degrees.
    float cs[13], sn[13];
    // One lookup is enough, as the loop rotates by 30 degrees with fixed factors; the 13th
    // direction comes back to the first and closes the ring.
    FastSinCos(g, &sn[0], &cs[0]);
    for (int i = 1; i <= 12; ++i) {
        cs[i] = 0.8660254f * cs[i - 1] - 0.5f * sn[i - 1];
        sn[i] = 0.5f * cs[i - 1] + 0.8660254f * sn[i - 1];
    }
    // Alpha falls in two bands: 255 at the centre, 127 at radius size and 0 at four times size.
    const float outer = 4.0f * size;
    put(x, y, c);
    for (int i = 0; i <= 12; ++i) {
        put(x, y, c);
        put(x + size * cs[i], y + size * sn[i], half);
    }
    // Repeating the rim point lets the strip pass from the inner band to the outer one without a
    // visible triangle. The vertex total is 14 for the stars, 28 up to here and 27 after.
    put(x + size * cs[0], y + size * sn[0], half);
    for (int i = 0; i <= 12; ++i) {
        put(x + size * cs[i], y + size * sn[i], half);
        put(x + outer * cs[i], y + outer * sn[i], clear);
    }
    put(x + outer * cs[0], y + outer * sn[0], clear);
}

// The glow into the strip: in place on the float path, else through a run.
void PutGlow(FlareStrip& s, const Vector3& p, float size, uint32_t c, float fade, float phase, float u, float v) {
    // This must equal the number of vertices Glow emits, since both the taken room and the arrays
    // below are sized by it.
    constexpr int n = LensFlareEffect::kGlowVertices;
    if (uint8_t* at = s.TakePlain(n)) {
        // Eight bytes a store: x and y, z and the colour, u and v.
        uint32_t z = 0;
        std::memcpy(&z, &p.z, 4);
        const float uvPair[2] = {u, v};
        uint64_t uv = 0;
        std::memcpy(&uv, uvPair, 8);
        Glow(
            [&](float px, float py, uint32_t k) {
                const float xy[2] = {px, py};
                // On a little-endian machine z fills the low four bytes and the colour the next
                // four, which matches the order of the 24-byte vertex.
                const uint64_t zk = z | static_cast<uint64_t>(k) << 32;
                std::memcpy(at, xy, 8);
                std::memcpy(at + 8, &zk, 8);
                std::memcpy(at + 16, &uv, 8);
                at += 24;
            },
            p, size, c, fade, phase);
        return;
    }
    float xy[n][2];
    uint32_t colour[n];
    int i = 0;
    Glow(
        [&](float px, float py, uint32_t k) {
            xy[i][0] = px;
            xy[i][1] = py;
            colour[i++] = k;
        },
        p, size, c, fade, phase);
    s.PutRun(xy, p.z, colour, i, u, v);
}

}  // namespace

void CreateLensFlareEffect() {
    // The static makes the hook register once, however often the effect is created and destroyed.
    static const bool s_hooked = MemHeapAddLevelDiscardHook(&DiscardLevelFlares);
    (void)s_hooked;
    if (s_flares == nullptr) s_flares = new (std::nothrow) LensFlareEffect;
}

void DestroyLensFlareEffect() {
    delete s_flares;
    s_flares = nullptr;
}

LensFlareEffect* LensFlareEffect::Get() { return s_flares; }

LensFlareEffect::LensFlareEffect() : OvEffect(6, kNameHash) {}

LensFlareEffect::~LensFlareEffect() {
    ReleaseResources();
    flares_.Forget();
}

void LensFlareEffect::OnLevelLoaded() {
    // Releasing first keeps a repeated load from leaking the earlier targets and shaders.
    ReleaseResources();
    MakeResources();
    batches_ = 0;
}

void LensFlareEffect::OnLevelUnloaded() {
    ReleaseResources();
    // The flares are the class table's and the instances' own; they only leave the list.
    while (LensFlare* f = flares_.First()) f->Deactivate();
}

void LensFlareEffect::Forget() {
    flares_.Forget();
    ReleaseResources();
}

void LensFlareEffect::MakeResources() {
    if (GetD3DDevice() == nullptr) return;   // nothing draws without a device
    const bool packed = GetShaderSupport() != 0;
    occlusion_ = MakeFlareTarget(kOcclusionSide);
    visibility_ = MakeFlareTarget(kVisibilitySide);
    grid_ = MakeSampleGrid(packed, 17.0f);
    clear_ = CreateScreenShader(HashName("clear"), kPixelQuadLayout, kClearAlphaOnly);
    glow_ = CreateScreenShader(HashName("flare"), FlareVertexLayout(), 0x130040);
    occluder_ = CreateScreenShader(HashName("flare"), FlareVertexLayout(), 0x10040);
    reduce_ = CreateScreenShader(HashName("sample"), packed ? 0x1002u : 0x2u, 0);
    // A shader that turns out to be of another type is released, so each later use works with the
    // expected type or does without.
    if (ShaderOf<pcClearShader>(clear_) == nullptr) ReleaseScreenShader(clear_);
    if (ShaderOf<pcFlareShader>(glow_) == nullptr) ReleaseScreenShader(glow_);
    if (ShaderOf<pcFlareShader>(occluder_) == nullptr) ReleaseScreenShader(occluder_);
    if (ShaderOf<pcSampleShader>(reduce_) == nullptr) ReleaseScreenShader(reduce_);
    // These two links chain the passes: reduce_ reads occlusion_, and glow_ reads visibility_.
    if (auto* g = ShaderOf<pcFlareShader>(glow_)) g->texture_ = visibility_;
    if (auto* r = ShaderOf<pcSampleShader>(reduce_)) {
        r->texture_ = occlusion_;
        for (float& c : r->colour_) c = 0.0039215689f;
    }
}

void LensFlareEffect::ReleaseResources() {
    DropFlareTarget(occlusion_);
    DropFlareTarget(visibility_);
    if (grid_ != nullptr) grid_->Release();
    grid_ = nullptr;
    for (pcRedShader** s : {&clear_, &glow_, &occluder_, &reduce_}) ReleaseScreenShader(*s);
}

OvEffectClass* LensFlareEffect::CreateClass(ChunkCursor& scope) {
    // A failed allocation does not stop the loop below, so the scope is still read to its end.
    auto* flare = new (std::nothrow) LensFlare;
    PropertyRecord record;
    while (scope.HasMore()) {
        if (scope.ReadProperty(record) == nullptr) {
            // What is not a property is a nested child; skipping it moves the cursor on, so the
            // loop can end.
            scope.SkipChild();
            continue;
        }
        if (flare != nullptr) flare->ReadRecord(record);
    }
    if (flare == nullptr) return nullptr;
    flare->Activate();
    return flare;
}

// Takes p in view space, where points in front have negative z. The squared distance goes to d2
// only when r2 sets a limit; otherwise d2 is 0 once the depth test passes.
bool LensFlareEffect::IsVisible(const Vector3& p, float s, float r2, float n, float f, float w, float h, float* d2) {
    // NaN makes every comparison below false and would pass as visible, so it is turned away here.
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z) || !std::isfinite(s)) return false;
    if (-p.z < n || -p.z > f) return false;
    *d2 = 0.0f;
    if (r2 > 0.0f) {
        *d2 = Dot(p, p);
        if (*d2 >= r2) return false;
    }
    // w is the view's width at the near plane. With n = 1, w = 2 and z = -10 the half width is 10:
    // x = 12 with s = 1 gives 22 > 20 and is rejected, while s = 3 gives 18 and is kept.
    if ((std::fabs(p.x) - s) * n * 2.0f > -(p.z * w)) return false;
    if ((std::fabs(p.y) - s) * n * 2.0f > -(p.z * h)) return false;
    return true;
}

// Full strength up to 90 percent of the range, as 0.81 is 0.9 squared, then down to 0 at its end.
// For range 100 at distance 95, (1 - 0.9025) * 5.263 is about 0.51.
float LensFlareEffect::RangeFade(float d2, float r2) {
    if (r2 <= 0.0f || d2 <= 0.80999994f * r2) return 1.0f;
    return std::clamp((1.0f - d2 / r2) * 5.2631564f, 0.0f, 1.0f);
}

void LensFlareEffect::Render(uint32_t flags) {
    const RedCamera* camera = GetCurrentCamera();
    if ((flags & kReflectionPassFlag) != 0 || camera == nullptr) return;
    float n = 0, f = 0, w = 0, h = 0;
    camera->GetViewVolume(&n, &f, &w, &h);
    const int view = GetCurrentViewIndex();
    Visible batch[kBatch];
    int count = 0;
    for (LensFlare* flare = flares_.First(); flare != nullptr; flare = flare->next_) {
        if ((flare->GetColor() >> 24) == 0 || flare->IsHiddenInView(view)) continue;
        const Vector3 p = Transform(flare->GetWorldMatrix().Row(3), camera->GetViewMatrix());
        float d2 = 0.0f;
        if (!IsVisible(p, flare->GetSize(), flare->GetRangeSquared(), n, f, w, h, &d2)) continue;
        batch[count++] = {flare, p, d2};
        // Batches reuse the same two targets, so a full one is drawn completely before the next is
        // gathered.
        if (count == kBatch) {
            DrawBatch(*camera, batch, count);
            count = 0;
        }
    }
    if (count > 0) DrawBatch(*camera, batch, count);
}

void LensFlareEffect::DrawBatch(const RedCamera& camera, const Visible* batch, int count) {
    ++batches_;
    float left = 0, top = 0, right = 0, bottom = 0;
    GetViewportRect(&left, &top, &right, &bottom);
    RECT copies[kBatch];
    bool copied[kBatch] = {};
    QuadRect squares[kBatch];
    for (int k = 0; k < count; ++k) {
        const Vector3& p = batch[k].p;
        const float s = batch[k].flare->GetSize();
        Vector3 lo, hi;
        ProjectWithCurrentCamera(&lo, Vector3(p.x - s, p.y - s, p.z));
        ProjectWithCurrentCamera(&hi, Vector3(p.x + s, p.y + s, p.z));
        ViewportToScreen(&lo, lo);
        ViewportToScreen(&hi, hi);
        // Screen y grows downwards, so the view-space upper corner gives the top.
        squares[k] = {lo.x, hi.y, hi.x, lo.y};
        // Truncating and adding 1 on the far edges takes in partly covered pixels: 10.4 to 20.7
        // becomes 10 to 21.
        const float r[4] = {std::clamp(std::trunc(lo.x), left, right), std::clamp(std::trunc(hi.y), top, bottom),
                            std::clamp(std::trunc(hi.x) + 1.0f, left, right),
                            std::clamp(std::trunc(lo.y) + 1.0f, top, bottom)};
        // One sum catches any corner that is not finite before the casts to LONG, and empty
        // rectangles outside the viewport are left out.
        copied[k] = std::isfinite(r[0] + r[1] + r[2] + r[3]) && r[2] > r[0] && r[3] > r[1];
        if (copied[k]) copies[k] = RECT{LONG(r[0]), LONG(r[1]), LONG(r[2]), LONG(r[3])};
    }
    // The back buffer's alpha: 255 where a flare's square passes the depth test, 0 elsewhere in its rectangle.
    {
        AlphaClearList clears(count);
        // Two spare pixels on each side cover the rounding of the copied rectangle, so no old
        // alpha enters it.
        for (int k = 0; k < count; ++k)
            clears.Quad(squares[k].left - 2.0f, squares[k].top - 2.0f, squares[k].right + 2.0f, squares[k].bottom + 2.0f);
        clears.Submit(clear_);
    }
    {
        FlareStrip occluders(D3DPT_TRIANGLELIST, count * 6, kBox);
        const uint32_t white[6] = {kWhite, kWhite, kWhite, kWhite, kWhite, kWhite};
        for (int k = 0; k < count; ++k) {
            const Vector3& p = batch[k].p;
            const float s = batch[k].flare->GetSize();
            const float x0 = p.x - s, x1 = p.x + s, y0 = p.y - s, y1 = p.y + s;
            const float square[6][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y0}, {x1, y1}, {x0, y1}};
            // The square is moved towards the viewer by the flare's size, for example from z = -50
            // to -48 at size 2, so geometry closer than that around the point does not hide it.
            occluders.PutRun(square, p.z + s, white, 6, 0.0f, 0.0f);
        }
        occluders.Submit(occluder_, camera, 0xFF000000u);
    }

    // Each flare's rectangle into its block, each block summed into its texel.
    if (occlusion_ != nullptr && visibility_ != nullptr) {
        // The surface is fetched before DrawOnTarget changes the target, and its reference is
        // released after the last copy.
        IDirect3DSurface9* from = CurrentTargetSurface();
        DrawOnTarget(occlusion_, nullptr, [] {});
        for (int k = 0; k < count; ++k) {
            if (!copied[k]) continue;
            // Blocks lie four to a row: flare 5 gets the one at (16, 16).
            const LONG bx = 16 * (k % 4), by = 16 * (k / 4);
            const RECT block{bx, by, bx + 16, by + 16};
            CopySurfaceInto(from, copies[k], occlusion_, &block);
        }
        if (from != nullptr) from->Release();
        auto* reduce = ShaderOf<pcSampleShader>(reduce_);
        DrawOnTarget(visibility_, nullptr, [&] {
            if (reduce == nullptr || grid_ == nullptr) return;
            const bool shaderPath = GetShaderSupport() != 0;
            for (int k = 0; k < count; ++k) {
                // x_ and y_ choose the texel written, z_ and w_ the corner of the block read.
                reduce->x_ = k;
                reduce->y_ = 0;
                reduce->z_ = static_cast<float>(16 * (k % 4));
                reduce->w_ = static_cast<float>(16 * (k / 4));
                // The fixed path reads the block through the grid's placement.
                Matrix4 at = Matrix4::Identity();
                if (!shaderPath) {
                    at.m[3][0] = reduce->z_;
                    at.m[3][1] = reduce->w_;
                }
                // The submitted matrix comes from the pool rather than from the local; if the pool
                // gives none, this flare's reduction is skipped.
                if (const Matrix4* world = CopyMatrixToPool(at))
                    SubmitPrimitive(grid_, reduce, world, kWhite, kDrawAtOnceFlag, nullptr, 0, nullptr);
            }
        });
    }

    // Drawn after the reduction because the glows read its result. The strip has room for exactly
    // the vertices of the whole batch.
    FlareStrip glows(D3DPT_TRIANGLESTRIP, count * kGlowVertices, kBox);
    for (int k = 0; k < count; ++k) {
        const LensFlare& f = *batch[k].flare;
        // The u coordinate is (k + 0.5) / 16, the centre of one sixteenth of the row: flare 5
        // reads 0.34375. It has to match the x_ written in the reduction.
        PutGlow(glows, batch[k].p, f.GetSize(), f.GetColor(), RangeFade(batch[k].d2, f.GetRangeSquared()),
                f.GetStarPhase(), 0.03125f + 0.0625f * static_cast<float>(k), 0.03125f);
    }
    glows.Submit(glow_, camera, kWhite);
}
