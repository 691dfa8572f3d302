/*
 * Stores one float in the field its keyword selects; a record without values, a failed read or an
 * unknown keyword leaves the definition as it was.
 */
#include "Source/world/PropModel.h"

#include "Source/world/PropRecordsLocal.h"

namespace {
constexpr uint32_t kKeyWeight = 0x2FB31C01u;
constexpr uint32_t kKeyDrawDistance = 0x39F85B7Du;
constexpr uint32_t kKeyUpright = 0x495F91AEu;
}  // namespace

void PropModel::SetProperty(uint32_t keyword, FileChunk& record, uint32_t count) {
    if (count < 1) return;
    float f = 0.0f;
    if (!ReadPropFloat(record, f)) return;
    if (keyword == kKeyWeight) weight_ = f;
    else if (keyword == kKeyDrawDistance) drawDistance_ = f;
    else if (keyword == kKeyUpright) upright_ = f;
}
