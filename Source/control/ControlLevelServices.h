// Level-scoped hooks of player control.
//
//   ControllerRegistry::Clear(); UpdateControllers(simDt); CreateSpecialFont();
#pragma once

#include "Source/control/ControllerRegistry.h"

// OvInputManager::ResetPlayerInput for the layers below control.
void ResetPlayerInput(int32_t playerIndex);
// The "SpecialFont" button-glyph font: fills the fonts' SpecialFont descriptor and its icon map.
void CreateSpecialFont();
