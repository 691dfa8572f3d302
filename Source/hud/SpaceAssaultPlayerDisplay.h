// SpaceAssaultPlayerDisplay: a local player's space-assault status, the 36
// bitmap elements space assault lays out in the player's HUD group
// "player%dspaceassaultgroup": the first side's base and overlay, the
// second side's, then one icon per critical system. Space assault
// (objects/SpaceAssault.h) places and colours them through the face in
// PlayerHudServices.h; the record keeps the team it was arranged for and
// whether it is shown.
//
//   SpaceAssaultPlayerDisplay* d = SpaceAssaultPlayerDisplay::Get(0);   // null until made
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Graphics/interface/RedBitmapElement.h"

class SpaceAssaultPlayerDisplay {
public:
    static constexpr int kTeamBitmaps = 4;
    static constexpr int kIcons = 32;

    SpaceAssaultPlayerDisplay() = default;
    ~SpaceAssaultPlayerDisplay();
    SpaceAssaultPlayerDisplay(const SpaceAssaultPlayerDisplay&) = delete;
    SpaceAssaultPlayerDisplay& operator=(const SpaceAssaultPlayerDisplay&) = delete;

    static SpaceAssaultPlayerDisplay* Get(int local);
    // Element 0..3 the team bitmaps, 4..35 the icons; null outside.
    RedBitmapElement* GetElement(int element);

    int32_t team = 0;
    bool shown = false;
    RedBitmapElement teamBitmaps[kTeamBitmaps];
    RedBitmapElement icons[kIcons];
};
