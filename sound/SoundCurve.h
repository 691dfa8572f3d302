// Curves of the sound configuration (record kind 0xE657A914): a name and
// points sorted by x, evaluated by linear blending between neighbours; the
// parameter-controlled sounds map parameters through them.
//
//   const Snd::SoundCurve* c = Snd::FindCurve(HashName("rpm_gain"));
//   float g = c ? c->Evaluate(0.5f) : 1.0f;
//
// Game thread, under the engine lock. Curves and points come from two fixed
// pools; a record that finds them full is skipped with a line.
#pragma once

#include <cstdint>

#include <xmmintrin.h>

class FileChunk;

namespace Snd {

struct CurvePoint {
    float x = 0.0f;
    float y = 0.0f;
    CurvePoint* next = nullptr;
};

struct SoundCurve {
    static constexpr int kTablePoints = 16;
    static constexpr float kTableLimit = 1e30f;   // the largest |y| a table holds
    uint32_t nameHash = 0;
    CurvePoint* points = nullptr;
    SoundCurve* next = nullptr;
    // The points copied in order once the record is read (finite x and |y| at
    // most kTableLimit, at most kTablePoints, each segment's reciprocal width
    // finite; otherwise 0 and the list is walked), with the reciprocal of each
    // segment's width. Past the last point x is +inf. A table's value is
    // always finite.
    int tableCount = 0;
    alignas(16) float tableX[kTablePoints];
    float tableY[kTablePoints];
    float tableInvWidth[kTablePoints];

    // The first point's y before it, the last's after it, a blend between;
    // a curve without points reads 1.
    float Evaluate(float x) const { return tableCount > 0 ? EvaluateTable(x) : EvaluateList(x); }
    int PointCount() const;
    // Fills the table from the list (after the last point is added).
    void BuildTable();

    // Evaluate of a curve with a table (tableCount > 0): the first point
    // right of x, counted four at a time without branches (the points are
    // sorted, so those not right of x are a prefix: all of them for a NaN,
    // as the list walk finds none).
    float EvaluateTable(float x) const {
        static constexpr uint8_t kBits[16] = {0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4};
        const __m128 v = _mm_set1_ps(x);
        int i = kBits[_mm_movemask_ps(_mm_cmpngt_ps(_mm_loadu_ps(tableX), v))];
        for (int g = 4; g < tableCount; g += 4) i += kBits[_mm_movemask_ps(_mm_cmpngt_ps(_mm_loadu_ps(tableX + g), v))];
        if (i >= tableCount) return tableY[tableCount - 1];
        if (i == 0) return tableY[0];
        const float w = (tableX[i] - x) * tableInvWidth[i];
        return tableY[i - 1] * w + tableY[i] * (1.0f - w);
    }

private:
    float EvaluateList(float x) const;
};

// A curve record's property container.
void ReadCurveRecord(FileChunk& properties, const char* context);
const SoundCurve* FindCurve(uint32_t nameHash);
void FreeCurves();
int CurveCount();

}  // namespace Snd
