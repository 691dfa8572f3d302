// Readers of the keyframed level animations in a world chunk: the animations
// themselves, their groups and hierarchies.
//
//   ReadAnimationChunk(child);   // an "anim" child of "wrld"
//
// Each is given the opened child chunk and yields whether it read it whole.
#pragma once

class FileChunk;

// "anim": INFO {name, float duration, byte looping, byte relative}, then that
// animation's POSK and ROTK keys {float time, x, y, z, byte interpolation,
// tangent A x y z, tangent B x y z}.
bool ReadAnimationChunk(FileChunk& chunk);
// "anmg".
bool ReadAnimationGroupChunk(FileChunk& chunk);
// "anmh".
bool ReadAnimationHierarchyChunk(FileChunk& chunk);
