// What a unit controller's think asks of the AI's awareness layers: the scan
// of nearby units and the threat record (its vision step is
// UnitController::LookAround).
//
//   NoticeNearbyUnits(unit); UpdateUnitThreats(unit);
//
// Main thread only.
#pragma once

class UnitController;

// The nearby-unit scan of the agent target record's bookkeeping.
void NoticeNearbyUnits(UnitController* unit);
// The unit's remembered threats (UnitThreats).
void UpdateUnitThreats(UnitController* unit);
