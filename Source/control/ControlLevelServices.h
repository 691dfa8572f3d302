// Level-scoped hooks of player control.
//
//   ControllerRegistry::Clear(); UpdateControllers(simDt); CreateSpecialFont();
#pragma once

#include "Source/control/ControllerRegistry.h"

// The "SpecialFont" button-glyph font: fills the fonts' SpecialFont descriptor and its icon map.
void CreateSpecialFont();
