// What a unit controller's think asks of the AI's awareness layers: the scan
// of nearby units, the threat record and the unit's vision step.
//
//   NoticeNearbyUnits(unit); UpdateUnitThreats(unit); ... RunUnitVision(unit);
//
// Main thread only.
#pragma once

class UnitController;

// The nearby-unit scan of the agent target record's bookkeeping.
void NoticeNearbyUnits(UnitController* unit);
// The unit's remembered threats (UnitThreats).
void UpdateUnitThreats(UnitController* unit);
// The pair checks, then this unit's view.
void RunUnitVision(UnitController* unit);
