// What a unit controller's think asks of the AI's awareness layers: the threat
// record (its noise step is NoticeNearbyUnits, ControllerAIServices.h; its
// vision step is UnitController::LookAround).
//
//   UpdateUnitThreats(unit);
//
// Main thread only.
#pragma once

class UnitController;

// The unit's remembered threats (UnitThreats).
void UpdateUnitThreats(UnitController* unit);
