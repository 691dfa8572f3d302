/*
 * Looks up a fixed list of leg joints in the skeleton to build the lower mask, then gives the
 * remaining joints except the root to the upper mask.
 */
#include "Source/soldier/SoldierBodyMasks.h"

#include <iterator>

#include "Graphics/scene/animation/AnimSkeleton.h"

void ComputeSoldierBodyMasks(const AnimSkeleton* skeleton, uint32_t* upperMask, uint32_t* lowerMask) {
    uint32_t lower = 0, upper = 0;
    if (skeleton != nullptr) {
        static constexpr uint32_t kLong[] = {0x5E892DB0u, 0x1ACFAF53u, 0xCDCE0A7Au, 0x5A483007u, 0x0488FF56u,
                                             0xC90F17CDu, 0x3344AA92u, 0xB3CF3C33u, 0x7E48D4A8u, 0x3785B725u,
                                             0xB70E2184u, 0x7A89C91Fu, 0x93E93819u, 0x16E27226u, 0xE6E47876u};
        static constexpr uint32_t kShort[] = {0x16E27226u, 0xE6E47876u, 0xC496176Du, 0x87019234u, 0x1AF77461u,
                                              0x2A8EADE7u, 0xF6EFF696u, 0xB2F01CD3u, 0x2F06FA86u, 0x5A5BE874u};
        // One joint that is only in the long list decides which list fits.
        const bool full = skeleton->FindJoint(0xB70E2184u) >= 0;
        const uint32_t* list = full ? kLong : kShort;
        const int count = full ? static_cast<int>(std::size(kLong)) : static_cast<int>(std::size(kShort));
        // Listed joints the skeleton lacks are skipped, and joints from 32 up fit in neither mask.
        for (int i = 0; i < count; ++i)
            if (const int j = skeleton->FindJoint(list[i]); j >= 0 && j < 32) lower |= 1u << j;
        const int n = skeleton->GetJointCount() < 32 ? skeleton->GetJointCount() : 32;
        // With five joints of which 3 and 4 are listed, lower is 0x18 and upper 0x06.
        for (int j = 1; j < n; ++j)
            if ((lower >> j & 1u) == 0) upper |= 1u << j;
    }
    if (upperMask != nullptr) *upperMask = upper;
    if (lowerMask != nullptr) *lowerMask = lower;
}
