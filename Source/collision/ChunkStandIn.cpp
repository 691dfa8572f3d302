// Stand-in for the debris chunk until its physics is built: a chunk keeps its spawn record and stays where it was placed, active until reset.
#include "Source/collision/Chunk.h"

#include "Source/collision/CollisionBody.h"

void Chunk::Init(const ChunkSpawn& spawn) {
    spawn_ = spawn;
    active_ = true;
    boundRadius_ = spawn.body != nullptr ? spawn.body->GetBoundRadius() : 1.0f;
}

void Chunk::Reset() {
    spawn_ = ChunkSpawn{};
    active_ = false;
    boundRadius_ = 1.0f;
}
