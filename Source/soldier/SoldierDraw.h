// The soldiers' drawing: the options the renderer's settings give it and the
// figures of what was drawn. EntitySoldier::RenderPose (SoldierDraw.cpp) is the
// soldier's scene-object draw; these are its module state.
//
//   SoldierDrawOptions o = GetSoldierDrawOptions();
//   o.lowDetailSoldiers = true;             // every soldier at low detail outside network games
//   SetSoldierDrawOptions(o);
//   LogSoldierDrawStats();                  // the mission's end: one INFORM line
//
// Main thread only.
#pragma once

#include <cstdint>

struct SoldierDrawOptions {
    bool sortedDrawing = true;        // faded and invisible soldiers go to the depth-sorted pass
    bool lowDetailSoldiers = false;   // the low-detail model outside network games
    bool terrainLighting = true;      // the ground's light map tints the soldiers
    bool renderInterpolation = true;  // network games draw at the interpolated matrix
};

const SoldierDrawOptions& GetSoldierDrawOptions();
void SetSoldierDrawOptions(const SoldierDrawOptions& options);

struct SoldierDrawStats {
    uint32_t fullDetailPoses = 0;
    uint32_t lowDetailPoses = 0;
    uint32_t clothSteps = 0;
    uint32_t bodies = 0;        // body draws (reflections included)
    uint32_t blobShadows = 0;
    uint32_t sortedQueues = 0;
};

const SoldierDrawStats& GetSoldierDrawStats();
void ResetSoldierDrawStats();
// "soldiers drawn: <n> full-detail poses, <m> low-detail, <k> cloth steps", then the figures start again.
void LogSoldierDrawStats();

// The console variable "SoldierPolyCount": each drawn soldier shows its model's figures.
uint8_t& SoldierPolyCountSwitch();

// The body-draw flag every soldier body carries.
constexpr uint32_t kSoldierBodyFlag = 0x40000000u;

class EntitySoldierClass;
class RedModel;
class RedShadingPose;

// The class's two skin textures (its shading values) on the pose's skin
// segments (0xDC5803E9, 0xB98E11C1; parameter 0x891891E9), the pose bound to
// the model first; false, the pose untouched, for a class without skins.
bool ApplySoldierSkins(RedShadingPose& pose, RedModel* model, const EntitySoldierClass& cls);
