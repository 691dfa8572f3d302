/*
 * Queues scene objects in heaps keyed by importance, then empties those heaps into render calls.
 * PushLodBin files a near object under the bin its LodInfo names, and DrawLodBins later picks its
 * level with ChooseLevel and charges the cost to that bin. QueueFarSceneObject fills s_far, which
 * DrawFarSceneObjects empties at level 3. Bins need CreateLodBins and then SetLodBinBudgets before
 * they take objects; the far heap needs CreateFarSceneHeap. The heaps hold plain pointers, so
 * DropLodObjectsIn has to run before queued objects are freed.
 */
#include "Graphics/scene/LodBins.h"

#include <cmath>

#include "Graphics/PC/RenderTargets.h"
#include "Graphics/PC/pcRedRenderer.h"
#include "Graphics/PC/VideoSettings.h"
#include "Graphics/scene/LodInfo.h"
#include "Graphics/scene/RedSceneManager.h"
#include "Graphics/scene/RedSceneObject.h"
#include "Graphics/scene/SceneHeapLocal.h"
#include "Graphics/scene/SceneLodLocal.h"
#include "Graphics/scene/SceneSettings.h"
#include "platform/win32/PlatformAllocScope.h"

namespace {

constexpr int kMaxBins = 4;
constexpr float kBinSentinel = 1000000.0f;
constexpr float kScreenPixels = 798720.0f;
constexpr uint32_t kFarHeapCapacity = 512;
constexpr uint32_t kFarDrawLimit = 256;
constexpr uint32_t kBin2FarLimit = 10;
constexpr uint32_t kBin3Limit = 400;
constexpr uint32_t kFarDraw = 0x20000;
constexpr uint32_t kReflectionFar = 0x20000000;
constexpr float kFade = 20.0f;

struct LodBin {
    float scale = 1.0f;
    int32_t second[4] = {-1, -1, -1, -1};
    int32_t budget[4] = {};
    int32_t spent[4] = {};
    SceneHeap<RedSceneObject> heap;
};

LodBin* s_bins = nullptr;
int s_binCount = 0;
const bool s_bin2On = true;
SceneHeap<RedSceneObject> s_far;

LodBin* Bin(int i) { return i >= 0 && i < s_binCount ? &s_bins[i] : nullptr; }

constexpr LodInfo kNoLod{};   // the defaults are InitNone's

const LodInfo& LodOf(const RedSceneObject* o) { return o->lodInfo != nullptr ? *o->lodInfo : kNoLod; }

// Returns how many times the scaled cost misses the target in either direction: 1 is an exact
// match and larger is worse. The 0.001 floor keeps costs of zero or -1 from causing a division by
// zero or a negative ratio.
float Quality(int32_t cost, float f, float target) {
    const float c = std::fmax(static_cast<float>(cost) * f, 0.001f);
    return std::fmax(c / target, target / c);
}

// The level an object of screen size s takes in bin b, or -1 (inlined into
// the drain: it runs once for every object drawn).
[[gnu::always_inline]] inline int ChooseLevel(LodBin& b, const LodInfo& lod, float detail, float s, float target) {
    const bool farCapable = (lod.flags & LodInfo::kFarCapable) != 0;
    float f = 0.0f;
    if (farCapable) {
        float k = detail;
        if (k > 1.1f) k += 0.0001f;
        f = 1.0f / (k * s);
    }
    for (int i = 0; i < 4; ++i) {
        if (!lod.HasLevel(i)) continue;
        const int32_t cost = lod.cost[i] > 0 ? lod.cost[i] : 0;
        // Costs can reach 0x7FFFFFFF, so the sum is taken in 64 bits to keep it from overflowing.
        if (static_cast<int64_t>(b.spent[i]) + cost > b.budget[i]) continue;
        if (!farCapable) return i;
        int j = i + 1;
        while (j < 4 && !lod.HasLevel(j)) ++j;
        // Moves on when the next level present has a scaled cost closer to the target; a tie keeps
        // this level. With target 1597440 and costs 50000 and 20000, f = 100 gives ratios of about
        // 3.1 and 1.25, so the cheaper level is tried; f = 20 gives 1.6 and 4.0, so this one
        // stays.
        if (j < 4 && !(Quality(lod.cost[i], f, target) <= Quality(lod.cost[j], f, target))) continue;
        return i;
    }
    // Far-capable objects fall back to level 3 even when the mask lacks it or its budget is spent;
    // others are left undrawn.
    return (lod.flags & LodInfo::kFarCapable) != 0 ? 3 : -1;
}

}  // namespace

void CreateLodBins(int count) {
    ReleaseLodBins();
    if (count <= 0) return;
    if (count > kMaxBins) count = kMaxBins;
    PlatformAllocScope scope;   // the bins outlive every level
    s_bins = new LodBin[static_cast<size_t>(count)];
    s_binCount = count;
}

void SetLodBinBudgets(int bin, uint32_t heapSize, int32_t b0, int32_t b1, int32_t b2, int32_t b3) {
    LodBin* b = Bin(bin);
    if (b == nullptr) return;
    const int32_t budgets[4] = {b0, b1, b2, b3};
    for (int i = 0; i < 4; ++i) b->budget[i] = budgets[i];
    b->heap.Create(heapSize > 256 ? heapSize : 256, kBinSentinel);
}

void SetLodBinSecondValues(int bin, int32_t v0, int32_t v1, int32_t v2) {
    if (LodBin* b = Bin(bin)) {
        b->second[0] = v0;
        b->second[1] = v1;
        b->second[2] = v2;
    }
}

void SetLodBinScale(int bin, float scale) {
    if (LodBin* b = Bin(bin)) b->scale = scale;
}

void ReleaseLodBins() {
    delete[] s_bins;
    s_bins = nullptr;
    s_binCount = 0;
}

float GetLodMinimumSize() { return 5.0f; }

bool PushLodBin(RedSceneObject* object, float screenSize) {
    LodBin* b = object != nullptr ? Bin(LodOf(object).bin) : nullptr;
    if (b == nullptr) return false;
    return b->heap.Push(screenSize < 100.0f ? screenSize : 100.0f, object);
}

LodBinInfo GetLodBinInfo(int bin) {
    LodBinInfo info;
    const LodBin* b = Bin(bin);
    if (b == nullptr) return info;
    info.exists = true;
    info.capacity = b->heap.Capacity();
    info.queued = b->heap.Count();
    for (int i = 0; i < 4; ++i) {
        info.budget[i] = b->budget[i];
        info.spent[i] = b->spent[i];
    }
    for (int i = 0; i < 3; ++i) info.second[i] = b->second[i];
    info.scale = b->scale;
    return info;
}

SceneHeap<RedSceneObject>* GetLodBinHeap(int bin) {
    LodBin* b = Bin(bin);
    return b != nullptr ? &b->heap : nullptr;
}

void DrawLodBins(uint32_t flags) {
    const float m0 = 25.0f / kScreenPixels;
    const float target = kScreenPixels * 2.0f * GetVideoSettings().viewDistance;
    const ScenePassView& v = GetScenePassView();
    for (int bin = 0; bin < s_binCount; ++bin) {
        LodBin& b = s_bins[bin];
        // Spending is reset here rather than after drawing, so GetLodBinInfo can still report the
        // last draw's totals.
        for (int32_t& spent : b.spent) spent = 0;
        if (bin == 3) {
            // Bin 3 has no level choice or budget: up to 400 objects from the top go to depth
            // sorting and the remainder is discarded.
            for (uint32_t n = 0; n < kBin3Limit && !b.heap.Empty(); ++n) QueueDepthSorted(b.heap.Pop().object);
            b.heap.Clear();
            continue;
        }
        if (bin == 2 && !s_bin2On) {
            b.heap.Clear();
            continue;
        }
        // Largest on screen first, spending the budgets.
        b.heap.Drain([&](const SceneHeap<RedSceneObject>::Entry& e) __attribute__((always_inline)) {
            RedSceneObject* o = e.object;
            if (e.key < m0) return;
            const LodInfo& lod = LodOf(o);
            const int level = ChooseLevel(b, lod, o->renderDistanceFactor, e.key, target);
            if (level < 0) return;
            uint32_t passFlags = flags;
            if ((passFlags & kReflectionFar) != 0 && o->GetRadius() - v.Depth(o->GetCenter()) < GetFarSceneStartCurrent())
                passFlags &= ~kReflectionFar;
            o->Render(level, 1.0f, passFlags | o->renderFlags);
            // The fallback to level 3 is charged too, so spent can exceed its budget.
            if (lod.cost[level] > 0) b.spent[level] += lod.cost[level];
        });
    }
}

void CreateFarSceneHeap() {
    if (!s_far.Exists()) s_far.Create(kFarHeapCapacity, 3.4028235e38f);
    s_far.Clear();
}

void ReleaseFarSceneHeap() { s_far.Release(); }

bool FarSceneHeapExists() { return s_far.Exists(); }

void QueueFarSceneObject(RedSceneObject* o, float depth) {
    if (!s_far.Exists() || s_far.Full() || (LodOf(o).flags & LodInfo::kFarCapable) == 0) return;
    const ScenePassView& v = GetScenePassView();
    const float r = o->GetRadius();
    const float start = GetFarSceneStart() * v.z;
    const float d = depth + r - start;
    // d is how far the object's far side reaches past the start. The key 4r - d favours near and
    // large objects: at d = 50, radius 10 gives -10 and radius 1 gives -46, so the larger one
    // comes out first.
    if (d >= 0.0f && GetFarSceneEnd() > start) s_far.Push(-(d - 4.0f * r), o);
}

void DrawFarSceneObjects() {
    if (!s_far.Exists()) return;
    const ScenePassView& v = GetScenePassView();
    const float f = GetFarSceneStart() * v.z, e = GetFarSceneEnd();
    const float m0 = 25.0f / kScreenPixels;
    RedSceneObject* kept[kFarDrawLimit];
    uint32_t count = 0, bin2 = 0;
    for (uint32_t n = 0; n < kFarDrawLimit && !s_far.Empty(); ++n) {
        RedSceneObject* o = s_far.Pop().object;
        // Skipped bin 2 objects still use up one of the 256 pops.
        if (LodOf(o).bin == 2 && bin2++ >= kBin2FarLimit) continue;
        kept[count++] = o;
    }
    s_far.Clear();
    // First pass: drop, or draw at once; the rest fade, drawn in reverse order.
    uint32_t fading = 0;
    for (uint32_t i = 0; i < count; ++i) {
        RedSceneObject* o = kept[i];
        const float r = o->GetRadius();
        const float d = v.Depth(o->GetCenter()) + r;
        // Drops objects centred at or beyond the far end, and those too small: with r = 1 the
        // limit falls at a d of about 179. The d != 0 test guards the division.
        if (d >= r + e || (d != 0.0f && r * r / (d * d) < m0)) continue;
        if (d < r + e - kFade) {
            const bool lowDetail = (LodOf(o).flags & LodInfo::kHasLowDetail) != 0;
            if (!lowDetail) {
                // Without a low-detail model there is no fade at the start, only at the far end.
                if (d > f) o->Render(3, 1.0f, o->renderFlags | kFarDraw);
                continue;
            }
            if (d < f) continue;
            if (d >= f + kFade) {
                o->Render(3, 1.0f, o->renderFlags | kFarDraw);
                continue;
            }
        }
        // Packs the fading objects into the front of the same array; fading never passes i, so no
        // unread entry is overwritten.
        kept[fading++] = o;
    }
    for (uint32_t i = fading; i-- > 0;) {
        RedSceneObject* o = kept[i];
        const float r = o->GetRadius();
        const float d = v.Depth(o->GetCenter()) + r;
        float a = std::fmin(1.0f, (d - f) / kFade);
        // With f = 100, e = 500 and r = 5, d = 110 gives 0.5 from the start fade alone, and d =
        // 490 gives 15 / 20 = 0.75 here.
        if (d >= r + e - kFade) a = (r + e - d) * a / kFade;
        o->Render(3, a, o->renderFlags | kFarDraw);
    }
}

void DropLodObjectsIn(const void* begin, const void* end) {
    for (int i = 0; i < s_binCount; ++i)
        if (!s_bins[i].heap.Empty()) s_bins[i].heap.DropIn(begin, end);
    if (!s_far.Empty()) s_far.DropIn(begin, end);
}
