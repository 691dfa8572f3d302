/*
 * Hands out props from a fixed pool and draws them. Allocate pops a slot and Init records just the
 * spot and yaw; the ground matrix and tint wait until Render first finds the cluster in range and
 * calls Place. Render then culls and fades the model and runs the ambient sound timer. The pool
 * index is also the key of a slot's sound, so InitPool, Init and Free stop that sound before the
 * slot changes hands.
 */
#include "Source/world/PropObjectMesh.h"

#include <bit>
#include <cmath>
#include <cstdlib>

#include "Graphics/PC/RedModel.h"
#include "Graphics/scene/RedCamera.h"
#include "Graphics/scene/SceneSettings.h"
#include "Source/gamesound/GameSoundServices.h"
#include "Source/world/PropGenerator.h"
#include "Source/world/PropModelMesh.h"
#include "Source/world/PropSettings.h"
#include "Source/world/TerrainHeightField.h"
#include "base/RandomGenerator.h"

namespace {

constexpr uint32_t kDrawCrossing = 0x1u;
constexpr uint32_t kDrawStaticLight = 0x80u;
constexpr uint32_t kDrawProp = 0x1000000u;

PropObjectMesh s_pool[PropObjectMesh::kPoolSize];
// A stack of free slot indices, of which the first s_freeCount entries are valid. The count is
// negative until InitPool runs, which Allocate takes as the sign to set the pool up.
uint16_t s_free[PropObjectMesh::kPoolSize];
int s_freeCount = -1;
float s_frameStep = 0.0f;

}  // namespace

void PropObjectMesh::InitPool() {
    for (int i = 0; i < kPoolSize; ++i) {
        PropObjectMesh& p = s_pool[i];
        StopPropAmbientSound(i);
        p.definition_ = nullptr;
        p.list = nullptr;
        p.next = p.previous = nullptr;
        p.poolIndex_ = static_cast<uint16_t>(i);
        // Filled in reverse because Allocate pops from the end: entry 1999 holds slot 0, which
        // goes out first.
        s_free[i] = static_cast<uint16_t>(kPoolSize - 1 - i);
    }
    s_freeCount = kPoolSize;
}

int PropObjectMesh::GetFreeCount() { return s_freeCount; }
// A zero, negative or non-finite step becomes 0, which holds the sound timers still.
void PropObjectMesh::SetFrameTimeStep(float dt) { s_frameStep = std::isfinite(dt) && dt > 0.0f ? dt : 0.0f; }

PropObjectMesh* PropObjectMesh::Allocate(PropModelMesh* definition, float x, float zNeg, float yaw) {
    if (s_freeCount < 0) InitPool();
    if (s_freeCount == 0) {
        PropGenerator::RequestFlush();
        return nullptr;
    }
    PropObjectMesh& p = s_pool[s_free[--s_freeCount]];
    p.Init(definition, yaw, x, zNeg);
    return &p;
}

// Leaves the list links alone, since PropObjectList::FreeAll clears them before calling this. The
// null definition makes a later Render return at once.
void PropObjectMesh::Free() {
    StopPropAmbientSound(poolIndex_);
    definition_ = nullptr;
    // A slot goes back once; the count stays within the pool.
    if (s_freeCount < 0 || s_freeCount >= kPoolSize) return;
    for (int i = 0; i < s_freeCount; ++i)
        if (s_free[i] == poolIndex_) return;
    s_free[s_freeCount++] = poolIndex_;
}

void PropObjectMesh::Init(PropModelMesh* definition, float yaw, float x, float zNeg) {
    definition_ = definition;
    yaw_ = yaw;
    matrix_ = Matrix4::Identity();
    // The height stays 0 until Place, whose BuildMatrix call takes x and z from this row.
    matrix_.Row(3) = Vector3(x, 0.0f, -zNeg);
    placed_ = false;
    StopPropAmbientSound(poolIndex_);
    timer_ = 0.0f;
    period_ = 0.0f;
}

void PropObjectMesh::Place() {
    definition_->BuildMatrix(matrix_, yaw_);
    placed_ = true;
    const Vector3 p = matrix_.Row(3);
    float l = GetTerrainLight(p.x, p.z);
    if (definition_->GetKind() == PropModelMesh::kModel) l += 0.5f;
    // Lifts dark ground and caps bright ground: a model where the light is 0 gets 0.5 x 0.7 + 0.6
    // = 0.95, a level of 242.25.
    l = std::fmin(l * 0.7f + 0.6f, 1.0f);
    const float level = l * 255.0f;
    // The same spot always gets the same tint.
    RandomGenerator tint(std::bit_cast<uint32_t>(p.x * p.z) ^ RandomGenerator::kSeedMix);
    const float v = definition_->GetColorVariation();
    tint.NextFloat();
    const float r1 = tint.NextFloat(), r2 = tint.NextFloat(), r3 = tint.NextFloat();
    const auto channel = [&](float r) {
        // Variation 0 leaves the three channels equal. With variation 0.2, a draw of 0.5 and level
        // 242.25, the channel is 0.9 x 242.25, cut to 218.
        const float c = (1.0f - r * v) * level;
        return static_cast<uint32_t>(c > 0.0f ? (c < 255.0f ? c : 255.0f) : 0.0f);
    };
    colour_ = 0xFF000000u | (channel(r3) << 16) | (channel(r2) << 8) | channel(r1);
    StopPropAmbientSound(poolIndex_);
    timer_ = 0.0f;
    period_ = PickSoundPeriod();
}

float PropObjectMesh::PickSoundPeriod() const {
    return RandomFloat() * definition_->GetAmbientRange() + definition_->GetAmbientMinimum();
}

// With d 100 and g 1.45 the fade runs from 100 to 145: at 120 alpha is 1 - 20/45, giving 141. With
// m 10, a prop at 5 gets 0.5 squared, giving 63. The divisor cannot be 0, because for g of 1 or
// less the first test has already returned.
int PropObjectMesh::FadeAlpha(float hd, float d, float g, float m) {
    if (d > 0.0f && hd > d * g) return -1;
    float a = 1.0f;
    if (d > 0.0f && hd > d) {
        a = 1.0f - (hd - d) / (d * g - d);
    } else if (m > 0.0f && hd < m) {
        const float f = std::fmax(hd / m, 0.1f);
        a = f * f;
    }
    a = a > 0.0f ? (a < 1.0f ? a : 1.0f) : 0.0f;
    return static_cast<int>(a * 255.0f);
}

float PropObjectMesh::GetDrawDistance() const { return GetNearSceneFarClip(); }

void PropObjectMesh::Render(const RedCamera& camera, float depth, uint32_t) {
    if (definition_ == nullptr || !ArePropsShown()) return;
    const int32_t kind = definition_->GetKind();
    const float k = PropKindDistanceScale(kind);
    const float range = GetPropRangeFactor();
    const float far = GetDrawDistance() * range * k;
    const float g = range * 1.45f * k;
    // The cluster's depth is tested first, so props of distant clusters are not placed or measured
    // one by one.
    if (far > depth) {
        if (!placed_) Place();
        const Vector3 p = matrix_.Row(3);
        const Vector3 eye = camera.GetPosition();
        const float hd = std::sqrt((p.x - eye.x) * (p.x - eye.x) + (p.z - eye.z) * (p.z - eye.z));
        if (far > hd) {
            switch (kind) {
                case PropModelMesh::kLeafPatch:
                case PropModelMesh::kGrassPatch:
                    // No patch classes yet: a patch definition makes no instances, and one that had none draws nothing.
                    return;
                case PropModelMesh::kModel: {
                    RedModel* model = definition_->GetModel();
                    if (model == nullptr) return;
                    const int alpha = FadeAlpha(hd, definition_->GetDistance(), g, definition_->GetNearFade());
                    if (alpha < 0) return;
                    const Vector3 centre = Transform(model->GetBoundCenter(), matrix_);
                    const int side =
                        camera.ClassifySphere(centre, model->GetBoundRadius() * definition_->GetScale(), camera.GetFar());
                    if (side == -1) return;
                    // Replaces the alpha byte alone; the tint from Place stays for the next draw.
                    colour_ = (colour_ & 0x00FFFFFFu) | (static_cast<uint32_t>(alpha) << 24);
                    uint32_t flags = kDrawProp;
                    if (side == 0) flags |= kDrawCrossing;
                    if (!definition_->IsDynamicallyLit()) flags |= kDrawStaticLight;
                    model->Render(&matrix_, nullptr, colour_, flags, nullptr);
                    break;
                }
                default: break;
            }
        }
    }
    // The ambient sound repeats with a fresh pause each time.
    if (timer_ > period_) {
        StopPropAmbientSound(poolIndex_);
        PlayPropAmbientSound(poolIndex_, definition_->GetAmbientSound(), matrix_.Row(3));
        period_ = PickSoundPeriod();
        timer_ = 0.0f;
    } else {
        // Time counts per Render call that gets this far, so the returns above, such as for a
        // culled model, also pause the sound.
        timer_ += s_frameStep;
    }
}
