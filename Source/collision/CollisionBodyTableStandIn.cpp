// Stand-in for the level's table of named collision bodies until the collision chunk readers are built: it holds none.
#include "Source/collision/CollisionBodyTable.h"

CollisionBody* FindLevelCollisionBody(uint32_t) { return nullptr; }
