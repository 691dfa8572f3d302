// Level-of-detail bins and the far-scene heap. The scene manager hands the
// objects that pass its culling here: near-scene objects go into one of four
// bins by their size on screen and each bin spends per-level cost budgets
// from the largest object down; far-scene objects are queued in their own
// heap and drawn at level 3, fading in at the far-scene start and out at its
// end.
//
//   CreateLodBins(4);
//   SetLodBinBudgets(0, 200, 50000, 3000, 3000, 40000);   // heap of at least 256
//   PushLodBin(object, screenSize);                       // by the scene manager
//   DrawLodBins(passFlags);                               // after the near walk
//   ReleaseLodBins();
//
// Main thread only.
#pragma once

#include <cstdint>

class RedSceneObject;

void CreateLodBins(int count);
void SetLodBinBudgets(int bin, uint32_t heapSize, int32_t budget0, int32_t budget1, int32_t budget2, int32_t budget3);
void SetLodBinSecondValues(int bin, int32_t value0, int32_t value1, int32_t value2);
void SetLodBinScale(int bin, float scale);
void ReleaseLodBins();
float GetLodMinimumSize();
// Key min(screen size, 100); false when the bin is full or missing.
bool PushLodBin(RedSceneObject* object, float screenSize);
void DrawLodBins(uint32_t passFlags);
void DrawFarSceneObjects();

// What tests read of a bin.
struct LodBinInfo {
    bool exists = false;
    uint32_t capacity = 0;
    uint32_t queued = 0;
    int32_t budget[4] = {};
    int32_t spent[4] = {};
    int32_t second[3] = {-1, -1, -1};
    float scale = 1.0f;
};
LodBinInfo GetLodBinInfo(int bin);
