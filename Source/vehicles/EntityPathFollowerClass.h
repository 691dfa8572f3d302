// EntityPathFollowerClass: the path follower's settings in a flyer class
// (speed factors, roll control, path choice limits, ambient behaviours and
// the path groups), read before the flyer's own keys. Keys that need no
// conversion are also offered to the squadron reader, whose answer stands,
// so the flyer's further readers still see them.
//
//   if (cls.SetProperty(nameHash, value)) return true;   // handled here
//   if (cls.FollowsPaths()) ...                          // some follower key was read
//
// Main thread only.
#pragma once

#include <cfloat>
#include <cstdint>

#include "Source/vehicles/EntitySquadronClass.h"

// The follower's values read as they stand, through the property table (a plain record: its rows are offsets).
struct PathFollowerRowValues {
    float cruiseFactor = 1.0f;
    float turnFactor = 0.5f;
    float lookAheadTime = 1.0f;
    float maxRollRate = 1.5707964f;
    float targetRollSmoothing = 5.0f;
    float rollPerTurn = 1.0f;
    float rollPull = 0.5f;
    float maxEntryDistanceSq = FLT_MAX;
    float nearDistance = 300.0f;
};

class EntityPathFollowerClass : public EntitySquadronClass, public PathFollowerRowValues {
public:
    static constexpr uint32_t kPropCruiseFactor = 0x91032DCBu;
    static constexpr uint32_t kPropTurnFactor = 0x1A2FABCAu;
    static constexpr uint32_t kPropAcceleration = 0xAB9DB3F4u;
    static constexpr uint32_t kPropRollAcceleration = 0x2D976C37u;
    static constexpr uint32_t kPropLookAhead = 0x732FF7D1u;
    static constexpr uint32_t kPropRollBrakeMargin = 0x93425352u;
    static constexpr uint32_t kPropMaxRollRate = 0xB1354466u;
    static constexpr uint32_t kPropRollAccelSmoothing = 0x60900C05u;
    static constexpr uint32_t kPropTargetRollSmoothing = 0xACF747F3u;
    static constexpr uint32_t kPropRollPerTurn = 0xE217BC71u;
    static constexpr uint32_t kPropRollPull = 0x4453DC0Au;
    static constexpr uint32_t kPropCandidates = 0x9F528AECu;
    static constexpr uint32_t kPropMaxEntryDistance = 0x9EECECC5u;
    static constexpr uint32_t kPropEntryAngle = 0x886F9FE5u;
    static constexpr uint32_t kPropNearDistance = 0xE103CE94u;
    static constexpr uint32_t kPropAmbient = 0xC5CF2A8Du;
    static constexpr uint32_t kPropPathGroup = 0xFF158B18u;
    static constexpr uint32_t kPropFlagPathGroup = 0x995F7D3Cu;

    EntityPathFollowerClass() = default;

    // True when the key was handled (see the header comment for the unconverted rows).
    bool SetProperty(uint32_t nameHash, const char* value);
    // The rows SetProperty stores and still answers false for, so that the owner's other readers see them too.
    static bool IsSharedRow(uint32_t nameHash);
    // The class set some follower key: its pilotless objects fly the level's paths.
    bool FollowsPaths() const { return followsPaths; }

    float accelerationRate = 2.0f;
    float rollAcceleration = 1.5707964f;
    float rollBrakeMargin = 0.39269909f;
    float rollAccelSmoothing = 1000.0f;
    uint32_t candidateCount = 0;
    float entryCos = -1.0f;
    bool ambient = true;
    uint32_t pathGroup = 0;
    uint32_t flagPathGroup = 0;
    bool followsPaths = false;
};
