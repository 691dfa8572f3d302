// The dedicated server's console display: its title, built once a mission has
// loaded, and its per-frame update.
//
//   if (IsDedicatedServer()) UpdateDedicatedDisplay(realDt);
//
// Main thread only.
#pragma once

#include <cstdint>

void BuildDedicatedTitle();
void UpdateDedicatedDisplay(float realDt);

struct DedicatedDisplayRecord {
    uint32_t titlesBuilt = 0;
    uint32_t updates = 0;
    float lastDt = 0.0f;
};
DedicatedDisplayRecord GetDedicatedDisplayRecord();
void ResetDedicatedDisplayRecord();
