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

class FileChunk;

namespace Snd {

struct CurvePoint {
    float x = 0.0f;
    float y = 0.0f;
    CurvePoint* next = nullptr;
};

struct SoundCurve {
    static constexpr int kTablePoints = 16;
    uint32_t nameHash = 0;
    CurvePoint* points = nullptr;
    SoundCurve* next = nullptr;
    // The points copied in order once the record is read (finite ones only,
    // at most kTablePoints; otherwise 0 and the list is walked), with the
    // reciprocal of each segment's width. Past the last point x is +inf.
    int tableCount = 0;
    alignas(16) float tableX[kTablePoints];
    float tableY[kTablePoints];
    float tableInvWidth[kTablePoints];

    // The first point's y before it, the last's after it, a blend between;
    // a curve without points reads 1.
    float Evaluate(float x) const;
    int PointCount() const;
    // Fills the table from the list (after the last point is added).
    void BuildTable();
};

// A curve record's property container.
void ReadCurveRecord(FileChunk& properties, const char* context);
const SoundCurve* FindCurve(uint32_t nameHash);
void FreeCurves();
int CurveCount();

}  // namespace Snd
