// The water surface as a renderable of layer 5 (key 100,001): the plane of
// the reflection pass, the far-scene water, and the main pass with its
// normal map, the surface and the splash rings; the ocean in modes 1 and 2.
// Also the drawing resources the water's finishing makes.
#include <algorithm>
#include <cmath>
#include <type_traits>

#include "Graphics/PC/DrawQueues.h"
#include "Graphics/PC/RedTexture.h"
#include "Graphics/PC/RenderDevice.h"
#include "Graphics/PC/RenderTargets.h"
#include "Graphics/PC/ShaderFramework.h"
#include "Graphics/PC/pcRedPrimitive.h"
#include "Graphics/PC/pcRedRenderer.h"
#include "Graphics/PC/VideoSettings.h"
#include "Graphics/PC/shaders/pcNormalMapAdderShader.h"
#include "Graphics/PC/shaders/pcOceanShader.h"
#include "Graphics/PC/shaders/pcPreReflectionShader.h"
#include "Graphics/PC/shaders/pcWaterShader.h"
#include "Graphics/scene/LightSelection.h"
#include "Graphics/scene/RedCamera.h"
#include "Graphics/scene/Reflections.h"
#include "Graphics/scene/Renderable.h"
#include "Graphics/scene/SceneSettings.h"
#include "Graphics/scene/UnderWaterLocal.h"
#include "Graphics/scene/WaterData.h"
#include "Graphics/scene/WaterDataLocal.h"
#include "Graphics/scene/WaterGeometry.h"
#include "Graphics/scene/WaterRender.h"
#include "base/MemHeap.h"
#include "base/NameHash.h"

using namespace water_detail;

namespace {

// Draws the water for the pass given by the flags: DrawWater sends patch water to PlanePass,
// FarPass or MainPass and the other modes to OceanPass. A pass first has Gather fill the shared
// table of visible cells for its camera, then sets the shader inputs and submits the cells; the
// next Gather overwrites the table, so it must be used up before then. BuildWaterResources makes
// the grids and shaders in s_r and FreeWaterResources releases them. A slot may be null, and the
// passes skip the drawing that needs it.
constexpr uint32_t kWhite = 0xFFFFFFFFu, kBlack = 0xFF000000u;
constexpr uint32_t kFarDraw = 0x20000, kGather = 0x100000;

class WaterRenderable : public Renderable {
public:
    WaterRenderable() : Renderable(5) {}
    void Render(uint32_t flags) override { DrawWater(flags); }
    bool DrawsInReflection() const override { return false; }
    bool NeedsReflectionPass() const override { return true; }
};

// Patch water fills the grids and the shaders except ocean; the other modes fill ocean alone, and
// their grids come from the ocean mesh.
struct Resources {
    pcRedPrimitive* fine = nullptr;
    // Fewer vertices per cell than fine, for the reflection plane and far passes.
    pcRedPrimitive* coarse = nullptr;
    pcWaterShader* surface = nullptr;
    pcPreReflectionShader* marker = nullptr;
    pcNormalMapAdderShader* frames = nullptr;
    // A second instance of the same shader class, because the rings have a different vertex format
    // and option from the cells drawn with frames.
    pcNormalMapAdderShader* bumps = nullptr;
    pcRedShader* ripples = nullptr;
    pcRedShader* overlay = nullptr;
    pcOceanShader* ocean = nullptr;
    // How many entries at the front of Water().visible belong to the latest Gather.
    uint32_t visibleCount = 0;
};

Resources s_r;

// The two renderables live as long as the program: nothing of them is in a level's heap.
WaterRenderable& Surface() {
    static WaterRenderable s_water;
    return s_water;
}

// A discarded level heap took the resources made while it was current: forget them.
void DropWaterResourcesIn(const void* begin, const void* end) {
    // The slots are only nulled, not released: the objects' memory went with the heap, so a later
    // FreeWaterResources must not touch them.
    for (pcRedPrimitive** p : {&s_r.fine, &s_r.coarse})
        if (LiesInSpan(*p, begin, end)) *p = nullptr;
    pcRedShader** shaders[] = {reinterpret_cast<pcRedShader**>(&s_r.surface), reinterpret_cast<pcRedShader**>(&s_r.marker),
                               reinterpret_cast<pcRedShader**>(&s_r.frames), reinterpret_cast<pcRedShader**>(&s_r.bumps),
                               &s_r.ripples, &s_r.overlay, reinterpret_cast<pcRedShader**>(&s_r.ocean)};
    for (pcRedShader** s : shaders)
        if (LiesInSpan(*s, begin, end)) *s = nullptr;
}

// Creates a shader by its type name and returns it as T, or null when creation fails or the
// instance is of another type. A plain pcRedShader needs no type check, as no downcast follows.
template <class T>
T* Make(const char* type, uint32_t format, const uint32_t* textures = nullptr, uint32_t textureCount = 0,
        uint32_t flags = 0) {
    const uint32_t white = kWhite, black = kBlack;
    pcRedShader* s = CreateShaderInstance(HashName(type), format, textures, textureCount, flags, &white, &black, 32.0f);
    if (s == nullptr) return nullptr;
    if constexpr (std::is_same_v<T, pcRedShader>) {
        return s;
    } else {
        // The type hash is compared before the static_cast, which checks nothing itself; a
        // mismatched instance is released here because the caller gets no pointer to it.
        if (s->GetTypeHash() != T::TypeHash()) {
            ReleaseShaderInstance(s);
            return nullptr;
        }
        return static_cast<T*>(s);
    }
}

// Takes the slot by reference, so releasing the shader and clearing the pointer cannot come apart.
template <class T>
void Drop(T*& s) {
    ReleaseShaderInstance(s);
    s = nullptr;
}

// The same test the geometry builders use, so the shader formats chosen by it match the vertices
// they make.
bool Compressed() { return GetShaderSupport() == 1; }
uint32_t WaterDetail() { return GetVideoSettings().waterDetail; }
// Keeps the sign, so -1.25 gives -0.25. Scroll offsets thus stay below one repeat however long the
// water runs: repeat 4, scroll 0.1 and t 12 give 4 * 0.2 = 0.8.
float Frac(float x) { return x - std::trunc(x); }

ShadingTransform Transform(float ru, float rv, float tu, float tv) { return ShadingTransform{1, ru, 0, 0, rv, tu, tv}; }

// Hash 0 stands for no texture and is not looked up.
RedTexture* TextureOf(uint32_t hash) { return hash != 0 ? RedTexture::Find(hash) : nullptr; }

// The visible wet cells of the camera into the table; their count.
uint32_t Gather(const RedCamera& camera) {
    State& w = Water();
    // Reset before the early return, so a caller looping over the count cannot read cells of an
    // earlier camera.
    s_r.visibleCount = 0;
    if (w.visible == nullptr || w.map == nullptr) return 0;
    const WaterGrid& g = w.grid;
    const float s = g.cellSize;
    // Turns world bounds into a half-open range of cells, rounded outwards. With cell size 32,
    // offset 64 and at least 3 cells, -40 to 10 gives 0.75 and 2.3125, so cells 0 to 2. A bound
    // that is not finite opens its side to the grid's edge.
    const auto range = [&](float lo, float hi, float offset, uint32_t* a, uint32_t* b) {
        const float x0 = std::floor((lo + offset) / s), x1 = std::ceil((hi + offset) / s);
        const float top = static_cast<float>(g.cells);
        *a = static_cast<uint32_t>(std::clamp(std::isfinite(x0) ? x0 : 0.0f, 0.0f, top));
        *b = static_cast<uint32_t>(std::clamp(std::isfinite(x1) ? x1 : top, 0.0f, top));
    };
    uint32_t c0, c1, r0, r1;
    range(camera.GetBoundsMin().x, camera.GetBoundsMax().x, g.xOffset, &c0, &c1);
    range(camera.GetBoundsMin().z, camera.GetBoundsMax().z, g.zOffset, &r0, &r1);
    const float base = w.level + w.bob;
    uint32_t patch = 0;
    // Rows outside, columns inside: the cell index then only grows, which lets the patch cursor
    // move forward once over the list instead of searching it for each cell.
    for (uint32_t cz = r0; cz < r1 && cz < g.cells; ++cz)
        for (uint32_t cx = c0; cx < c1 && cx < g.cells; ++cx) {
            if (!IsWaterCell(cx, cz)) continue;
            VisibleCell cell;
            cell.boxMin[0] = cx * s - g.xOffset;
            // The box spans the lowest to the highest wave, so a cell is not culled while a crest
            // could still show.
            cell.boxMin[1] = base + w.waveLow;
            cell.boxMin[2] = cz * s - g.zOffset;
            cell.boxMax[0] = cell.boxMin[0] + s;
            cell.boxMax[1] = base + w.waveHigh;
            cell.boxMax[2] = cell.boxMin[2] + s;
            const Vector3 centre((cell.boxMin[0] + cell.boxMax[0]) * 0.5f, (cell.boxMin[1] + cell.boxMax[1]) * 0.5f,
                                 (cell.boxMin[2] + cell.boxMax[2]) * 0.5f);
            const Vector3 half(s * 0.5f, (cell.boxMax[1] - cell.boxMin[1]) * 0.5f, s * 0.5f);
            // -1 means the box lies outside the view.
            if (camera.ClassifyGroundBox(centre, half) == -1) continue;
            // The patch list is sorted by cz * G + cx, as the walk is.
            const uint32_t index = cz * g.cells + cx;
            while (patch < w.patchCount && w.patches[patch].cz * g.cells + w.patches[patch].cx < index) ++patch;
            // Without a patch of its own the cell gets null, and SubmitCell draws the shared grid
            // there.
            cell.patch = patch < w.patchCount && w.patches[patch].cz * g.cells + w.patches[patch].cx == index
                             ? w.patches[patch].primitive
                             : nullptr;
            // A full table ends the walk; the cells kept are the first in row order, not the
            // nearest.
            if (s_r.visibleCount >= kMaxVisibleCells) return s_r.visibleCount;
            w.visible[s_r.visibleCount++] = cell;
        }
    return s_r.visibleCount;
}

// A patch is drawn where its vertices lie, with the identity matrix. The shared grid is built at
// the origin and is moved to the cell's low corner.
void SubmitCell(const VisibleCell& cell, pcRedPrimitive* grid, pcRedShader* shader, uint32_t flags) {
    Matrix4 world = Matrix4::Identity();
    pcRedPrimitive* p = cell.patch;
    if (p == nullptr) {
        p = grid;
        world.Row(3) = Vector3(cell.boxMin[0], cell.boxMin[1], cell.boxMin[2]);
    }
    if (p != nullptr && shader != nullptr) SubmitPrimitive(p, shader, &world, kWhite, flags, nullptr, 0, nullptr);
}

void SetFade() {
    const WaterRenderSettings& rs = GetWaterRenderSettings();
    const RedCamera* camera = GetCurrentCamera();
    // A camera exactly at the surface counts as under water; a missing camera counts as above.
    const bool under = camera != nullptr && camera->GetPosition().y <= GetWaterSurfaceHeight();
    // The fade is static on the shader class, so the value set here holds for later draws until
    // the next call.
    if (WaterDetail() == 2 && under) pcWaterShader::SetFade(1.0f, 1.0f);
    else pcWaterShader::SetFade(rs.fadeA, rs.fadeB);
    pcWaterShader::SetOption(GetWaterSettings().shaderOption);
}

void SetUpSurface() {
    const WaterSettings& st = GetWaterSettings();
    const WaterRenderSettings& rs = GetWaterRenderSettings();
    const float t = GetWaterTime();
    const float su = st.scrollU, sv = st.scrollV, ru = st.repeatU, rv = st.repeatV;
    // The same map is laid twice, scrolling in opposite directions, and mixed half and half.
    const ShadingTransform t1 = Transform(ru, rv, ru * Frac(su * t), rv * Frac(sv * t));
    const ShadingTransform t2 = Transform(ru, rv, ru * Frac(-su * t), rv * Frac(-sv * t));
    RedTexture* first = TextureOf(st.firstMap);
    pcWaterShader* w = s_r.surface;
    w->SetBasePair(first, &t1, first, &t2, 0.5f);
    const ShadingTransform ta = Transform(rs.animRepeatU, rs.animRepeatV, rs.animRepeatU * Frac(rs.animScrollU * t),
                                          rs.animRepeatV * Frac(rs.animScrollV * t));
    const ShadingTransform tb = Transform(ru, rv, 0.0f, 0.0f);
    uint32_t f = 0, n = 0;
    float blend = 0.0f;
    // The check also guards the indexing below. For an empty list the shader's pair is left as it
    // was.
    if (rs.listA.count != 0) {
        GetWaterFrame(rs.listA, t, &f, &n, &blend);
        // Both frames share one transform, so the blend changes the picture without shifting it.
        w->SetAnimatedPair(TextureOf(rs.listA.frames[f]), &ta, TextureOf(rs.listA.frames[n]), &ta, blend);
    }
    if (rs.listB.count != 0) {
        GetWaterFrame(rs.listB, t, &f, &n, &blend);
        w->SetSecondPair(TextureOf(rs.listB.frames[f]), &tb, TextureOf(rs.listB.frames[n]), &tb, blend);
    }
    if (rs.listC.count != 0) {
        GetWaterFrame(rs.listC, t, &f, &n, &blend);
        w->SetNormalFramesPair(TextureOf(rs.listC.frames[f]), &tb, TextureOf(rs.listC.frames[n]), &tb, blend);
    }
    w->reflection_ = GetReflectionTexture();
    // Target 0 is the one NormalMapPass draws into, so in the main pass that must run before the
    // surface is drawn.
    w->normalMap_ = GetRenderTargetTexture(0);
}

// The splash's age and radius at the water time; near the camera it stays fresh.
void SplashRing(WaterSplash& s, const RedCamera& camera, float t, float* age, float* radius) {
    *age = t - s.start;
    *radius = 1.5f * *age + s.size;
    const Vector3 d = s.position - camera.GetPosition();
    // Compares squared distances: 14400 is 120 squared. The counter rises by one per call, before
    // any culling, and stops at 255. A main pass drawing both bumps and ripples comes here twice
    // for a splash.
    if (d.x * d.x + d.y * d.y + d.z * d.z < 14400.0f && s.fresh < 255) ++s.fresh;
}

void NormalMapPass(const RedCamera& camera) {
    RedTexture* target = GetRenderTargetTexture(0);
    // Tested before any device state changes, so this return has nothing to restore.
    if (target == nullptr || s_r.frames == nullptr || s_r.bumps == nullptr) return;
    RedTexture* keptTarget = GetRenderTarget();
    IDirect3DSurface9* keptDepth = GetDepthStencilTarget();
    float viewport[4];
    GetViewportFractions(viewport);
    SetRenderTarget(target, keptDepth);
    // Direct3D 9 resets the viewport to the whole target when the target changes, so the kept
    // fractions are applied again after the switch here and at the end.
    SetViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    // Clears colour alone, because the depth surface is still the one the scene was using.
    ClearRenderTarget(D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    const WaterSettings& st = GetWaterSettings();
    const WaterRenderSettings& rs = GetWaterRenderSettings();
    const float t = GetWaterTime();
    if (rs.listC.count != 0) {
        uint32_t f = 0, n = 0;
        float blend = 0.0f;
        GetWaterFrame(rs.listC, t, &f, &n, &blend);
        pcNormalMapAdderShader* a = s_r.frames;
        a->textureA_ = TextureOf(rs.listC.frames[f]);
        a->textureB_ = TextureOf(rs.listC.frames[n]);
        a->blend_ = blend;
        a->transformA_ = a->transformB_ = Transform(st.repeatU, st.repeatV, 0.0f, 0.0f);
        for (uint32_t i = 0; i < s_r.visibleCount; ++i) SubmitCell(Water().visible[i], s_r.fine, a, 0x200);
    }
    pcNormalMapAdderShader* b = s_r.bumps;
    // Static, so the name is hashed once and not at every draw.
    static const uint32_t s_ringBump = HashName("fx_ringbump");
    b->textureA_ = TextureOf(s_ringBump);
    b->textureB_ = nullptr;
    b->blend_ = 0.5f;
    Vector3 bmin, bmax;
    GetWaterBounds(&bmin, &bmax);
    const float surface = GetWaterSurfaceHeight();
    for (int i = 0; i < GetWaterSplashCount(); ++i) {
        WaterSplash& s = GetWaterSplashes()[i];
        float age, radius;
        SplashRing(s, camera, t, &age, &radius);
        if (camera.ClassifySphere(s.position, radius, camera.GetFar()) == -1) continue;
        // The ring lies at the current surface height and not at the splash's own y, so it follows
        // the water's level. Only splashes of kind 1 drift with their velocity.
        DrawBumpRing(b, bmin, bmax, Vector3(s.position.x, surface, s.position.z), radius,
                     s.kind == 1 ? &s.velocity : nullptr, s.end - s.start, age);
    }
    // Puts the kept target back, or the surface drawn next would land in the normal map it
    // samples.
    SetRenderTarget(keptTarget, keptDepth);
    SetViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
}

// Walks the splashes as NormalMapPass does, but draws their rings into the current target, over
// the surface.
void Ripples(const RedCamera& camera) {
    if (s_r.ripples == nullptr) return;
    Vector3 bmin, bmax;
    GetWaterBounds(&bmin, &bmax);
    const float t = GetWaterTime(), surface = GetWaterSurfaceHeight();
    for (int i = 0; i < GetWaterSplashCount(); ++i) {
        WaterSplash& s = GetWaterSplashes()[i];
        float age, radius;
        SplashRing(s, camera, t, &age, &radius);
        if (camera.ClassifySphere(s.position, radius, camera.GetFar()) == -1) continue;
        DrawRippleRing(s_r.ripples, bmin, bmax, Vector3(s.position.x, surface, s.position.z), radius,
                       s.kind == 1 ? &s.velocity : nullptr, s.end - s.start, age);
    }
}

float FarDistance() {
    const float f = GetWaterRenderSettings().farDistance;
    return f != 0.0f ? f : GetFarSceneEnd();
}

void PlanePass() {
    const RedCamera* current = GetCurrentCamera();
    if (current == nullptr) return;
    // Works on a copy, so the changed near and far distances do not reach the current camera.
    RedCamera copy = *current;
    const float f = FarDistance();
    // The range is changed only when the water's far distance lies beyond the start of the far
    // scene.
    if (GetFarSceneStart() < f) copy.SetNearFar(copy.GetNear(), f);
    // Gather stands first so that the visible count is refreshed even when detail 0 ends the pass.
    if (Gather(copy) == 0 || WaterDetail() == 0) return;
    const float h = GetWaterSurfaceHeight();
    // The plane y = h written as (0, 1, 0, -h): at h = 12 a point with y = 12 gives 12 - 12 = 0.
    const uint32_t id = AddReflectionPlane(0, Vector4(0.0f, 1.0f, 0.0f, -h), WaterDetail() == 1 ? kPlaneSkyOnly : 0);
    // Set before the cells are submitted, since they are drawn with this marker and its plane id.
    if (s_r.marker != nullptr) s_r.marker->planeId_ = id;
    for (uint32_t i = 0; i < s_r.visibleCount; ++i) {
        const VisibleCell& c = Water().visible[i];
        const float box[6] = {c.boxMin[0], c.boxMin[1], c.boxMin[2], c.boxMax[0], c.boxMax[1], c.boxMax[2]};
        // The plane's bounds grow by the box of each visible cell, so they cover the water in view
        // and not the whole map.
        GrowReflectionPlaneBounds(id, box, true);
        SubmitCell(c, s_r.coarse, s_r.marker, 0);
    }
}

void FarPass() {
    const RedCamera* current = GetCurrentCamera();
    if (current == nullptr) return;
    RedCamera copy = *current;
    // Near moves out to the start of the far scene, so nearer cells are left to the main pass.
    copy.SetNearFar(GetFarSceneStart(), FarDistance());
    if (Gather(copy) == 0) return;
    SetUpSurface();
    SetCurrentLightSet(GetWorldLightSet());
    for (uint32_t i = 0; i < s_r.visibleCount; ++i) SubmitCell(Water().visible[i], s_r.coarse, s_r.surface, 0x200);
}

void MainPass() {
    const RedCamera* camera = GetCurrentCamera();
    // With no camera or no wet cell in view the whole pass is skipped, splash expiry included.
    if (camera == nullptr || Gather(*camera) == 0) return;
    // Runs before both walks over the splashes, so that neither draws a ring that has ended.
    ExpireWaterSplashes();
    SetCurrentLightSet(GetWorldLightSet());
    const bool pixelShaders = GetGpuFeatures().pixelShaderLevel != 0;
    // Comes before SetUpSurface and the cells, which read the finished normal map.
    if (pixelShaders && WaterDetail() != 0) NormalMapPass(*camera);
    SetUpSurface();
    for (uint32_t i = 0; i < s_r.visibleCount; ++i) SubmitCell(Water().visible[i], s_r.fine, s_r.surface, 0x200);
    // With pixel shaders, detail 0 still draws ripples but no bumps; without them, detail 0 draws
    // neither.
    if (pixelShaders || WaterDetail() != 0) Ripples(*camera);
}

void OceanPass(bool far) {
    if (s_r.ocean == nullptr) return;
    const WaterSettings& st = GetWaterSettings();
    const float t = GetWaterTime();
    const float su = st.scrollU, sv = st.scrollV, ru = st.repeatU, rv = st.repeatV;
    s_r.ocean->transformA_ = Transform(ru, rv, ru * Frac(su * t), rv * Frac(sv * t));
    // The second map has its own repeat but shares the scroll speeds of the first.
    s_r.ocean->transformB_ =
        Transform(st.repeat2U, st.repeat2V, st.repeat2U * Frac(su * t), st.repeat2V * Frac(sv * t));
    s_r.ocean->mapA_ = TextureOf(st.firstMap);
    s_r.ocean->mapB_ = TextureOf(st.secondMap);
    const RedCamera* current = GetCurrentCamera();
    if (current == nullptr) return;
    RedCamera copy = *current;
    // If the far range would be empty or reversed, the copy keeps the camera's own distances.
    if (far && GetFarSceneStart() < FarDistance()) copy.SetNearFar(GetFarSceneStart(), FarDistance());
    if (Gather(copy) == 0) return;
    pcRedPrimitive* grid = far ? GetOceanCoarseGrid() : GetOceanFineGrid();
    if (grid == nullptr) return;   // flat water (mode 2): nothing builds its grids
    SetCurrentLightSet(GetWorldLightSet());
    for (uint32_t i = 0; i < s_r.visibleCount; ++i) {
        const VisibleCell& c = Water().visible[i];
        Matrix4 world = Matrix4::Identity();
        // Places the grid at the middle of the wave range: low -1 and high 3 give y = 1.
        world.Row(3) = Vector3(c.boxMin[0], (GetWaterWaveLow() + GetWaterWaveHigh()) * 0.5f, c.boxMin[2]);
        SubmitPrimitive(grid, s_r.ocean, &world, kWhite, far ? 0 : 0x200, nullptr, 0, nullptr);
    }
}

}  // namespace

void DrawWater(uint32_t flags) {
    const int mode = GetWaterSettings().mode;
    // Done ahead of the draw because it works out the wave band from the current heights, and the
    // cells' boxes and heights depend on that band.
    if (mode == kWaterOcean) BuildOceanMesh();
    if (!HasWater() || !IsWaterFinished()) return;
    if (mode == kWaterPatches) {
        if (s_r.surface == nullptr) return;
        SetFade();
        if ((flags & kFarDraw) != 0) {
            // The far scene as seen in the reflection plane pass draws nothing.
            if ((flags & kGather) == 0) FarPass();
        } else if ((flags & kGather) != 0) {
            PlanePass();
        } else {
            MainPass();
        }
        return;
    }
    // Only the far bit counts here: it selects the coarse grid and the far range.
    OceanPass((flags & kFarDraw) != 0);
}

uint32_t GetVisibleWaterCellCount() { return s_r.visibleCount; }
uint32_t GatherVisibleWaterCells(const RedCamera& camera) { return Gather(camera); }
pcRedShader* GetWaterOverlayShader() { return s_r.overlay; }
pcRedShader* GetWaterSurfaceShader() { return s_r.surface; }

void ActivateWaterRenderables() {
    Surface().Activate(kWaterSortKey);
    GetUnderWaterRenderable().Activate(kUnderWaterSortKey);
}

void DeactivateWaterRenderables() {
    Surface().Deactivate();
    GetUnderWaterRenderable().Deactivate();
}

bool AreWaterRenderablesActive() { return Surface().IsActive(); }

void BuildWaterResources() {
    // The static initialiser registers the hook on the first build only; later builds reuse it.
    static const bool s_hooked = MemHeapAddLevelDiscardHook(&DropWaterResourcesIn);
    (void)s_hooked;
    // Releases what an earlier build left, so building again does not leak; it also leaves all
    // slots null when there is no water.
    FreeWaterResources();
    if (!HasWater()) return;
    const WaterSettings& st = GetWaterSettings();
    const bool c = Compressed();
    if (st.mode == kWaterPatches) {
        // A cell of n steps needs n + 1 vertices along a side.
        s_r.fine = BuildWaterCellGrid(st.rows + 1, st.columns + 1);
        // With 16 rows and step 4 this gives 16 / 4 + 1 = 5 vertex rows. Step 0 is treated as 1 to
        // avoid dividing by zero.
        s_r.coarse = BuildWaterCellGrid(st.rows / std::max<uint32_t>(st.step, 1) + 1,
                                        st.columns / std::max<uint32_t>(st.step, 1) + 1);
        s_r.surface = Make<pcWaterShader>("Water", c ? 0xD222 : 0x222);
        s_r.marker = Make<pcPreReflectionShader>("PreReflection", c ? 0xD222 : 0x222);
        s_r.frames = Make<pcNormalMapAdderShader>("NormalMapAdder", c ? 0xD222 : 0x222);
        s_r.bumps = Make<pcNormalMapAdderShader>("NormalMapAdder", c ? 0xD2E2 : 0x2E2);
        if (s_r.bumps != nullptr) s_r.bumps->option_ = 1;
        static const uint32_t s_ripple = HashName("FXrippl1");
        s_r.ripples = Make<pcRedShader>("Particle", c ? 0x9282 : 0x282, &s_ripple, 1, 0x10004);
        s_r.overlay = Make<pcRedShader>("Clear", 0x3, nullptr, 0, 4);
        const WaterRenderSettings& rs = GetWaterRenderSettings();
        // Splits ARGB into a 0 to 1 vector in the order red, green, blue, alpha: 0x80FF0000 gives
        // (1, 0, 0, 0.502).
        auto rgba = [](uint32_t argb) {
            return Vector4(((argb >> 16) & 0xFF) / 255.0f, ((argb >> 8) & 0xFF) / 255.0f, (argb & 0xFF) / 255.0f,
                           (argb >> 24) / 255.0f);
        };
        pcWaterShader::SetColours(rgba(rs.colour), rgba(rs.colour2));
        pcWaterShader::SetFade(rs.fadeA, rs.fadeB);
    } else {
        s_r.ocean = Make<pcOceanShader>("Ocean", c ? 0xD2A2 : 0x2A2, &st.firstMap, st.firstMap != 0 ? 1 : 0, 0x10000);
    }
    // Scales the stored settings in place, so another build without freshly loaded settings would
    // scale them a second time.
    ScaleWaterAnimatedMap(static_cast<float>(GetWaterGrid().detail));
}

void FreeWaterResources() {
    // Each slot is nulled after its release, so a second call does not release the same grid
    // twice.
    for (pcRedPrimitive** p : {&s_r.fine, &s_r.coarse})
        if (*p != nullptr) {
            (*p)->Release();
            *p = nullptr;
        }
    Drop(s_r.surface);
    Drop(s_r.marker);
    Drop(s_r.frames);
    Drop(s_r.bumps);
    Drop(s_r.ripples);
    Drop(s_r.overlay);
    Drop(s_r.ocean);
    FreeOceanMesh();
    // The table may still hold patch pointers, so the count goes to 0 and nothing walks them until
    // the next Gather.
    s_r.visibleCount = 0;
}
