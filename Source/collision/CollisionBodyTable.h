// The collision bodies read from level files, found by the name hash of
// the body (creature soldier classes take theirs from here). The table owns
// its bodies.
//
//   if (CollisionBody* b = FindLevelCollisionBody(HashName("qir_inf_skarrow0"))) model.AddBody(b);
#pragma once

#include <cstdint>

class CollisionBody;

CollisionBody* FindLevelCollisionBody(uint32_t nameHash);
