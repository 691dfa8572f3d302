// Readers of the keyframed level animations in a world chunk: groups,
// hierarchies and the animations themselves.
//
//   ReadLevelAnimationChunk(child);   // an "anim" child of "wrld"
//
// Each is given the opened child chunk and yields whether it read it.
#pragma once

class FileChunk;

// "anmg".
bool ReadAnimationGroupChunk(FileChunk& chunk);
// "anmh".
bool ReadAnimationHierarchyChunk(FileChunk& chunk);
// "anim".
bool ReadLevelAnimationChunk(FileChunk& chunk);
