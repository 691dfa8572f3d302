/*
 * Looks up game models by name hash in one file-wide table and draws them through whichever
 * renderer model suits the requested level of detail. AddGameModel stores just the pointer, and a
 * separate counter follows each successful insert, so table and counter have to be cleared
 * together. Render copes with empty slots by falling back, while FillMissingModels closes the gaps
 * beforehand by sharing pointers between slots. DrawModelFigures is independent of the table and
 * prints debug counts in the world.
 */
#include "Source/objects/GameModel.h"

#include "base/IdTable.h"
#include "base/Log.h"
#include "Graphics/PC/RedModel.h"
#include "Graphics/scene/RedCamera.h"
#include "Graphics/scene/RedDebug.h"
#include "platform/d3d9/D3DXMath.h"

namespace {
constexpr uint32_t kTableEntries = 1024;
IdTable<GameModel*, kTableEntries> s_table;
uint32_t s_count = 0;
}  // namespace

void GameModel::Render(uint32_t lodRequest, float alpha, const Matrix4* world, BoneMatrixTable* bones, uint32_t color,
                       uint32_t flags, RedShadingPose* pose) {
    // A low byte of 4 or more counts as an empty slot. The fallback does not try kLowDetail, so a
    // model with just that slot filled draws nothing for request 0 until FillMissingModels has
    // run.
    const uint32_t index = lodRequest & 0xFFu;
    RedModel* model = index < kSlotCount ? models[index] : nullptr;
    if (model == nullptr) model = models[kLod0];
    if (model == nullptr) model = models[kLod1];
    if (model == nullptr) model = models[kLod2];
    if (model == nullptr) return;
    if (alpha < 1.0f) {
        // Colour alpha 0x80 at factor 0.5 gives 64, or 0x40. A negative factor becomes 0 first,
        // because converting a negative float to unsigned is undefined.
        const float a = static_cast<float>(color >> 24) * (alpha > 0.0f ? alpha : 0.0f);
        color = (color & 0x00FFFFFFu) | (static_cast<uint32_t>(a) << 24);
    }
    model->Render(world, bones, color, flags, pose);
}

void GameModel::FillMissingModels() {
    RedModel** m = models;
    // Later lines see what earlier ones filled: with LOD0 alone, LOD1 copies it and LOD2 then
    // copies LOD1.
    if (m[kLod0] == nullptr) m[kLod0] = m[kLod1] != nullptr ? m[kLod1] : m[kLod2];
    if (m[kLod1] == nullptr) m[kLod1] = m[kLod2] != nullptr ? m[kLod2] : m[kLod0];
    if (m[kLod2] == nullptr) m[kLod2] = m[kLod1] != nullptr ? m[kLod1] : m[kLod0];
    for (int i = 0; i < kSlotCount; ++i)
        if (m[i] == nullptr) m[i] = m[kLowDetail];
}

GameModel* FindGameModel(uint32_t nameHash) { return IdTableFind(&s_table, s_table.kWords, nameHash); }

bool AddGameModel(GameModel* model) {
    if (model == nullptr || model->name == 0 || FindGameModel(model->name) != nullptr) return false;
    if (s_count >= kTableEntries - 1) {
        SK_LOG(LOG_WARNING, "game model table full (%u models): 0x%08X not entered", s_count, model->name);
        return false;
    }
    if (!IdTableInsert(&s_table, s_table.kWords, model->name, model)) return false;
    ++s_count;
    return true;
}

uint32_t GetGameModelCount() { return s_count; }

void ClearGameModelTable() {
    s_table.Clear();
    s_count = 0;
}

namespace {
constexpr uint32_t kFigureRed = 0xFFFF0000u;
constexpr uint32_t kFigureYellow = 0xFFFFFF00u;
constexpr uint32_t kFigureWhite = 0xFFFFFFFFu;
}  // namespace

void DrawModelFigures(const ModelFigures& figures, const Vector3& position, const RedCamera& camera) {
    Vector3 view;
    D3DXVec3TransformCoord(&view, &position, &camera.GetViewMatrix());
    const float depth = -view.z;   // the camera looks down -z
    // Written as a negated range so that a NaN depth also returns.
    if (!(depth > 0.0f && depth < 100.0f)) return;
    if (figures.vertices > 100) {
        const uint32_t color = figures.vertices > 1000 ? kFigureRed : figures.vertices > 500 ? kFigureYellow : kFigureWhite;
        RedDebug::SetTextColor(&color, 0);
        RedDebug::Printf3D(position, "V:%d", figures.vertices);
    }
    const uint32_t color = figures.segments > 6 ? kFigureRed : figures.segments >= 5 ? kFigureYellow : kFigureWhite;
    // The lift grows with depth to keep the two texts apart: 0.7 units at depth 10, 1.5 at depth
    // 50.
    const Vector3 above(position.x, position.y + 0.02f * depth + 0.5f, position.z);
    RedDebug::SetTextColor(&color, 0);
    RedDebug::Printf3D(above, "S:%d", figures.segments);
}
