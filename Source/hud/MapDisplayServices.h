// What the mission script asks of the HUD's map: markers on objects and
// regions (32, each with its team mask, icon, size, colour and flags),
// class marker rules (8, marking the class's objects now and as they come),
// the map's north angle, each view's display flags (bit 2 small mini-map
// refused, bit 3 small mini-map allowed; the view's map follows them) and
// its show-all-units flag (every target shown on the map).
//
//   AddMapMarker(post, nullptr, 4.0f, HashName("hud_flag_icon"), 1u << 1, 0, true, true, true, 1.2f);
//   RemoveMapMarker(post, nullptr, kAllTeamsMask);
//   SetMapNorthAngle(1.5707964f, false);
//
// Main thread only.
#pragma once

#include <cstdint>

#include "base/KtlHandleRef.h"

class GameObject;
class RedRegion;

constexpr int kMapMarkers = 32;
constexpr int kMapClassRules = 8;

struct MapMarker {
    KtlHandleRef<GameObject> object;
    const RedRegion* region = nullptr;
    uint32_t teamMask = 0;   // 0: free
    uint32_t icon = 0;
    float size = 0.0f;
    uint32_t colourName = 0;   // the name the colour came from (the network sends it)
    uint32_t colour = 0;       // ARGB; alpha 0: the marked object's team colour
    bool markAsTarget = false;
    float pulseAmplitude = 0.0f;
    uint8_t flags = 0;   // bit 0 blink, bit 1 pulse
};

struct MapClassRule {
    uint32_t classHash = 0;   // 0: free
    uint32_t teamMask = 0;
    uint32_t icon = 0;
    float size = 0.0f;
    uint32_t colourName = 0;
    bool markAsTarget = false;
    float pulseAmplitude = 0.0f;
    uint8_t flags = 0;
};

// Exactly one of object and region. A marker of the same target, icon and
// size takes the new teams; another icon or size of the same target loses
// those teams; otherwise a free entry (none: nothing stored, 32 at most).
// With markAsTarget the object is also marked in the target trackers.
void AddMapMarker(GameObject* object, const RedRegion* region, float size, uint32_t icon, uint32_t teamMask,
                  uint32_t colourName, bool markAsTarget, bool blink, bool pulse, float pulseAmplitude);
// Takes the team bits from every marker of the object or region; a marker left without teams is freed.
void RemoveMapMarker(GameObject* object, const RedRegion* region, uint32_t teamMask);
void AddClassMapMarker(uint32_t classHash, uint32_t icon, float size, uint32_t teamMask, uint32_t colourName,
                       bool markAsTarget, bool blink, bool pulse, float pulseAmplitude);
void RemoveClassMapMarker(uint32_t classHash, uint32_t teamMask);
const MapMarker& GetMapMarker(int index);
const MapClassRule& GetMapClassRule(int index);

void SetMapNorthAngle(float radians, bool flag);
float GetMapNorthAngle();
bool GetMapNorthFlag();
constexpr int kMapDisplayViews = 2;
uint32_t GetMapDisplayFlags(int view);
void SetMapDisplayFlags(int view, uint32_t flags);
void SetMapShowAllUnits(bool on);
bool IsMapShowingAllUnits();
// Mission start: no targets, posts, markers or rules, north 0, flags 0.
void ResetMapDisplay();
