// The AI's answer to a player's squad command about a friendly unit: whether
// the unit is of one of the two follower kinds, which take a follow order
// (kind 4) at once instead of being asked to join.
//
//   if (GetSquadFollowerKind(object) != kNoSquadFollower) { /* follow order */ }
//
// Main thread only.
#pragma once

#include <cstdint>

class GameObject;

constexpr int32_t kNoSquadFollower = 0;

// kNoSquadFollower, or the follower kind 1 or 2 of the object.
int32_t GetSquadFollowerKind(GameObject* object);
// Gives an object a follower kind (0 takes it away); tests and the AI's set-up.
void SetSquadFollowerKind(GameObject* object, int32_t kind);
void ClearSquadFollowerKinds();
