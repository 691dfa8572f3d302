// Path props: the classes a level's prop chunk stands along named paths,
// every `spacing` units of the path's polyline, each object at the middle of
// its step with its forward axis across the path (the other way when
// flipped) and its class picked at random from the block's list (at most 10).
// The world reaches the classes through hooks the game installs.
//
//   SetPathPropHooks({&FindClassFn, &CreateFn});   // game start-up
//   PlacePropsAlongPath(HashName("tst_road"), scope);
//
// Main thread only.
#pragma once

#include <cstdint>

#include "platform/d3d9/D3DXMath.h"

class FileChunk;

struct PathPropHooks {
    // The class of that name, or null.
    void* (*findClass)(uint32_t nameHash) = nullptr;
    // An object of the class at `frame` (object id 0); false when none was made.
    bool (*create)(void* entityClass, const Matrix4& frame) = nullptr;
};

void SetPathPropHooks(const PathPropHooks& hooks);

// The records of one path's block, then the objects along the path of that name.
void PlacePropsAlongPath(uint32_t pathName, FileChunk& scope);
