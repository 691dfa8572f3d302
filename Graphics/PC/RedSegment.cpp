/*
 * Holds the base segment's shared data and an empty Render for derived kinds to override.
 */
#include "Graphics/PC/RedSegment.h"

#include <cstring>

RedSegment::~RedSegment() { delete[] boneMap_; }

void RedSegment::Render(const Matrix4*, const Matrix4*, uint32_t, uint32_t, uint32_t, RedShadingState*) {}

void RedSegment::SetCommon(uint32_t name, uint32_t attachmentBone, uint8_t* boneMap, uint32_t boneMapCount,
                           const float box[6]) {
    name_ = name;
    attachmentBone_ = attachmentBone;
    // The segment takes over boneMap, which must come from new[]; the previous map is freed first.
    delete[] boneMap_;
    boneMap_ = boneMap;
    boneMapCount_ = boneMap != nullptr ? boneMapCount : 0;
    std::memcpy(box_, box, sizeof box_);
}
