// The map model: the fixed tables the HUD maps and target markers read every
// frame. 450 map targets (objects shown as icons), 16 map posts (command
// posts), two tables of 32 markers (the host's and the client view's; one is
// active), 8 class rules that mark every object of a class, and the marker
// colour names. Writers are the object constructors and destructors, the
// command posts and the mission's marker functions (HudMapServices.h,
// MapDisplayServices.h); each change of a target, post or marker slot fires
// "player1.map.refreshTarget", "...refreshPost" or "...refreshMarker" with
// the slot index.
//
//   MapModelReset();                                  // mission start
//   const MapTarget& t = GetMapTarget(i);             // 0 .. kMapTargets - 1
//   MapMarker* markers = GetActiveMarkerTable();      // kMapMarkers entries
//   uint32_t argb = LookupMarkerColor(HashName("red"));
//
// Nothing in the tables points into a discarded level heap. Main thread only.
#pragma once

#include <cstdint>

#include "Source/hud/MapDisplayServices.h"
#include "base/KtlHandleRef.h"

class CommandPost;
class EntityClass;
class GameObject;

constexpr int kMapTargets = 450;
constexpr int kMapPosts = 16;
constexpr int kMarkerColors = 13;

// The eleven map words of an object's class.
struct MapClassSettings {
    float iconScale = 1.0f;
    float zoomSpeedStart = 10.0f;
    float zoomSpeedFull = 100.0f;
    float rangeLow = 125.0f;
    float rangeHigh = 250.0f;
    uint32_t icon = 0;
    float kept = 32.0f;
    float nearDetect = 15.0f;
    float fireDistance = 1000.0f;
    float farDetect = 60.0f;
    float coneCosine = 0.91354546f;   // cos 24 degrees
};

struct MapTarget {
    KtlHandleRef<GameObject> object;
    uint8_t showToFriends = 0;
    MapClassSettings settings;
};

struct MapPost {
    CommandPost* post = nullptr;
    MapClassSettings settings;
};

// The class's words; the defaults without a class.
MapClassSettings GetMapClassSettings(const EntityClass* cls);

void MapModelReset();
// The network role test of every write but the class rules.
bool MapModelCanWrite();
MapTarget& GetMapTarget(int index);
MapPost& GetMapPost(int index);
// The active marker table (kMapMarkers entries).
MapMarker* GetActiveMarkerTable();
bool IsClientMarkerTableActive();
void UseClientMarkerTable();
void UseHostMarkerTable();
void ClearClientMarkerTable();
void MapModelSessionEndHook();

uint32_t LookupMarkerColor(uint32_t nameHash);
uint32_t FindMarkerColorName(uint32_t argb);
// Adds the class's rule marker to the object (the first rule of its class); nothing without one.
void ApplyClassMarkerRule(GameObject* object);
void ClearClassMarkerRule(int rule);
