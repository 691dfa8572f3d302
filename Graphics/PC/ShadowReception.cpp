/*
 * Holds one shared copy of the shadow reception settings, replaced whole by each set.
 */
#include "Graphics/PC/ShadowReception.h"

namespace {
ShadowReception s_reception;
}  // namespace

void SetShadowReception(const ShadowReception& reception) { s_reception = reception; }

const ShadowReception& GetShadowReception() { return s_reception; }
