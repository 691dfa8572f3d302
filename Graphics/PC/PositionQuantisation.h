// The renderer's current position-quantisation box: where 16-bit positions
// (vertex layout 0x1000) map into model space. A processor-skinned segment
// with compressed positions makes its vertex box current before it draws;
// the 16-bit position helpers of the effects read it.
//
//   SetPositionQuantisationBox(box);                    // min x, y, z, max x, y, z
//   const PositionQuantisation& q = GetPositionQuantisation();
//   float x = q.offset.x + q.step.x * packed;           // and back: (x - offset.x) * q.inverseStep.x
//
// Main thread only.
#pragma once

#include "platform/d3d9/D3DXMath.h"

struct PositionQuantisation {
    Vector3 offset{0, 0, 0};        // the box minimum
    Vector3 step{1, 1, 1};          // (maximum - minimum) / 65535 per axis
    Vector3 inverseStep{1, 1, 1};   // 1 / step (0 for a flat axis)
};

void SetPositionQuantisationBox(const float box[6]);
const PositionQuantisation& GetPositionQuantisation();
