// The AI's answer to a player's squad command about a friendly unit: whether
// the unit is of one of the two follower kinds, which take a follow order
// (kind 4) at once instead of being asked to join. A unit is a follower
// while its unit controller runs a follow agent whose leader lives: a close
// or a loose one by the agent's close-follow flag.
//
//   if (GetSquadFollowerKind(object) != kNoSquadFollower) { /* follow order */ }
//
// Main thread only.
#pragma once

#include <cstdint>

class GameObject;

constexpr int32_t kNoSquadFollower = 0;
constexpr int32_t kCloseSquadFollower = 1;
constexpr int32_t kLooseSquadFollower = 2;

// kNoSquadFollower, or the follower kind of the object.
int32_t GetSquadFollowerKind(GameObject* object);
