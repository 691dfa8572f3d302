/*
 * Keeps one shared box whose offset, step and inverse step are set together, so they match.
 */
#include "Graphics/PC/PositionQuantisation.h"

namespace {
PositionQuantisation s_current;

// A flat axis would divide by zero; with 0, packing gives 0 there.
float Inverse(float step) { return step != 0.0f ? 1.0f / step : 0.0f; }
}  // namespace

void SetPositionQuantisationBox(const float box[6]) {
    PositionQuantisation& q = s_current;
    q.offset = Vector3(box[0], box[1], box[2]);
    q.step = Vector3((box[3] - box[0]) / 65535.0f, (box[4] - box[1]) / 65535.0f, (box[5] - box[2]) / 65535.0f);
    q.inverseStep = Vector3(Inverse(q.step.x), Inverse(q.step.y), Inverse(q.step.z));
}

const PositionQuantisation& GetPositionQuantisation() { return s_current; }
