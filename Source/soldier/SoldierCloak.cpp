// The soldier's cloak byte.
#include "Source/soldier/EntitySoldier.h"

#include <algorithm>
#include <cmath>

void EntitySoldier::SetCloakLevel(float level) {
    const float v = std::isfinite(level) ? std::clamp(level, 0.0f, 1.0f) : 0.0f;
    // Truncates: 0.5 gives 127.5, stored as 127; only a full 1.0 reaches 255.
    cloak_ = static_cast<uint8_t>(v * 255.0f);
}
