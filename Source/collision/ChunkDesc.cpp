#include "Source/collision/ChunkDesc.h"

#include "Source/collision/CollisionBody.h"

ChunkDesc::~ChunkDesc() { delete physicsBody; }
