/*
 * Keeps named curves as point lists sorted by x and evaluates them by straight lines between
 * neighbours. ReadCurveRecord takes a curve and its points from two fixed pools, builds the lookup
 * table once the points are complete, and only then puts the curve where FindCurve can see it.
 * FreeCurves gives everything back, which ends the life of pointers FindCurve has handed out.
 */
#include "sound/SoundCurve.h"

#include <cmath>
#include <limits>
#include <new>

#include "base/FileChunk.h"
#include "sound/BlockPool.h"
#include "sound/SoundDataLocal.h"
#include "sound/SoundPropertyLocal.h"

namespace Snd {
namespace {

constexpr uint32_t kKeyName = 0x8D39BDE6u;
constexpr uint32_t kKeyPoint = 0x415B9110u;
// Fixed pools: one block each of the sizes the library keeps for curves.
constexpr uint32_t kCurves = 8;
// The points of all curves share this one supply, so a long curve leaves less for later ones.
constexpr uint32_t kPoints = 16;

BlockPool s_curvePool(sizeof(SoundCurve), alignof(SoundCurve), kCurves, BlockPool::kFixed);
BlockPool s_pointPool(sizeof(CurvePoint), alignof(CurvePoint), kPoints, BlockPool::kFixed);
SoundCurve* s_curves = nullptr;
bool s_poolsReady = false;

void PreparePools() {
    if (s_poolsReady) return;
    s_poolsReady = s_curvePool.AddBlocks(1) && s_pointPool.AddBlocks(1);
}

}  // namespace

// Without points the result is 1. Left of the first point it is that point's y, and right of the
// last the last y. Between (0, 0) and (10, 1), x = 2.5 gives w = 0.75 and a result of 0.25. The
// divisor is above zero because previous->x <= x < p->x.
float SoundCurve::EvaluateList(float x) const {
    if (points == nullptr) return 1.0f;
    const CurvePoint* previous = nullptr;
    for (const CurvePoint* p = points; p; p = p->next) {
        if (p->x > x) {
            if (previous == nullptr) return p->y;
            const float w = (p->x - x) / (p->x - previous->x);
            return previous->y * w + p->y * (1.0f - w);
        }
        previous = p;
    }
    return previous->y;
}

void SoundCurve::BuildTable() {
    // Stays 0 on each early return, so a curve that does not fit the table has a count of 0 and a
    // partly filled table is not taken for a whole one.
    tableCount = 0;
    int n = 0;
    for (const CurvePoint* p = points; p; p = p->next) {
        // Bounded values: a blend of two neighbours (its weights within [0, 1]) stays finite.
        if (n == kTablePoints || !std::isfinite(p->x) || !(std::fabs(p->y) <= kTableLimit)) return;
        tableX[n] = p->x;
        tableY[n] = p->y;
        // A repeated x is never blended across; a width too small for its reciprocal has no table.
        const float width = n > 0 ? p->x - tableX[n - 1] : 0.0f;
        // Belongs to the segment that ends at point n: x values 2 and 6 store 0.25 at the second
        // point. The first point has no segment and stores 0.
        tableInvWidth[n] = width > 0.0f ? 1.0f / width : 0.0f;
        if (!std::isfinite(tableInvWidth[n])) return;
        ++n;
    }
    for (int j = n; j < kTablePoints; ++j) {
        // Unused slots lie at infinity, beyond every finite x.
        tableX[j] = std::numeric_limits<float>::infinity();
        tableY[j] = 0.0f;
        tableInvWidth[j] = 0.0f;
    }
    tableCount = n;
}

int SoundCurve::PointCount() const {
    int n = 0;
    for (const CurvePoint* p = points; p; p = p->next) ++n;
    return n;
}

void ReadCurveRecord(FileChunk& properties, const char* context) {
    PreparePools();
    void* memory = s_curvePool.Allocate();
    if (memory == nullptr) {
        SoundDataLine("Snd::EngineBase::LoadConfiguration : %s: no room for a curve: skipped\n",
                      ConfigurationName(context));
        return;
    }
    SoundCurve* curve = new (memory) SoundCurve;
    bool full = false;
    ReadSoundProperties(properties, context, [&](SoundProperty& p, FileChunk&) {
        if (p.key == kKeyName && p.Has(1)) {
            curve->nameHash = p.U();
        } else if (p.key == kKeyPoint && p.Has(2)) {
            const float x = p.F(), y = p.F();
            void* slot = s_pointPool.Allocate();
            if (slot == nullptr) {
                // Only noted here: reading goes on, so a name key after the points still reaches
                // the message below. The curve is then dropped whole rather than kept with points
                // missing.
                full = true;
                return;
            }
            CurvePoint* point = new (slot) CurvePoint{x, y, nullptr};
            // Inserts by rising x and passes equal ones, so points may come in any order and those
            // with the same x keep their reading order.
            CurvePoint** link = &curve->points;
            while (*link && !((*link)->x > x)) link = &(*link)->next;
            point->next = *link;
            *link = point;
        }
    });
    if (full) {
        SoundDataLine("Snd::EngineBase::LoadConfiguration : %s: no room for the points of curve 0x%08x: skipped\n",
                      ConfigurationName(context), curve->nameHash);
        while (CurvePoint* p = curve->points) {
            curve->points = p->next;
            s_pointPool.Free(p);
        }
        s_curvePool.Free(curve);
        return;
    }
    curve->BuildTable();
    SoundCurve** tail = &s_curves;
    while (*tail) tail = &(*tail)->next;
    *tail = curve;
}

const SoundCurve* FindCurve(uint32_t nameHash) {
    for (const SoundCurve* c = s_curves; c; c = c->next)
        if (c->nameHash == nameHash) return c;
    return nullptr;
}

void FreeCurves() {
    // The pools keep their blocks and stay ready, so curves read later reuse the same slots.
    while (SoundCurve* c = s_curves) {
        s_curves = c->next;
        while (CurvePoint* p = c->points) {
            c->points = p->next;
            s_pointPool.Free(p);
        }
        s_curvePool.Free(c);
    }
}

int CurveCount() {
    int n = 0;
    for (const SoundCurve* c = s_curves; c; c = c->next) ++n;
    return n;
}

}  // namespace Snd
