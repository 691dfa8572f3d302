/*
 * Builds a rumble region from its record; the timer starts below 0.
 */
#include "Source/world/RumbleRegion.h"

RumbleRegion::RumbleRegion(RegionRecord& record, const RumbleEffectClass* cls, uint32_t classHash, uint32_t groupHash)
    : classHash_(classHash), groupHash_(groupHash), class_(cls) {
    ConstructFromRecord(record);
}
