/*
 * Reads a layer's records into definitions and turns table draws into spots on the foliage grid.
 * Read stores raw weights first and rewrites them as running sums at the end, the form Choose
 * searches. GenerateAt and PlaceCollisionAt share DrawSpot, so from the same random state and cell
 * both get the same definition, position and yaw. The layers are static, but their definitions can
 * vanish with a level heap; the pointers are then dropped, not deleted.
 */
#include "Source/world/PropLayer.h"

#include "Source/world/PropGenerator.h"
#include "Source/world/PropModelMesh.h"
#include "Source/world/PropRecordsLocal.h"
#include "base/Log.h"
#include "base/MemHeap.h"

namespace {

constexpr uint32_t kKeyMesh = 0xA100BEBCu;
constexpr uint32_t kKeySpacing = 0xDBE276E9u;
constexpr float kLodMargin = 22.624f;

PropLayer s_layers[PropLayer::kLayers];

// A discarded level heap takes the definitions with it: a layer holding one of them forgets them all.
void ForgetLayersIn(const void* begin, const void* end) {
    for (PropLayer& layer : s_layers)
        for (int i = 0; i < layer.GetCount(); ++i)
            if (LiesInSpan(layer.GetDefinition(i), begin, end)) {
                layer.Forget();
                break;
            }
}

}  // namespace

PropLayer& PropLayer::Get(int index) { return s_layers[index >= 0 && index < kLayers ? index : 0]; }

void PropLayer::ClearAll() {
    for (PropLayer& layer : s_layers) layer.Clear();
}

// The pointers must still be live here; once their heap is discarded, Forget has to come first or
// this would delete freed memory.
void PropLayer::Clear() {
    for (PropModelMesh*& d : definitions_) {
        delete d;
        d = nullptr;
    }
    count_ = 0;
}

void PropLayer::Forget() {
    for (PropModelMesh*& d : definitions_) d = nullptr;
    count_ = 0;
}

// Weights 1 and 3 become sums 0.25 and 1: a draw of 0.25 takes the first, 0.26 the second. If all
// weights are 0 the sums stay 0, and a draw above 0 finds nothing.
PropModelMesh* PropLayer::Choose(float draw) const {
    for (int i = 0; i < count_; ++i)
        if (definitions_[i]->GetWeight() >= draw) return definitions_[i];
    return nullptr;
}

void PropLayer::Read(FileChunk& scope) {
    static const bool s_hooked = MemHeapAddLevelDiscardHook(&ForgetLayersIn);
    (void)s_hooked;
    Clear();
    perCell_ = 1;
    spacing_ = 1;
    maxDistance_ = 1.0f;
    FileChunk child;
    while (scope.NextChild(child)) {
        PropRecord r;
        if (!ReadPropRecordHead(child, r) || !PropValuesFit(child, r)) continue;
        if (r.keyword == kKeyMesh) {
            FileChunk block;
            // A definition's records sit in the block after its keyword, so it is taken from the
            // scope. It is consumed before the limit check, or a surplus block would be parsed as
            // a layer record.
            if (!scope.NextChild(block)) break;
            if (count_ >= kMaxDefinitions) {
                SK_LOG(LOG_WARNING, "props: a layer holds at most %d definitions; one more is left out", kMaxDefinitions);
                continue;
            }
            PropModelMesh* d = PropModelMesh::Read(block);
            if (d == nullptr) continue;
            definitions_[count_++] = d;
            if (d->GetDrawDistance() > maxDistance_) maxDistance_ = d->GetDrawDistance();
        } else if (r.keyword == kKeySpacing && r.count >= 1) {
            float d = 0.0f;
            // Keeps the cast to int in range; NaN fails the comparisons and is skipped too.
            if (!ReadPropFloat(child, d) || !(d > -2147483648.0f && d < 2147483648.0f)) continue;
            // Truncates: 2.7 gives spacing 2, while 0.25 gives 0 and becomes spacing 1 with 4
            // attempts per cell.
            spacing_ = static_cast<int>(d);
            if (spacing_ == 0) {
                spacing_ = 1;
                // Below 1/16 the attempts per cell stay at 16.
                if (d > 0.0f) perCell_ = d < 1.0f / 16.0f ? 16 : static_cast<int>(1.0f / d);
            } else if (spacing_ < 0) {
                spacing_ = 1;
            }
        }
    }
    // Running sums of the shares: the last weight is 1.
    float sum = 0.0f;
    for (int i = 0; i < count_; ++i) sum += definitions_[i]->GetWeight();
    if (sum == 0.0f) sum = 1.0f;
    float running = 0.0f;
    for (int i = 0; i < count_; ++i) {
        running += definitions_[i]->GetWeight() / sum;
        definitions_[i]->SetWeight(running);
    }
    lod_ = LodInfo{};
    for (int32_t& c : lod_.cost) c = 0;
    lod_.mask = 7;
    lod_.bin = -1;
    lod_.flags = 0;
    lod_.limit = maxDistance_ + kLodMargin;
}

namespace {

struct PropSpot {
    PropModelMesh* definition = nullptr;
    float x = 0.0f, zNeg = 0.0f, yaw = 0.0f;
};

// The draws of one attempt; false (and no draw beyond those made) when nothing stands there.
bool DrawSpot(const PropLayer& layer, int fx, int fz, PropSpot& out) {
    if (layer.GetCount() == 0) return false;
    const int spacing = layer.GetSpacing();
    // Leaves before any draw, so a skipped cell does not advance the random sequence.
    if (spacing >= 2 && (fx % spacing != 0 || fz % spacing != 0)) return false;
    out.definition = layer.Choose(PropGenerator::NextRandom());
    if (out.definition == nullptr) return false;
    // Declarators are evaluated left to right, which fixes which draw becomes x, z and yaw.
    const float a = PropGenerator::NextRandom(), b = PropGenerator::NextRandom(), r = PropGenerator::NextRandom();
    const float h = static_cast<float>(PropGenerator::GetFoliageSize() >> 1);
    const float f = PropGenerator::GetFoliageCellSize();
    const float s = static_cast<float>(spacing);
    // Spacing 1 spreads draws from 0.05 to 0.95 of the cell; spacing 2 from -0.4 to 1.4, still
    // around the cell's centre.
    out.x = (static_cast<float>(fx) - h + 0.5f - 0.45f * s + 0.9f * s * a) * f;
    out.zNeg = (static_cast<float>(fz) - h + 0.5f - 0.45f * s + 0.9f * s * b) * f;
    out.yaw = 6.1415f * r;
    return true;
}

}  // namespace

PropObject* PropLayer::GenerateAt(int fx, int fz) {
    PropSpot spot;
    if (!DrawSpot(*this, fx, fz, spot)) return nullptr;
    // A refused instance has already used its four draws, so later attempts keep their spots.
    return spot.definition->CreateInstance(spot.x, spot.zNeg, spot.yaw);
}

void PropLayer::PlaceCollisionAt(int fx, int fz) {
    PropSpot spot;
    if (DrawSpot(*this, fx, fz, spot)) spot.definition->PlaceCollision(spot.x, spot.zNeg, spot.yaw);
}
