/*
 * Picks text limits by chunk tag; unlisted tags get the wider ones.
 */
#include "tools/lvlbuild/ClassTextLimits.h"

#include "base/ChunkTag.h"

ClassTextLimits ClassTextLimitsOf(uint32_t tag) {
    if (tag == ChunkTag("ordc") || tag == ChunkTag("expc")) return {127, 127, 127};
    return {127, 255, 255};
}
