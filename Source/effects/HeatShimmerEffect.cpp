/*
 * Draws a vertical, camera-facing sheet near the far plane that distorts the scene image through a
 * scrolling texture. SetProperty stores a level's settings in module-wide state and has BuildGrid
 * turn them into a vertex and index buffer; Render then only places that sheet and sets the shader
 * up. OnLevelLoaded creates the shader but no grid, so SetProperty has to run afterwards before
 * Render can draw.
 */
#include "Source/effects/HeatShimmerEffect.h"

#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "Graphics/PC/DrawQueues.h"
#include "Graphics/PC/RenderTargets.h"
#include "Graphics/PC/pcRedPrimitive.h"
#include "Graphics/PC/pcRedRenderer.h"
#include "Graphics/PC/shaders/pcRefractionShader.h"
#include "Graphics/scene/RedCamera.h"
#include "Source/effects/EffectManagers.h"
#include "Source/effects/ScreenEffectChain.h"
#include "base/ChunkCursor.h"
#include "base/MemHeap.h"
#include "base/NameHash.h"
#include "base/PropertyRecord.h"
#include "base/SinCosTable.h"
#include "platform/d3d9/D3DXMath.h"

namespace {

constexpr uint32_t kGridDrawFlags = 528;
constexpr float kSheetDistance = 200.0f;   // the half-width's reference distance
// Holds the sheet this far short of the far plane, which would otherwise clip it.
constexpr float kFarInset = 10.0f;
constexpr uint32_t kCreationFlags = 4;

HeatShimmerEffect* s_shimmer = nullptr;
HeatShimmerEffect::Settings s_settings;

// Releases the shader and grid of an effect whose memory is being discarded, then forgets the
// pointer without deleting it.
void DiscardLevelHeatShimmerEffect(const void* begin, const void* end) {
    if (!LiesInSpan(s_shimmer, begin, end)) return;
    s_shimmer->OnLevelUnloaded();
    s_shimmer = nullptr;
}

void ReadFinite(const PropertyRecord& record, uint32_t n, float& out) {
    const float v = record.GetFloat(n);
    if (n < record.valueCount && std::isfinite(v)) out = v;
}

// A cell count truncated and held to 1..64; not finite keeps `fallback`.
uint32_t CellCount(float v, uint32_t fallback) {
    if (!std::isfinite(v)) return fallback;
    const float t = std::trunc(v);
    if (t < 1.0f) return 1;
    return t > static_cast<float>(HeatShimmerEffect::kMaxCells) ? HeatShimmerEffect::kMaxCells
                                                                 : static_cast<uint32_t>(t);
}

// Position takes 12 bytes, colour 4 and texture coordinates 8. BuildGrid copies whole vertices
// into the buffer, so padding would break the layout.
static_assert(sizeof(HeatShimmerEffect::GridVertex) == 24);

}  // namespace

void CreateHeatShimmerEffect() {
    static const bool s_hooked = MemHeapAddLevelDiscardHook(&DiscardLevelHeatShimmerEffect);
    (void)s_hooked;
    if (s_shimmer == nullptr) s_shimmer = new (std::nothrow) HeatShimmerEffect;
}

void DestroyHeatShimmerEffect() {
    delete s_shimmer;
    s_shimmer = nullptr;
}

HeatShimmerEffect* HeatShimmerEffect::Get() { return s_shimmer; }
const HeatShimmerEffect::Settings& HeatShimmerEffect::GetSettings() { return s_settings; }

HeatShimmerEffect::HeatShimmerEffect() : OvEffect(5, kNameHash) {
    SetSortKey(kSortKey);
    SetEnabled(false);
}

HeatShimmerEffect::~HeatShimmerEffect() { OnLevelUnloaded(); }

void HeatShimmerEffect::OnLevelLoaded() {
    s_settings.baseHeight = 0.0f;
    s_settings.bandHeight = 10.0f;
    s_settings.columns = 5;
    s_settings.rows = 2;
    s_settings.uScale = s_settings.vScale = 1.0f;
    s_settings.strength = 0.003f;
    clock_.Start(GetRenderClock());
    ReleaseScreenShader(shader_);
    shader_ = CreateScreenShader(kShaderType, kVertexFormat, kCreationFlags);
}

void HeatShimmerEffect::OnLevelUnloaded() {
    ReleaseScreenShader(shader_);
    if (grid_ != nullptr) grid_->Release();
    grid_ = nullptr;
}

void HeatShimmerEffect::SetProperty(ChunkCursor& scope) {
    PropertyRecord record;
    while (scope.HasMore()) {
        if (scope.ReadProperty(record) == nullptr) {
            scope.SkipChild();
            continue;
        }
        switch (record.nameHash) {
            case kStrengthKey: ReadFinite(record, 0, s_settings.strength); break;
            case kBandHeightKey: ReadFinite(record, 0, s_settings.bandHeight); break;
            case kBaseHeightKey: ReadFinite(record, 0, s_settings.baseHeight); break;
            case kScrollSpeedKey: ReadFinite(record, 0, s_settings.scrollSpeed); break;
            case kGridKey:
                if (record.valueCount == 0) break;
                s_settings.columns = CellCount(record.GetFloat(0), s_settings.columns);
                // A record with one value sets the columns and puts the rows back to 2, whatever
                // they were before.
                s_settings.rows = record.valueCount < 2 ? 2 : CellCount(record.GetFloat(1), s_settings.rows);
                break;
            case kTextureKey: {
                const char* name = record.GetText(0);
                if (name == nullptr) break;
                s_settings.texture = HashName(name);
                // Both scales return to 1 so that those of an earlier texture do not carry over.
                // They are read only when the record has both.
                s_settings.uScale = s_settings.vScale = 1.0f;
                if (record.valueCount >= 3) {
                    ReadFinite(record, 1, s_settings.uScale);
                    ReadFinite(record, 2, s_settings.vScale);
                }
                break;
            }
            default: break;   // "enable" is accepted and ignored
        }
    }
    // Rebuilding waits until every record is read, since the vertices depend on several settings
    // at once.
    BuildGrid();
    if (shader_ != nullptr && shader_->GetTypeHash() == pcRefractionShader::TypeHash())
        static_cast<pcRefractionShader*>(shader_)->SetBumpScale(s_settings.strength);
}

// Alpha rises from 0 at the top edge to full in the middle and back to 0 at the bottom, so the
// haze has no hard border. With the default 2 rows, base 0 and band 10, the vertex rows lie at y
// 10, 5 and 0 with alpha 0, 255 and 0.
void HeatShimmerEffect::FillGrid(const Settings& settings, float halfWidth, GridVertex* v, uint16_t* index) {
    const uint32_t columns = settings.columns, rows = settings.rows;
    const float top = settings.baseHeight + settings.bandHeight;
    for (uint32_t i = 0; i <= rows; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(rows);
        const uint32_t alpha = static_cast<uint32_t>((1.0f - std::fabs(2.0f * t - 1.0f)) * 255.0f);
        for (uint32_t j = 0; j <= columns; ++j) {
            GridVertex& out = v[i * (columns + 1) + j];
            out.x = -halfWidth + static_cast<float>(j) * 2.0f * halfWidth / static_cast<float>(columns);
            out.y = top - static_cast<float>(i) * settings.bandHeight / static_cast<float>(rows);
            out.z = 0.0f;
            out.colour = (alpha << 24) | 0x00FFFFFFu;
            out.u = static_cast<float>(j) / static_cast<float>(columns);
            out.v = t;
        }
    }
    uint32_t n = 0;
    for (uint32_t r = 0; r < rows; ++r) {
        const uint32_t upper = r * (columns + 1), lower = (r + 1) * (columns + 1);
        for (uint32_t k = 0; k <= columns; ++k) {
            index[n++] = static_cast<uint16_t>(upper + k);
            index[n++] = static_cast<uint16_t>(lower + k);
        }
        // Repeating the last lower vertex and the first vertex of the next row joins the rows
        // through zero-area triangles. With 5 columns the sequence runs 5, 11, 11, 6, 6, 12. Each
        // row adds an even number of indices, so the winding stays the same; 2 rows need 12 + 2 +
        // 12 = 26.
        if (r + 1 < rows) {
            index[n++] = static_cast<uint16_t>(lower + columns);
            index[n++] = static_cast<uint16_t>(lower);
        }
    }
}

// The old grid goes first, and grid_ is set again only after both buffers are filled, so any
// failure leaves it null and Render draws nothing. The width uses the camera's field of view at
// this moment; a later change has no effect until the next rebuild.
void HeatShimmerEffect::BuildGrid() {
    if (grid_ != nullptr) grid_->Release();
    grid_ = nullptr;
    const uint32_t columns = s_settings.columns, rows = s_settings.rows;
    const uint32_t vertexCount = (columns + 1) * (rows + 1);
    const uint32_t indexCount = 2 * rows * (columns + 2) - 2;
    const RedCamera* camera = GetCurrentCamera();
    // Without a camera: a 90-degree view.
    const float halfWidth = kSheetDistance * (camera != nullptr ? std::tan(camera->GetFieldOfView() * 0.5f) : 1.0f);
    pcRedPrimitive* grid = pcRedPrimitive::Create(D3DPT_TRIANGLESTRIP, kVertexFormat, sizeof(GridVertex), vertexCount,
                                                  indexCount, false);
    if (grid == nullptr) return;
    auto* v = static_cast<GridVertex*>(grid->LockVertices());
    if (v == nullptr) {
        grid->Release();
        return;
    }
    // FillGrid writes vertices and indices in one call, while the buffers are locked one after the
    // other, so both are prepared in ordinary memory.
    std::vector<GridVertex> vertices(vertexCount);
    std::vector<uint16_t> indices(indexCount);
    FillGrid(s_settings, halfWidth, vertices.data(), indices.data());
    std::memcpy(v, vertices.data(), vertexCount * sizeof(GridVertex));
    grid->UnlockVertices();
    uint16_t* index = grid->LockIndices();
    if (index == nullptr) {
        grid->Release();
        return;
    }
    std::memcpy(index, indices.data(), indexCount * sizeof(uint16_t));
    grid->UnlockIndices();
    grid_ = grid;
}

void HeatShimmerEffect::Render(uint32_t flags) {
    RedCamera* camera = GetCurrentCamera();
    if ((flags & kReflectionPassFlag) != 0 || !ArePostEffectsOn() || camera == nullptr || grid_ == nullptr ||
        shader_ == nullptr || shader_->GetTypeHash() != pcRefractionShader::TypeHash())
        return;
    auto* shader = static_cast<pcRefractionShader*>(shader_);
    const Matrix4& cw = camera->GetWorldMatrix();
    Vector3 axis = cw.Row(0);
    // An axis pointing straight up has no horizontal direction to take a yaw from, so the next row
    // of the matrix is used.
    if (axis.x == 0.0f && axis.y == 1.0f && axis.z == 0.0f) axis = cw.Row(1);
    const float yaw = FastAtan2(axis.z, axis.x);
    float nearDistance, farDistance, width, height;
    camera->GetViewVolume(&nearDistance, &farDistance, &width, &height);
    const float d = farDistance - kFarInset;
    // Flattening the view axis keeps the sheet upright and at the same distance when the camera
    // pitches. Looking straight up or down leaves a zero vector, and the sheet then stands at the
    // eye's x and z.
    Vector3 h = cw.Row(2);
    h.y = 0.0f;
    const float length = std::sqrt(h.x * h.x + h.z * h.z);
    if (length > 0.0f) h = Vector3(h.x / length, 0.0f, h.z / length);
    const Vector3& eye = cw.Row(3);
    Matrix4 world;
    D3DXMatrixRotationY(&world, -yaw);
    // The rotation call writes the whole matrix, so the position is set after it. Height 0 makes
    // the band settings world heights. With the eye at (100, 50, 0), h (0, 0, 1) and far distance
    // 1000, the sheet stands at (100, 0, -990).
    world.Row(3) = Vector3(eye.x - h.x * d, 0.0f, eye.z - h.z * d);

    const float e = ElapsedSeconds(clock_) * s_settings.scrollSpeed;
    // Only the fraction is kept, so the offset stays small as the clock runs: 12.5 seconds at
    // speed 0.5 gives 6.25, hence 0.25. A negative speed gives a negative fraction.
    const float scroll = std::isfinite(e) ? e - std::trunc(e) : 0.0f;
    const ShadingTransform transform{1, s_settings.uScale, 0.0f, 0.0f, s_settings.vScale, 0.0f,
                                     scroll * s_settings.vScale};
    shader->SetBumpTexture(s_settings.texture, &transform);
    shader->SetRefractionSource(GetRenderTargetTexture(1));
    const float zoom = camera->GetZoom();
    // Replaces the strength set in SetProperty, since zoom can differ from frame to frame: zoom 2
    // turns 0.003 into 0.0015.
    shader->SetBumpScale(zoom != 0.0f ? s_settings.strength / zoom : s_settings.strength);
    SubmitPrimitive(grid_, shader, &world, 0xFFFFFFFFu, kGridDrawFlags, nullptr, 0, nullptr);
}
